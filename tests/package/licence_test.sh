#!/usr/bin/env bash
# One licence: the package's copyright file, the AppStream metainfo and the README say
# what LICENSE says.
#   licence_test.sh SOURCE_DIR
set -uo pipefail
top=$1
fail() { echo "FAIL: $*"; exit 1; }

holder=$(sed -n 's/^Copyright (c) //p' "$top/LICENSE")
[ -n "$holder" ] || fail "LICENSE names no copyright holder"
head -n 1 "$top/LICENSE" | grep -qx "MIT License" || fail "LICENSE is not the MIT licence"
copyright=$top/debian/copyright
grep -qx "Copyright: $holder" "$copyright" || fail "debian/copyright does not name $holder"
[ "$(grep -c '^License: Expat$' "$copyright")" -eq 2 ] || fail "debian/copyright: not one Expat licence for its files"
# The licence paragraph's text, its blank lines written as " .", is LICENSE's.
diff <(sed -n '/^Permission/,$p' "$top/LICENSE") \
  <(sed -n '/^License: Expat$/,$p' "$copyright" | tail -n +2 | sed -n '/^ Permission/,$p' | sed 's/^ //; s/^\.$//') ||
  fail "the licence text of debian/copyright differs from LICENSE"
grep -q "<project_license>MIT</project_license>" "$top/src/resources/org.example.orv.orvcd.metainfo.xml" ||
  fail "the metainfo's project_license is not MIT"
grep -q "MIT licence (LICENSE)" "$top/README.md" || fail "the README does not name the licence"
echo "ok"
