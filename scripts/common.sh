# Shared by the scripts: finding the tree, installing missing Debian packages.

TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# missing_packages PACKAGE...: prints those of the packages that are not
# installed, on one line (nothing when all are).
missing_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  echo "${missing[*]}"
}

# install_command PACKAGE...: the commands that install the packages, with
# the i386 architecture added first when one of them is a 32-bit package.
install_command() {
  local command="apt-get install $*"
  [[ " $* " == *":i386 "* ]] && command="dpkg --add-architecture i386 && apt-get update && $command"
  echo "$command"
}

# install_missing PACKAGE...: installs the packages that are not installed
# yet, when running as root; otherwise names them on one line and fails.
install_missing() {
  local missing
  missing=$(missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" != 0 ]; then
    # shellcheck disable=SC2086 # one word per package
    echo "missing packages: $missing (run as root to install them, or: $(install_command $missing))" >&2
    return 1
  fi
  echo "installing $missing" >&2
  [[ " $missing " == *":i386 "* ]] && dpkg --add-architecture i386
  # shellcheck disable=SC2086 # one word per package
  if ! { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing; } \
    >/tmp/kestro-apt.log 2>&1; then
    tail -20 /tmp/kestro-apt.log >&2
    echo "installing $missing failed (log: /tmp/kestro-apt.log)" >&2
    return 1
  fi
}

# build DIR [CMAKE ARGS...]: configures and builds quietly into DIR, logging
# to DIR/build.log; shows the end of the log on failure.
build() {
  local dir=$1
  shift
  mkdir -p "$dir"
  if ! { cmake -S "$TOP" -B "$dir" "$@" && cmake --build "$dir" -j"$(nproc)"; } >"$dir/build.log" 2>&1; then
    tail -40 "$dir/build.log" >&2
    echo "build in $dir failed (log: $dir/build.log)" >&2
    return 1
  fi
}
