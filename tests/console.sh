#!/usr/bin/env bash
# The Windows program on a console: runs it on a pseudo-terminal (script) in
# a UTF-8 locale and checks that names beyond ASCII reach the terminal as
# they are, one line per pair.
set -u
KESTRO=${KESTRO:?set KESTRO to the program to test}
dir=$(mktemp -d "${TMPDIR:-/tmp}/kestro-console.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
mkdir work save
printf 1 >work/日本語.txt; printf 1 >save/日本語.txt
printf 2 >work/Ωmega.txt
command="${KESTRO_RUNNER:-} $(printf '%q' "$KESTRO") work save"
# What the terminal shows: Wine's console moves the cursor over a blank
# (ESC [1C) rather than writing it, and adds other control sequences; those
# and the carriage returns are dropped before comparing.
got=$(LANG=C.UTF-8 LC_ALL=C.UTF-8 timeout 120 script -qec "$command" /dev/null </dev/null |
  sed -e 's/\x1b\[1C/ /g' -e 's/\x1b\[[0-9;?]*[a-zA-Z]//g' -e 's/\r//g' -e '/^$/d')
want='work\Ωmega.txt - save\Ωmega.txt > SAVE\ΩMEGA.TXT NOT FOUND
work\日本語.txt - save\日本語.txt > OK'
if [ "$got" != "$want" ]; then
  echo "console output differs:"
  diff <(printf '%s\n' "$want") <(printf '%s\n' "$got")
  exit 1
fi
echo "console: names beyond ASCII shown intact"
