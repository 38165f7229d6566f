#!/usr/bin/env bash
# Sets Wine up for the Windows tests, or with "stop" ends what it set up.
#
# Makes the Wine prefix that the tests share, before any of them runs. Wine
# makes it at its first start, which takes tens of seconds, and minutes
# where 32-bit helpers run under an emulator: no test's own time limit
# should pay for that, and a half-made prefix (a start cut short) would fail
# every test after it. Waits until Wine's background processes have ended,
# so that none of them competes with the tests, and checks that the program
# starts. Then keeps one Wine server running for the tests: a server that
# ends when its last program has ended can go just as the next program
# connects, which then fails ("recvmsg: Connection reset by peer").
set -u
SERVER=${WINESERVER:-wineserver}
if [ "${1-}" = stop ]; then
  "$SERVER" -k 2>/dev/null
  exit 0
fi
KESTRO=${KESTRO:?set KESTRO to the program to test}
start=$SECONDS
# A server left running by an earlier run, cut short, would never end.
"$SERVER" -k 2>/dev/null
out=$(${KESTRO_RUNNER:-wine} "$KESTRO" 2>&1 </dev/null)
rc=$?
"$SERVER" -w
if [ $rc != 255 ] || [[ $out != *"usage:- kestro"* ]]; then
  echo "Wine could not start $KESTRO (status $rc); it printed:"
  printf '%s\n' "$out" | tail -20
  exit 1
fi
# Kept while programs come and go, and for ten seconds after the last. The
# background processes that the first program starts (services, devices)
# are started here, with nothing open: started by a test, they would keep
# that test's output open while the server runs.
"$SERVER" -p10 </dev/null >/dev/null 2>&1
${KESTRO_RUNNER:-wine} "$KESTRO" </dev/null >/dev/null 2>&1
echo "Wine prefix $WINEPREFIX ready ($((SECONDS - start)) s)"
