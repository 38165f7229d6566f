#!/usr/bin/env bash
# kestro-tree on a terminal: run on a pseudo-terminal (script), it shows its
# progress on standard error, erased before each line it prints, and ends
# with a summary; with standard error redirected, both streams hold what
# they hold without a terminal.
set -u
KESTRO_TREE=${KESTRO_TREE:?set KESTRO_TREE to the program to test}
TOP=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mktemp -d "${TMPDIR:-/tmp}/kestro-progress.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
cp -r "$TOP/example/photos" "$TOP/example/photos-backup" .
failed=0

# What a terminal shows of what was written to it: a carriage return goes
# back to the line's start, ESC [ K erases to its end, other control
# sequences (Wine's console adds some) are dropped.
screen() {
  perl -ne 'chomp; s/\x1b\[1C/ /g; s/\x1b\[(?!K)[0-9;?]*[a-zA-Z]//g; my ($line, $at) = ("", 0);
    while (length) {
      if (s/^\r//) { $at = 0 }
      elsif (s/^\x1b\[K//) { substr($line, $at) = "" }
      else { s/^(.)//s; substr($line, $at, 1) = $1; $at++ }
    }
    print "$line\n" if length $line'
}

# Runs a command on a terminal wide enough for every line: Wine's console
# breaks lines at its width.
run() {
  LANG=C.UTF-8 LC_ALL=C.UTF-8 timeout 120 script -qec "stty cols 250; $1" /dev/null </dev/null
}

lines="photos\\bob's party.jpg - photos-backup\\bob's party.jpg > PHOTOS-BACKUP\\BOB'S PARTY.JPG NOT FOUND
photos\\Été 2022.jpg - photos-backup\\Été 2022.jpg > PHOTOS-BACKUP\\ÉTé 2022.JPG NOT FOUND
photos\\2023\\summer\\img_0200.jpg - photos-backup\\2023\\summer\\img_0200.jpg > ERROR
photos\\2024\\img_0300.jpg - photos-backup\\2024\\img_0300.jpg > PHOTOS-BACKUP\\2024\\IMG_0300.JPG NOT FOUND
photos\\2024\\img_0301.jpg - photos-backup\\2024\\img_0301.jpg > PHOTOS-BACKUP\\2024\\IMG_0301.JPG NOT FOUND"
summary='kestro-tree: 9 files in 4 folders checked, 1 differed, 4 missing, 0 links not walked, [0-9]+\.[0-9] s'
command="${KESTRO_RUNNER:-} $(printf '%q' "$KESTRO_TREE") -d1 photos photos-backup"

# On a terminal: the progress was shown, and what stays on the screen is the
# lines and the summary.
raw=$(run "$command")
shown=$(printf '%s\n' "$raw" | screen)
if [ "$(head -n -1 <<<"$shown")" != "$lines" ] || ! tail -1 <<<"$shown" | grep -Eqx "$summary" ||
  ! grep -q 'folder.*file.*MiB' <<<"$raw"; then
  echo "on a terminal, kestro-tree showed:"
  printf '%s\n' "$shown" | sed 's/^/    /'
  failed=1
fi

# Standard error redirected: nothing but the lines, on the terminal and in
# the file.
shown=$(run "$command 2>$dir/stderr" | screen)
if [ "$shown" != "$lines" ] || [ -s "$dir/stderr" ]; then
  echo "with standard error redirected, kestro-tree showed:"
  printf '%s\n' "$shown" | sed 's/^/    /'
  sed 's/^/    stderr: /' "$dir/stderr"
  failed=1
fi

# At level 0 nothing at all.
shown=$(run "$command -d0" | screen)
if [ -n "$shown" ]; then
  echo "at -d0, kestro-tree showed: $shown"
  failed=1
fi
# A message stands on the terminal where the walk met its cause: after the
# pairs listed before it, before those listed after it (POSIX only: links).
if [ -z "${KESTRO_RUNNER:-}" ]; then
  mkdir -p order/work/l order/save
  printf 1 >order/work/a
  printf 2 >order/save/a
  ln -s l order/work/m
  mkdir order/work/z
  printf 3 >order/work/z/b
  shown=$(cd order && run "$(printf '%q' "$KESTRO_TREE") -d1 work save" | screen)
  want='work\a - save\a > ERROR
kestro-tree: not walking the link "work\m"
work\z\b - save\z\b > SAVE\Z\B NOT FOUND'
  if [ "$(head -n -1 <<<"$shown")" != "$want" ]; then
    echo "with a link, kestro-tree showed:"
    printf '%s\n' "$shown" | sed 's/^/    /'
    failed=1
  fi
fi
# Ctrl-C erases the progress. On POSIX a pair read from /proc for minutes
# is interrupted by the signal while the line stands. On Windows Ctrl-C is
# typed on the terminal once the line shows, during a pair of sparse files
# far too large to read in the time allowed; the console makes it a Ctrl-C
# event, and the run ends with 255.
if [ -z "${KESTRO_RUNNER:-}" ]; then
  mkdir -p long/work long/save
  ln -s /proc/self/pagemap long/work/p
  ln -s /proc/self/pagemap long/save/p
  raw=$(cd long && run "timeout -s INT 1 $(printf '%q' "$KESTRO_TREE") -d1 work save")
  want=""
else
  mkdir -p long/work long/save
  truncate -s 1T long/work/p long/save/p
  mkfifo keys
  # The typed Ctrl-C reaches every process of the terminal's foreground
  # group, the shell that script starts too: bash waits for the program and
  # prints its status, where dash would end at once.
  (cd long && SHELL=/bin/bash LANG=C.UTF-8 LC_ALL=C.UTF-8 timeout 120 script -qec \
    "stty cols 250; $KESTRO_RUNNER $(printf '%q' "$KESTRO_TREE") -d1 work save; echo status \$?" /dev/null \
    <"$dir/keys" >"$dir/raw") &
  exec 3>"$dir/keys"
  for _ in $(seq 600); do
    grep -q 'folder.*file.*MiB' "$dir/raw" && break
    sleep 0.1
  done
  # Should the run have ended already, nothing reads the keys any more.
  (trap '' PIPE; printf '\003' >&3) 2>/dev/null
  wait
  exec 3>&-
  raw=$(cat "$dir/raw")
  want="status 255"
fi
# The terminal may echo the typed Ctrl-C as ^C.
shown=$(printf '%s\n' "$raw" | screen | sed 's/^^C//' | grep -v '^$')
if [ "$shown" != "$want" ] || ! grep -q 'folder.*file.*MiB' <<<"$raw"; then
  echo "after Ctrl-C, kestro-tree left on the terminal: $shown"
  failed=1
fi
[ $failed = 0 ] && echo "progress: shown on a terminal, and only there, and erased by Ctrl-C"
exit $failed
