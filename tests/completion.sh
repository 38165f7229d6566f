#!/usr/bin/env bash
# Drives kestro's bash completion as readline would call it and checks what
# it offers: one row per case.
#   COMPLETION  the completion script (default: completion/kestro)
set -u
TOP=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../completion/kestro
. "${COMPLETION:-$TOP/completion/kestro}"
dir=$(mktemp -d "${TMPDIR:-/tmp}/kestro-completion.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
mkdir -p work/sub 'my dir' save
touch work/notes.txt work/.hidden "it's"
passed=0
failed=0

# offers LINE WORD WANT...: completing the end of LINE, of which readline's
# word is WORD, offers exactly WANT (in any order).
offers() {
  local line=$1 word=$2
  shift 2
  COMP_LINE=$line
  COMP_POINT=${#line}
  local complete=_kestro
  [[ $line == kestro-tree* ]] && complete=_kestro_tree
  $complete "${line%% *}" "$word" ""
  local got want
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
  want=$(printf '%s\n' "$@" | sort)
  if [ "$got" = "$want" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL  [$line]: got [${got//$'\n'/] [}], want [${want//$'\n'/] [}]"
  fi
}

offers "kestro 'wo" "wo" 'work\'
offers "kestro wo" "wo" "'work\\'"
offers "kestro 'work\\'n" "'work\\'n" "'work\\notes.txt'"
offers "kestro 'work\\" 'work\' 'work\notes.txt' 'work\sub\'
offers "kestro 'work\\." 'work\.' 'work\.hidden'
offers "kestro 'c:wo" "c:wo" 'c:work\'
offers "kestro c:wo" "wo" "'work\\'"
offers 'kestro "wo' "wo" 'work\\'
offers "kestro 'my" "my" 'my dir\'
offers "kestro 'it" "it" "it'\\''s"
offers "kestro 'nothing" "nothing"
offers "kestro -d" "-d" -d0 -d1 -d2 -dd -dm -d+
offers "kestro /t" "/t" /t
offers "kestro -d1 work 'sa" "sa" 'save\'
# Paths typed the Linux way come back in kestro's spelling.
mkdir -p home/photos
offers "kestro home/pho" "home/pho" "'home\\photos\\'"
offers "kestro 'home/pho" "home/pho" 'home\photos\'
offers "kestro $dir/ho" "$dir/ho" "'${dir//\//\\}\\home\\'"
HOME=$dir/home offers "kestro ~/ph" "~/ph" "'${dir//\//\\}\\home\\photos\\'"
# A `,` goes in the double quotes that kestro reads; a name that holds `\`
# cannot be typed for kestro.
mkdir -p 'Work, misc' 'back\slash'
touch 'work/a\b' 'work/a,"b'
offers "kestro 'Wo" "Wo" '"Work, misc\'
offers "kestro Wo" "Wo" "'\"Work, misc\\'"
offers "kestro '\"Wo" '"Wo' '"Work, misc\'
offers "kestro 'work\\a" 'work\a'
offers "kestro 'ba" 'ba'
# kestro-tree on Linux: switches, and file names as bash completes them.
offers "kestro-tree wo" "wo" work
offers "kestro-tree Wo" "Wo" 'Work, misc'
offers "kestro-tree work/a" "work/a" 'work/a\b' 'work/a,"b'
offers "kestro-tree -" "-" -d0 -d1 -d2 -dd -dm -d+ -h -t -z -- --help --version
offers "kestro-tree --h" "--h" --help
echo "completion: $passed passed, $failed failed"
[ "$failed" = 0 ]
