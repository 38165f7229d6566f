#!/usr/bin/env bash
# Runs the end-to-end table (rows.sh) against the real kestro binary.
#
# Each row makes a small fixture in a fresh directory, runs the program there
# and checks its exit status, standard output and standard error exactly.
#
# Environment:
#   KESTRO           the program to run (required)
#   KESTRO_TREE      kestro-tree, for the table of trees (tree_rows.sh);
#                    without it those rows are skipped
#   KESTRO_RUNNER    a command to run it through, such as wine
#   KESTRO_PLATFORM  posix (default) or windows: chooses which rows apply
#   KESTRO_CRLF      1 when the program ends its lines with CR LF
#   KESTRO_ROWS      only the rows whose name matches this extended regular
#                    expression (plain text matches itself)
set -u

KESTRO=${KESTRO:?set KESTRO to the program to test}
KESTRO_TREE=${KESTRO_TREE:-}
# The program that the rows run: kestro, then kestro-tree for its table.
PROGRAM=$KESTRO
RUNNER=${KESTRO_RUNNER:-}
PLATFORM=${KESTRO_PLATFORM:-posix}
CRLF=${KESTRO_CRLF:-0}
FILTER=${KESTRO_ROWS:-}
TIMEOUT=${KESTRO_TIMEOUT:-60}

ROOT=$(mktemp -d "${TMPDIR:-/tmp}/kestro-e2e.XXXXXX")
# Rows run as another user reach their directories through this one.
chmod 755 "$ROOT"
trap 'end_background; end_tmpfs; end_mounts; rm -rf "$ROOT"' EXIT

passed=0
failed=0
skipped=0
rows=0
skip_reason=""
stdout_target=""
stdout_command=""
run_prefix=""
row_timeout=""

# ----- Fixture helpers (run inside the row's directory) ----------------------

# mk PATH [CONTENT]: a file holding CONTENT exactly, with its directories.
mk() {
  mkdir -p "$(dirname "$1")"
  printf '%s' "${2-}" >"$1"
}

# stamp DATE PATH...: sets the last-write time.
stamp() {
  local date=$1
  shift
  touch -d "$date" "$@"
}

# bytes PATH COUNT [CHAR]: a file of COUNT copies of CHAR (default x).
bytes() {
  mkdir -p "$(dirname "$1")"
  head -c "$2" /dev/zero | tr '\0' "${3-x}" >"$1"
}

# background COMMAND...: starts COMMAND apart from the row, to be ended when
# the row is done; $! is its process.
background() {
  "$@" </dev/null >/dev/null 2>&1 &
  echo $! >>"$ROOT/background"
}

# cold PATH...: writes the files out and drops their pages from the page
# cache, so that reading them must wait for the disk.
cold() {
  sync "$@"
  local file
  for file in "$@"; do dd if="$file" iflag=nocache count=0 status=none; done
}

end_background() {
  [ -f "$ROOT/background" ] || return 0
  xargs kill <"$ROOT/background" 2>/dev/null
  rm -f "$ROOT/background"
}

# define NAME VALUE: @NAME@ stands for VALUE in the row's arguments and
# expected streams, and @name@ (the name in lower case) for VALUE lowered
# in the streams; for what only the fixture can know.
define() { printf '%s\t%s\n' "$1" "$2" >>"$ROOT/defines"; }

# short_name DIR NAME: the 8.3 short name that Wine gave NAME in DIR, as
# `dir /x` shows it (Windows rows only); nothing when it has none.
short_name() {
  $RUNNER cmd /c "dir /x $1" 2>/dev/null | tr -d '\r' | awk -v name="$2" '
    substr($0, length($0) - length(name)) == " " name {
      rest = substr($0, 1, length($0) - length(name))
      short = substr(rest, length(rest) - 12)
      gsub(/ /, "", short)
      print short
      exit
    }'
}

# on_tmpfs DIR...: makes each DIR a link to a folder on tmpfs (/dev/shm),
# which holds file times that disk file systems cannot (1601).
on_tmpfs() {
  local dir target
  for dir in "$@"; do
    target=$(mktemp -d /dev/shm/kestro-e2e.XXXXXX) || return 1
    echo "$target" >>"$ROOT/tmpfs"
    ln -s "$target" "$dir"
  done
}

end_tmpfs() {
  [ -f "$ROOT/tmpfs" ] || return 0
  xargs rm -rf <"$ROOT/tmpfs"
  rm -f "$ROOT/tmpfs"
}

# loop_mount TYPE DIR [IMAGES]: a fresh file system of TYPE (exfat or ext4)
# in a 64 MiB image (made in IMAGES, by default apart from the row) on a
# loop device, mounted at DIR (made here); exFAT through exfat-fuse, as a
# USB stick is mounted without the kernel's driver. Prints the loop device.
# Rows that use it need needs_loop_mount.
loop_mount() {
  local type=$1 dir=$2 image device
  image=$(mktemp "${3:-$ROOT}/image.XXXXXX")
  truncate -s 64M "$image"
  device=$(losetup -f --show "$image") || return 1
  printf '%s\t%s\n' "$PWD/$dir" "$device" >>"$ROOT/mounts"
  mkdir -p "$dir"
  case $type in
    exfat) mkfs.exfat "$device" >/dev/null && mount.exfat-fuse "$device" "$dir" ;;
    ext4) mkfs.ext4 -q -b 4096 "$device" && mount "$device" "$dir" ;;
  esac || return 1
  echo "$device"
}

# small_tmpfs DIR SIZE: a tmpfs of SIZE (such as 16M) mounted at DIR (made
# here), where an image that outgrows it cannot take its writes.
small_tmpfs() {
  mkdir -p "$1"
  printf '%s\t\n' "$PWD/$1" >>"$ROOT/mounts"
  mount -t tmpfs -o "size=$2" tmpfs "$1"
}

# damage_on_disk FILE: changes 8 bytes of FILE in the image of the loop
# device that holds it, behind its file system's back: what memory holds of
# FILE stays as it was, what the disk holds differs.
damage_on_disk() {
  local device image block
  device=$(df --output=source "$1" | tail -1)
  image=$(losetup -n -O BACK-FILE "$device")
  block=$(filefrag -v -b4096 "$1" | awk '$1 == "0:" { sub(/\.\..*/, "", $4); print $4 }')
  [ -n "$image" ] && [ -n "$block" ] || return 1
  printf 'DAMAGED!' | dd of="$image" bs=1 seek=$((block * 4096 + 10)) conv=notrunc status=none
}

# Unmounts what the row mounted, the last mounted first.
end_mounts() {
  [ -f "$ROOT/mounts" ] || return 0
  local dir device
  while IFS=$'\t' read -r dir device; do
    umount "$dir" 2>/dev/null || umount -l "$dir" 2>/dev/null
    [ -z "$device" ] || losetup -d "$device" 2>/dev/null
  done < <(tac "$ROOT/mounts")
  rm -f "$ROOT/mounts"
}

# ----- Row modifiers (apply to the next row only) ----------------------------

# posix_only REASON: the row rests on behaviour that only the POSIX build has.
posix_only() { [ "$PLATFORM" = posix ] || skip_reason="POSIX only: $1"; }

# windows_only REASON: the row rests on behaviour that only Windows has.
windows_only() { [ "$PLATFORM" = windows ] || skip_reason="Windows only: $1"; }

# as_other_user: the program runs as a user who is not root (nobody, when
# the tests run as root), for whom permissions hold.
as_other_user() {
  [ "$(id -u)" = 0 ] || return 0
  run_prefix="setpriv --reuid=65534 --regid=65534 --clear-groups"
  $run_prefix test -x "$ROOT/." || skip_reason="the user nobody cannot reach $ROOT"
}

# needs_tmpfs: the row puts folders on /dev/shm (on_tmpfs).
needs_tmpfs() {
  [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] && [ -w /dev/shm ] || skip_reason="no tmpfs at /dev/shm"
}

# needs_loop_mount TYPE: the row mounts a file system of TYPE (loop_mount),
# which needs root, a free loop device and the file system's tools.
needs_loop_mount() {
  local need=(losetup) tool
  case $1 in
    exfat) need+=(mkfs.exfat mount.exfat-fuse) ;;
    ext4) need+=(mkfs.ext4) ;;
  esac
  if [ "$(id -u)" != 0 ]; then
    skip_reason="needs root to mount $1 on a loop device"
    return
  fi
  for tool in "${need[@]}"; do
    command -v "$tool" >/dev/null || { skip_reason="no $tool (for $1 on a loop device)"; return; }
  done
  if [ -z "$(losetup -f 2>/dev/null)" ]; then
    skip_reason="no free loop device"
  elif [ "$1" = exfat ] && [ ! -c /dev/fuse ]; then
    skip_reason="no /dev/fuse for exfat-fuse"
  fi
}

# limited OPTION: the program runs under prlimit OPTION (--nofile=64).
limited() { run_prefix="prlimit $1"; }

# within SECONDS: the program must end within SECONDS (times
# KESTRO_TIME_FACTOR, for a slower build), not KESTRO_TIMEOUT.
within() { row_timeout=$(($1 * ${KESTRO_TIME_FACTOR:-1})); }

# stdout_to FILE: the row's standard output goes to FILE, not to a capture;
# its expected standard output is then ignored.
stdout_to() { stdout_target=$1; }

# stdout_pipe COMMAND: the row's standard output goes through a pipe into
# COMMAND, whose output is what the row checks. SIGPIPE is in its default
# state for the program, as in an ordinary shell.
stdout_pipe() { stdout_command=$1; }

# ----- Rows ----------------------------------------------------------------

# Line ends as the program under test writes them.
line_ends() {
  if [ "$CRLF" = 1 ]; then printf '%s' "${1//$'\n'/$'\r\n'}"; else printf '%s' "$1"; fi
}

# The lines in which a stream differs from what was wanted, control
# characters shown (\r as \r, a missing last line end as a lone $).
show_difference() {
  diff <(sed -n 'l' "$2") <(sed -n 'l' "$1") | head -20 | sed 's/^/      /'
}

# row NAME FIXTURE STATUS STDOUT STDERR -- ARGS...
row() {
  local name=$1 fixture=$2 status=$3 out=$4 err=$5
  shift 5
  [ "${1-}" = -- ] && shift
  local reason=$skip_reason target=$stdout_target command=$stdout_command prefix=$run_prefix
  local limit=${row_timeout:-$TIMEOUT}
  skip_reason=""
  stdout_target=""
  stdout_command=""
  run_prefix=""
  row_timeout=""
  [ -n "$FILTER" ] && ! [[ $name =~ $FILTER ]] && return
  rows=$((rows + 1))
  if [ -n "$reason" ]; then
    skipped=$((skipped + 1))
    echo "skip  $name ($reason)"
    return
  fi

  local dir=$ROOT/$rows/run results=$ROOT/$rows
  mkdir -p "$dir"
  # @DIR@ in the arguments is the row's directory as an absolute drive path,
  # @dir@ in the expected streams the same in lower case; @PATH@ and @path@
  # the same without the drive; @POSIX@ the directory as POSIX writes it.
  set -- "${@//@POSIX@/$dir}"
  out=${out//@POSIX@/$dir}
  err=${err//@POSIX@/$dir}
  # Rows written in Linux spelling (NATIVE_SLASHES=1, the tree's table) run
  # in cmd's on Windows: each `/` of a path, and of what is printed, a `\`.
  if [ "${NATIVE_SLASHES:-0}" = 1 ] && [ "$PLATFORM" = windows ]; then
    set -- "${@//\//\\}"
    out=${out//\//\\}
    err=${err//\//\\}
  fi
  local path=${dir//\//\\} drive_path="z:${dir//\//\\}"
  set -- "${@//@DIR@/$drive_path}"
  set -- "${@//@PATH@/$path}"
  out=${out//@dir@/${drive_path,,}}
  err=${err//@dir@/${drive_path,,}}
  out=${out//@path@/${path,,}}
  err=${err//@path@/${path,,}}
  if ! (cd "$dir" && eval "$fixture") >"$results/fixture.log" 2>&1; then
    failed=$((failed + 1))
    echo "FAIL  $name: fixture failed"
    sed 's/^/      /' "$results/fixture.log"
    end_background
    end_tmpfs
    end_mounts
    rm -f "$ROOT/defines"
    return
  fi
  local key value
  while IFS=$'\t' read -r key value; do
    set -- "${@//@$key@/"$value"}"
    out=${out//@$key@/"$value"}
    err=${err//@$key@/"$value"}
    out=${out//@${key,,}@/"${value,,}"}
    err=${err//@${key,,}@/"${value,,}"}
  done < <(cat "$ROOT/defines" 2>/dev/null)
  rm -f "$ROOT/defines"
  [ -n "$target" ] || target=$results/stdout
  local got
  if [ -n "$command" ]; then
    (cd "$dir" && timeout "$limit" env --default-signal=PIPE $prefix $RUNNER "$PROGRAM" "$@" \
      2>"$results/stderr" </dev/null | $command >"$target"; exit "${PIPESTATUS[0]}")
    got=$?
  else
    (cd "$dir" && exec timeout "$limit" $prefix $RUNNER "$PROGRAM" "$@" >"$target" 2>"$results/stderr" </dev/null)
    got=$?
  fi
  end_background
  end_tmpfs
  end_mounts
  line_ends "$out" >"$results/want-stdout"
  line_ends "$err" >"$results/want-stderr"

  local problems=""
  [ "$got" = "$status" ] || problems="status $got, want $status"
  if [ "$target" = "$results/stdout" ] && ! cmp -s "$results/stdout" "$results/want-stdout"; then
    problems="$problems${problems:+; }stdout differs"
  fi
  cmp -s "$results/stderr" "$results/want-stderr" || problems="$problems${problems:+; }stderr differs"
  if [ -z "$problems" ]; then
    passed=$((passed + 1))
    return
  fi
  failed=$((failed + 1))
  echo "FAIL  $name: $problems"
  echo "    args: $*"
  for stream in stdout stderr; do
    [ -f "$results/$stream" ] || continue
    cmp -s "$results/$stream" "$results/want-$stream" && continue
    echo "    $stream (< want, > got):"
    show_difference "$results/$stream" "$results/want-$stream"
  done
}

HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=rows.sh
. "$HERE/rows.sh"
if [ -n "$KESTRO_TREE" ]; then
  PROGRAM=$KESTRO_TREE
  NATIVE_SLASHES=1
  # shellcheck source=tree_rows.sh
  . "$HERE/tree_rows.sh"
fi

echo "e2e ($PLATFORM): $passed passed, $failed failed, $skipped skipped"
[ "$failed" = 0 ]
