#!/usr/bin/env bash
# Makes the Wine prefix that the Windows tests share, before any of them
# runs. Wine makes it at its first start, which takes tens of seconds, and
# minutes where 32-bit helpers run under an emulator: no test's own time
# limit should pay for that, and a half-made prefix (a start cut short)
# would fail every test after it. Waits until Wine's background processes
# have ended, so that none of them competes with the tests, then checks
# that the program starts.
set -u
KESTRO=${KESTRO:?set KESTRO to the program to test}
start=$SECONDS
out=$(${KESTRO_RUNNER:-wine} "$KESTRO" 2>&1 </dev/null)
rc=$?
${WINESERVER:-wineserver} -w
if [ $rc != 255 ] || [[ $out != *"usage:- kestro"* ]]; then
  echo "Wine could not start $KESTRO (status $rc); it printed:"
  printf '%s\n' "$out" | tail -20
  exit 1
fi
echo "Wine prefix $WINEPREFIX ready ($((SECONDS - start)) s)"
