#!/usr/bin/env bash
# kestro-tree on a terminal: run on a pseudo-terminal (script), it shows its
# progress on standard error, erased before each line it prints, and ends
# with a summary; with standard error redirected, both streams hold what
# they hold without a terminal. In tmux, a terminal that lays text out, its
# line fits the window, before and after it is narrowed.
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

# What kestro-tree prints: paths as stored, with `/` on POSIX and `\` on
# Windows.
native() { if [ -n "${KESTRO_RUNNER:-}" ]; then printf '%s' "${1//\//\\}"; else printf '%s' "$1"; fi; }
lines=$(native "photos/Bob's party.jpg - photos-backup/Bob's party.jpg > photos-backup/Bob's party.jpg NOT FOUND
photos/Été 2022.jpg - photos-backup/Été 2022.jpg > photos-backup/Été 2022.jpg NOT FOUND
photos/2023/summer/IMG_0200.JPG - photos-backup/2023/summer/IMG_0200.JPG > ERROR
photos/2024/IMG_0300.JPG - photos-backup/2024/IMG_0300.JPG > photos-backup/2024/IMG_0300.JPG NOT FOUND
photos/2024/IMG_0301.JPG - photos-backup/2024/IMG_0301.JPG > photos-backup/2024/IMG_0301.JPG NOT FOUND")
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
  want='work/a - save/a > ERROR
kestro-tree: not walking the link "work/m"
work/z/b - save/z/b > save/z/b NOT FOUND'
  if [ "$(head -n -1 <<<"$shown")" != "$want" ]; then
    echo "with a link, kestro-tree showed:"
    printf '%s\n' "$shown" | sed 's/^/    /'
    failed=1
  fi
fi
# Ctrl-C erases the progress and says how far the run got. On POSIX a pair
# read from /proc for minutes is interrupted by the signal while the line
# stands. On Windows Ctrl-C is typed on the terminal once the line shows,
# during a pair of sparse files far too large to read in the time allowed;
# the console makes it a Ctrl-C event, and the run ends with 255.
stopped='kestro-tree: stopped after [0-9]+ files? in [0-9]+ folders?, 0 differed, 0 missing, [0-9]+\.[0-9] s'

mkdir -p long/work long/save
printf 1 >long/work/a
printf 1 >long/save/a
if [ -z "${KESTRO_RUNNER:-}" ]; then
  # Two files, not one, that read alike for minutes.
  ln -s /proc/self/pagemap long/work/p
  ln -s /proc/thread-self/pagemap long/save/p
  raw=$(cd long && run "timeout -s INT 1 $(printf '%q' "$KESTRO_TREE") -d1 work save")
  want="$stopped"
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
  want="$stopped
status 255"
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
if ! [[ $shown =~ ^$want$ ]] || ! grep -q 'folder.*file.*MiB' <<<"$raw"; then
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
kestro-tree: not a file or folder: "work/f?[8m"
work/n?l - save/n?l > save/n?l NOT FOUND
work/z?[8m - save/z?[8m > ERROR
work/d?[8m/f - save/d?[8m/f > save/d?[8m/f NOT FOUND'
  shown=$(printf '%s\n' "$raw" | screen)
  if [ "$(head -n -1 <<<"$shown")" != "$want" ] || grep -q $'\e\\[8m' <<<"$raw"; then
    echo "with control characters in names, the terminal showed:"
    printf '%s\n' "$shown" | sed 's/^/    /'
    failed=1
  fi
fi
# In a terminal that lays text out (tmux, POSIX only): under folders named
# in CJK and emoji the line takes no second row at 100 columns nor, once the
# window is narrowed to 40, after it; nothing is left of it; it is refreshed
# during one long pair; and Ctrl-C leaves the summary that says where the
# run stopped.
if [ -z "${KESTRO_RUNNER:-}" ] && ! command -v tmux >/dev/null; then
  echo "progress: tmux not found: the line's width and a narrowed window are not tested"
  [ "${CI:-}" != true ] || failed=1
elif [ -z "${KESTRO_RUNNER:-}" ]; then
  deep='写真フォルダ😀とても長い名前のフォルダです/さらに深いフォルダ🎉/もっと深い'
  mkdir -p "wide/work/$deep" "wide/save/$deep"
  ln -s /proc/self/pagemap "wide/work/$deep/p"
  ln -s /proc/thread-self/pagemap "wide/save/$deep/p"
  socket=kestro-progress-$$
  pane() { tmux -L "$socket" capture-pane -p "$@" | sed '/^$/d'; }
  # The rows after the 40 lines printed before the run.
  after_lines() { pane | sed -n '/^40$/,$p' | tail -n +2; }
  tmux -L "$socket" new-session -d -x 100 -y 20 \
    "bash -c \"trap '' INT; seq 40; cd $dir/wide && LANG=C.UTF-8 $(printf '%q' "$KESTRO_TREE") -d1 work save; echo status \\\$?; sleep 60\""
  for _ in $(seq 100); do
    pane | grep -q 'MiB' && break
    sleep 0.1
  done
  sleep 0.5
  first=$(after_lines)
  sleep 1
  second=$(after_lines)
  tmux -L "$socket" resize-window -x 40 -y 20
  sleep 1
  narrowed=$(after_lines)
  tmux -L "$socket" send-keys C-c
  sleep 1
  ended=$(tmux -L "$socket" capture-pane -p -J | sed '/^$/d' | sed -n '/^40$/,$p' | tail -n +2)
  tmux -L "$socket" kill-server
  mib() { sed -nE 's/.* ([0-9.]+) MiB.*/\1/p' <<<"$1"; }
  if [ "$(wc -l <<<"$first")" != 1 ] || [ "$(wc -l <<<"$narrowed")" != 1 ] ||
    ! grep -q 'さらに深い' <<<"$first" || ! awk -v a="$(mib "$first")" -v b="$(mib "$second")" 'BEGIN { exit !(b > a) }' ||
    ! [[ $ended =~ ^$stopped$'\n'"status 130"$ ]]; then
    echo "in tmux, at 100 columns kestro-tree showed:"
    printf '%s\n' "$first" "$second" | sed 's/^/    /'
    echo "  narrowed to 40:"
    printf '%s\n' "$narrowed" | sed 's/^/    /'
    echo "  after Ctrl-C:"
    printf '%s\n' "$ended" | sed 's/^/    /'
    failed=1
  fi
fi

[ $failed = 0 ] && echo "progress: shown on a terminal, and only there, and erased by Ctrl-C; names shown safely"
exit $failed
