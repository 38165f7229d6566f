#!/usr/bin/env bash
# Runs the examples of README.md, of the manual page (doc/kestro.1, as
# groff renders it) and of the Windows manual (doc/kestro-windows.txt) in a
# scratch copy of the example folder and checks that each prints exactly
# what the document shows.
#
# An example is an indented block whose first line begins with "$ " (a POSIX
# shell command) or "C:\example> " (a line of a Windows batch file); a line
# beginning with "> " continues the shell command before it; the other lines
# up to the next command are what the command prints. A script shown
# without prompts, so that it pastes, is the indented block after a line
# "<!-- bash script -->" (one shell script) or "<!-- batch file -->" (a
# batch file to save), and what it prints is the indented block after the
# next line "<!-- prints -->". In a plain-text document the same two marks
# are lines of prose: one ending in "batch file:" and, after the block, one
# ending in "prints:". POSIX blocks run on the POSIX build, batch blocks on
# the Windows build (under KESTRO_RUNNER, with KESTRO_PLATFORM=windows).
#
# The POSIX examples may name the folders /home/me/photos and
# /media/me/usb/photos (with \ or /), and $HOME: each block gets its own
# such folders, copies of example/photos and example/photos-backup, under a
# scratch root that stands in for /, and its HOME is /home/me there. The
# scratch root is put before those paths in the commands and taken out of
# what they print, in whatever case kestro printed it.
set -u
KESTRO=${KESTRO:?set KESTRO to the program to test}
PLATFORM=${KESTRO_PLATFORM:-posix}
TOP=$(cd "$(dirname "$0")/.." && pwd)
ROOT=$(mktemp -d "${TMPDIR:-/tmp}/kestro-readme.XXXXXX")
trap 'rm -rf "$ROOT"' EXIT
passed=0
failed=0

# Every example block of FILE, each headed by a line "@@block N", its lines
# without their indent.
blocks() {
  awk '
    function emit(line) {
      if (kind == "bash") print (first ? "$ " : "> ") line
      else if (kind == "batch") print "C:\\example> " line
      else print line
      first = 0
    }
    inblock && substr($0, 1, length(indent)) == indent && $0 !~ /^ *$/ {
      emit(substr($0, length(indent) + 1)); next }
    { inblock = 0 }
    $0 == "<!-- bash script -->" { pending = "bash"; next }
    $0 == "<!-- batch file -->" || (plain && /^ *[^ ].*batch file:$/) { pending = "batch"; next }
    $0 == "<!-- prints -->" || (plain && /^ *[^ ].*prints:$/) { pending = "prints"; next }
    pending != "" && /^ +[^ ]/ {
      indent = $0; sub(/[^ ].*/, "", indent)
      kind = pending; pending = ""; inblock = 1; first = 1
      if (kind != "prints") { n++; print "@@block " n }
      emit(substr($0, length(indent) + 1)); next }
    match($0, /^ +(\$ |C:\\example> )/) {
      indent = $0; sub(/[^ ].*/, "", indent); kind = "prompted"
      inblock = 1; n++; print "@@block " n; print substr($0, length(indent) + 1) }' plain="$([[ $1 == *.txt ]] && echo 1)" "$1"
}

# check NAME WANT GOT
check() {
  if [ "$2" = "$3" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL  $1"
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | sed 's/^/      /'
  fi
}

# scratch NAME: a fresh copy of the example folder for one block, with the
# photo folders under its stand-in root; prints its path.
scratch() {
  local dir=$ROOT/${1//[^A-Za-z0-9]/_}
  cp -r "$TOP/example" "$dir"
  mkdir -p "$dir/home/me" "$dir/media/me/usb"
  cp -r "$TOP/example/photos" "$dir/home/me/photos"
  cp -r "$TOP/example/photos-backup" "$dir/media/me/usb/photos"
  echo "$dir"
}

# A block that copies what photos-backup lacks (one that lists with
# kestro-tree -dm and copies) must copy any name: such names are added to
# the photos it copies, and once it has run, kestro-tree must find no copy
# missing. On POSIX a name holds a line end too. Under Wine only names in
# ASCII can pass through cmd's for /f, which reads in the console's code
# page and knows no 65001: the photo named beyond ASCII is left out there.
copies_missing() { [[ $1 == *"kestro-tree -z -dm"* || $1 == *"kestro-tree -dm ..\\photos"* ]]; }
add_awkward_names() {
  local folder="$1/photos/Wedding, Anna & Ben (2024)"
  mkdir -p "$folder"
  for name in "Bob's 50% ^off!.jpg" "a;b =c.jpg" "-dash.jpg"; do printf '%s' "$name" >"$folder/$name"; done
  if [ "$PLATFORM" = posix ]; then
    printf q >"$folder/\"quoted\" line"$'\n'"end.jpg"
  else
    rm "$1/photos/Été 2022.jpg"
  fi
}
# Nothing is missing from photos-backup once the block has run.
none_missing() {
  local left
  left=$(cd "$1" && ${KESTRO_RUNNER:-} "$KESTRO_TREE" -d0 -dm photos photos-backup; echo "status $?")
  check "$2 (nothing left missing)" "status 1" "$left"
}

run_posix_block() {
  local n=$1 text=$2 dir script="" line want got
  dir=$(scratch "$n")
  mkdir -p "$ROOT/bin"
  ln -sf "$KESTRO" "$ROOT/bin/kestro"
  [ -z "${KESTRO_TREE:-}" ] || ln -sf "$KESTRO_TREE" "$ROOT/bin/kestro-tree"
  # Each command in turn in one shell, its output followed by a marker; the
  # marker keeps the command's status for the next one ($?).
  local marker=$'\n''__s=$?; echo "@@end"; (exit $__s)'$'\n'
  while IFS= read -r line; do
    case $line in
      '$ '*) script+=${script:+$marker}${line#\$ } ;;
      '> '*) script+=$'\n'${line#> } ;;
    esac
  done <<<"$text"
  script+=$marker
  # The stand-in root before the absolute example paths.
  local bs=${dir//\//\\}
  script=${script//\\home\\me/$bs\\home\\me}
  script=${script//\\media\\me/$bs\\media\\me}
  script=${script//\/home\/me/$dir\/home\/me}
  script=${script//\/media\/me/$dir\/media\/me}
  want=$(awk '/^\$ / { if (n++) print "@@end"; next } /^> / { next } { print } END { print "@@end" }' <<<"$text")
  copies_missing "$text" && add_awkward_names "$dir"
  got=$(cd "$dir" && HOME=$dir/home/me PATH="$ROOT/bin:$PATH" bash -c "$script" 2>&1 |
    R1=$bs R2=$dir perl -pe 's/\Q$ENV{R1}\E//gi; s/\Q$ENV{R2}\E//gi')
  check "$n" "$want" "$got"
  copies_missing "$text" && none_missing "$dir" "$n"
}

run_batch_block() {
  local n=$1 text=$2 dir
  dir=$(scratch "$n")
  cp "$KESTRO" "$dir/"
  [ -z "${KESTRO_TREE:-}" ] || cp "$KESTRO_TREE" "$dir/"
  # The programs stand in the example folder, found from any folder.
  { echo "@echo off"; echo 'set "PATH=%CD%;%PATH%"'; sed -n 's/^C:\\example> //p' <<<"$text"; } |
    sed 's/$/\r/' >"$dir/example.bat"
  local want got
  want=$(grep -v '^C:\\example> ' <<<"$text")
  copies_missing "$text" && add_awkward_names "$dir"
  got=$(cd "$dir" && ${KESTRO_RUNNER:-} cmd /c example.bat 2>&1 | tr -d '\r')
  check "$n (batch)" "$want" "$got"
  copies_missing "$text" && none_missing "$dir" "$n"
}

current="" number=0
flush() {
  [ -n "$current" ] || return 0
  if [[ $current == '$ '* ]]; then
    [ "$PLATFORM" = posix ] && run_posix_block "$number" "$current"
  else
    [ "$PLATFORM" = windows ] && run_batch_block "$number" "$current"
  fi
  current=""
}

# The manual pages as a reader sees them, in plain text.
for page in kestro.1 kestro-tree.1; do
  groff -man -Tutf8 -P-bcu "$TOP/doc/$page" >"$ROOT/$page.txt" 2>/dev/null ||
    { echo "FAIL  the manual page $page could not be rendered"; failed=$((failed + 1)); }
done
for document in README.md doc/kestro.1 doc/kestro-tree.1 doc/kestro-windows.txt; do
  file=$TOP/$document
  [[ $document == doc/*.1 ]] && file=$ROOT/$(basename "$document").txt
  while IFS= read -r line; do
    if [[ $line == '@@block '* ]]; then
      flush
      number="$document example ${line#@@block }"
    else
      current+=${current:+$'\n'}$line
    fi
  done < <(blocks "$file")
  flush
done

echo "documents ($PLATFORM): $passed examples passed, $failed failed"
[ "$failed" = 0 ] && [ "$passed" -gt 0 ]
