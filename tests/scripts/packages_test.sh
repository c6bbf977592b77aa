#!/usr/bin/env bash
# The package step of the scripts, run as a user who is not root and has no sudo: one
# line that names what is missing and how to install it, and nothing when nothing is;
# the same for an architecture that apt does not take packages of yet.
set -uo pipefail
packages_sh=$1
fail() { echo "FAIL: $*"; exit 1; }

# A search path that holds only what the step needs, so that no sudo can be found.
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
for tool in bash dpkg dpkg-query grep id basename mktemp cat rm env; do
  ln -s "$(command -v "$tool")" "$bin/$tool" || fail "no $tool"
done
chmod 755 "$bin"
# The user must read the step wherever the checkout lies (mktemp's folders are private).
cp "$packages_sh" "$bin/packages.sh" && chmod 644 "$bin/packages.sh" || fail "cannot copy $packages_sh"
packages_sh=$bin/packages.sh

as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups env -i PATH="$bin" "$@"
  else
    env -i PATH="$bin" "$@"
  fi
}
step() { as_user bash -c '. "$1"; shift; ensure_packages "$@"' demo "$packages_sh" "$@"; }
architecture() { as_user bash -c '. "$1"; ensure_architecture "$2"' demo "$packages_sh" "$1"; }

out=$(step bash no-such-package-of-orvcd another-missing-one 2>&1)
status=$?
[ $status -eq 1 ] || fail "exit status $status, not 1: $out"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "more than one line: $out"
expected="demo: missing packages: no-such-package-of-orvcd another-missing-one; install them as root with: apt-get install no-such-package-of-orvcd another-missing-one"
[ "$out" = "$expected" ] || fail "said: $out"

out=$(step bash 2>&1) || fail "an installed package failed: $out"
[ -z "$out" ] || fail "said for an installed package: $out"

out=$(architecture no-such-architecture 2>&1)
status=$?
[ $status -eq 1 ] || fail "exit status $status for a missing architecture, not 1: $out"
expected="demo: add the no-such-architecture architecture as root with: dpkg --add-architecture no-such-architecture"
[ "$out" = "$expected" ] || fail "said for a missing architecture: $out"

# scripts/test adds i386 before the tests run.
out=$(architecture i386 2>&1) || fail "an added architecture failed: $out"
[ -z "$out" ] || fail "said for an added architecture: $out"
echo "ok"
