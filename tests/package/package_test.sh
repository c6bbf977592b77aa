#!/usr/bin/env bash
# The Debian package as a user meets it: built by scripts/package from the checkout (which
# fails on lintian's findings), installed with apt-get, run from the path, then purged,
# which must leave none of its files. For its run it installs /usr/bin/orvcd on this
# machine, so it needs root (or sudo without a password) and a machine without orvcd.
#   package_test.sh SOURCE_DIR
set -uo pipefail
top=$1
fail() { echo "FAIL: $*"; exit 1; }
app_id=org.example.orv.orvcd

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif sudo -n true 2>/dev/null; then
  as_root=(sudo -n)
else
  fail "installing the package needs root or sudo without a password"
fi
if dpkg-query -W orvcd >/dev/null 2>&1; then
  fail "orvcd is known to dpkg already; the test installs and purges its own (apt-get purge orvcd first)"
fi

work=$(mktemp -d)
chmod 755 "$work"  # apt's download user reads the package from here
installed=0
menu=
xvfb=
cleanup() {
  [ -z "$menu" ] || kill "$menu" 2>/dev/null
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  if [ $installed -eq 1 ]; then
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq orvcd >/dev/null 2>&1 ||
      echo "could not purge orvcd: apt-get purge orvcd" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
apt() {
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=120 "$@"
}

# Its own build folder and few jobs: other tests run beside it.
"$top/scripts/package" --output "$work/out" --jobs 4 >"$work/package.log" 2>&1
status=$?
cat "$work/package.log"
[ $status -eq 0 ] || fail "scripts/package ended with $status"
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
deb=$work/out/orvcd_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb: $(ls "$work/out")"
chmod 644 "$deb"

installed=1
apt install --no-install-recommends "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install $deb"; }
dpkg -L orvcd >"$work/files" || fail "dpkg -L orvcd"

# Where Debian's policy puts each of them.
for size in 16 24 32 48 64 128 256; do
  icons+=("/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
for path in /usr/bin/orvcd "/usr/share/applications/$app_id.desktop" "/usr/share/metainfo/$app_id.metainfo.xml" \
  "${icons[@]}" "/usr/share/icons/hicolor/scalable/apps/$app_id.svg" /usr/share/man/man1/orvcd.1.gz \
  /usr/share/doc/orvcd/copyright /usr/share/doc/orvcd/changelog.gz; do
  grep -qxF "$path" "$work/files" || fail "the package does not hold $path"
  [ -f "$path" ] || fail "$path is not installed"
done
depends=$(dpkg-query -W -f='${Depends}' orvcd)
for needed in libqt6widgets6 libiso9660-11 libcdio19 fonts-liberation2; do
  tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -qxF "$needed" || fail "Depends lacks $needed: $depends"
done
suggests=$(dpkg-query -W -f='${Suggests}' orvcd)
[ "$suggests" = "dosbox, mtools, qemu-system-x86, wine" ] || fail "Suggests: $suggests"

hash -r
[ "$(command -v orvcd)" = /usr/bin/orvcd ] || fail "orvcd on the path is $(command -v orvcd)"
said=$(orvcd --version) || fail "orvcd --version failed"
[ "$said" = "orvcd $version" ] || fail "orvcd --version said '$said', the package is $version"
desktop-file-validate "/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
[ "$(man -w orvcd)" = /usr/share/man/man1/orvcd.1.gz ] || fail "man -w orvcd: $(man -w orvcd 2>&1)"

# The menu of the demo CD in an X server of its own; the desktop file names its window's
# class. Exit is the last item: Shift+Tab from none lights it.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
display=:$(tr -d '\n' <"$work/display")
[ "$display" != : ] || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
mkdir -m 700 "$work/home" "$work/runtime"
env DISPLAY="$display" QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
  orvcd --cd "$top/examples/democd" >"$work/menu.out" 2>"$work/menu.err" &
menu=$!
window=$(DISPLAY=$display timeout 30 xdotool search --sync --onlyvisible --name '^ORV CD$' | head -n 1)
[ -n "$window" ] || { cat "$work/menu.err"; fail "no menu window"; }
class=$(DISPLAY=$display xprop -id "$window" WM_CLASS)
wanted=$(sed -n 's/^StartupWMClass=//p' "/usr/share/applications/$app_id.desktop")
[[ "$class" == *", \"$wanted\"" ]] || fail "the window's $class, the desktop file's StartupWMClass $wanted"
DISPLAY=$display xdotool windowfocus --sync "$window" key shift+Tab Return || fail "xdotool"
for _ in $(seq 300); do
  kill -0 "$menu" 2>/dev/null || break
  sleep 0.1
done
wait "$menu"
status=$?
menu=
[ $status -eq 0 ] || { cat "$work/menu.err"; fail "the menu ended with $status after Exit"; }

apt purge orvcd >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get purge orvcd"; }
installed=0
! dpkg-query -W orvcd >/dev/null 2>&1 || fail "dpkg still knows orvcd: $(dpkg-query -W -f='${Status}' orvcd)"
# A folder stays only while it holds others' files or another package owns it too.
while IFS= read -r path; do
  [ "$path" != /. ] || continue
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    [ -n "$(ls -A "$path")" ] || dpkg-query -S "$path" >/dev/null 2>&1 || fail "the purge left the empty folder $path"
  elif [ -e "$path" ] || [ -L "$path" ]; then
    fail "the purge left $path"
  fi
done <"$work/files"
echo "ok"
