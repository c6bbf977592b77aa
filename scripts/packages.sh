# Sourced by the scripts: installs the Debian packages that are missing (Debian 12 or
# later), quietly unless the install fails. As root it runs apt-get itself, else through
# sudo; with neither it stops with one line that says what to install and how.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "$(basename "$0"): missing packages: ${missing[*]}; install them as root with: apt-get install ${missing[*]}" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  local log
  log=$(mktemp)
  if ! { "${sudo[@]}" apt-get update -qq &&
         "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
           apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "$(basename "$0"): could not install: ${missing[*]} (apt-get's output is above)" >&2
    exit 1
  fi
  rm -f "$log"
}

# Lets apt install the packages of another architecture (Debian's 32-bit Wine is an
# i386 package); ensure_packages then updates the package lists, as a package of it is
# missing.
ensure_architecture() {
  dpkg --print-foreign-architectures | grep -qx "$1" && return 0
  if [ "$(id -u)" -eq 0 ]; then
    dpkg --add-architecture "$1"
  elif command -v sudo >/dev/null 2>&1; then
    sudo dpkg --add-architecture "$1"
  else
    echo "$(basename "$0"): add the $1 architecture as root with: dpkg --add-architecture $1" >&2
    exit 1
  fi
}

# What building the program needs; python3 draws the desktop icons.
BUILD_PACKAGES=(g++ make cmake pkgconf qt6-base-dev libiso9660-dev fonts-liberation2 python3)
# What building the Debian package needs besides (scripts/package): its tools and lintian.
PACKAGE_PACKAGES=(dpkg-dev debhelper lintian)
