#!/usr/bin/env bash
# kestro-tree on a terminal: run on a pseudo-terminal (script), it shows its
# progress on standard error, erased before each line it prints, and ends
# with a summary; with standard error redirected, both streams hold what
# they hold without a terminal.
set -u
KESTRO=${KESTRO:?set KESTRO to the program to test}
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
summary='kestro-tree: 9 files in 4 folders checked, 1 differed, 4 missing, [0-9]+\.[0-9] s'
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
mkdir -p long/work long/save
printf 1 >long/work/a
printf 1 >long/save/a
if [ -z "${KESTRO_RUNNER:-}" ]; then
  # Two files, not one, that read alike for minutes.
  ln -s /proc/self/pagemap long/work/p
  ln -s /proc/thread-self/pagemap long/save/p
  raw=$(cd long && run "timeout -s INT 1 $(printf '%q' "$KESTRO_TREE") -d1 work save")
  want=""
else
  truncate -s 1T long/work/p long/save/p
  # interrupt COMMAND UNTIL: runs COMMAND in long on a terminal, types
  # Ctrl-C once the shell command UNTIL succeeds, and prints what the
  # terminal showed.
  interrupt() {
    rm -f "$dir/keys" "$dir/raw"
    mkfifo "$dir/keys"
    # The typed Ctrl-C reaches every process of the terminal's foreground
    # group, the shell that script starts too: bash waits for the program
    # and prints its status, where dash would end at once.
    (cd long && SHELL=/bin/bash LANG=C.UTF-8 LC_ALL=C.UTF-8 timeout 120 script -qec \
      "stty cols 250; $1; echo status \$?" /dev/null <"$dir/keys" >"$dir/raw") &
    exec 3>"$dir/keys"
    for _ in $(seq 600); do
      eval "$2" && break
      sleep 0.1
    done
    # Should the run have ended already, nothing reads the keys any more.
    (trap '' PIPE; printf '\003' >&3) 2>/dev/null
    wait
    exec 3>&-
    cat "$dir/raw"
  }
  raw=$(interrupt "$KESTRO_RUNNER $(printf '%q' "$KESTRO_TREE") -d1 work save" \
    'grep -q "folder.*file.*MiB" "$dir/raw" 2>/dev/null')
  want="status 255"
  # kestro too ends with 255, and what it printed before is written out:
  # Ctrl-C is typed once the large file is open.
  kestro_raw=$(interrupt "$KESTRO_RUNNER $(printf '%q' "$KESTRO") work save >$dir/out" \
    'ls -l /proc/[0-9]*/fd 2>/dev/null | grep -q "$dir/long/work/p"')
  kestro_shown=$(printf '%s\n' "$kestro_raw" | screen | sed 's/^^C//' | grep -v '^$')
  if [ "$kestro_shown" != "status 255" ] || [ "$(tr -d '\r' <"$dir/out")" != 'work\a - save\a > OK
work\p - save\p > ' ]; then
    echo "after Ctrl-C, kestro left on the terminal: $kestro_shown, and in its output:"
    sed 's/^/    /' "$dir/out"
    failed=1
  fi
fi
# The terminal may echo the typed Ctrl-C as ^C.
shown=$(printf '%s\n' "$raw" | screen | sed 's/^^C//' | grep -v '^$')
if [ "$shown" != "$want" ] || ! grep -q 'folder.*file.*MiB' <<<"$raw"; then
  echo "after Ctrl-C, kestro-tree left on the terminal: $shown"
  failed=1
fi

# On a terminal a name's control characters are shown as `?`, in the lines,
# the messages and the status line; redirected, they are written as stored
# (the end-to-end rows check that). POSIX only: no Windows name holds them.
if [ -z "${KESTRO_RUNNER:-}" ]; then
  mkdir -p control/work control/save "control/work/"$'d\e[8m'
  printf 1 >"control/work/"$'z\e[8m'
  printf 2 >"control/save/"$'z\e[8m'
  printf 1 >"control/work/"$'n\nl'
  printf 1 >"control/work/"$'d\e[8m/f'
  mkfifo "control/work/"$'f\e[8m'
  raw=$(cd control && run "$(printf '%q' "$KESTRO") -d1 work save; $(printf '%q' "$KESTRO_TREE") -d1 work save")
  want='work\n?l - save\n?l > SAVE\N?L NOT FOUND
work\z?[8m - save\z?[8m > ERROR
kestro-tree: not a file or folder: "work\f?[8m"
work\n?l - save\n?l > SAVE\N?L NOT FOUND
work\z?[8m - save\z?[8m > ERROR
work\d?[8m\f - save\d?[8m\f > SAVE\D?[8M\F NOT FOUND'
  shown=$(printf '%s\n' "$raw" | screen)
  if [ "$(head -n -1 <<<"$shown")" != "$want" ] || grep -q $'\e\\[8m' <<<"$raw"; then
    echo "with control characters in names, the terminal showed:"
    printf '%s\n' "$shown" | sed 's/^/    /'
    failed=1
  fi
fi
[ $failed = 0 ] && echo "progress: shown on a terminal, and only there, and erased by Ctrl-C; names shown safely"
exit $failed
