#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One version, set in CMakeLists.txt: the program, the manual page and the
# Debian changelog all name it (the program and the changelog as work after
# it, 0.1.0+..., until the next release sets a new one).
#
#   version_test.sh SOURCE-DIR PATH-TO-TAMAZKAZE RELEASE
set -uo pipefail
source=$1
game=$2
release=$3
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
towards() { [[ $1 == "$release" || $1 == "$release+"* ]]; }

program=$("$game" --version | sed -n 's/^tamazkaze //p')
towards "$program" || fail "tamazkaze --version says '$program', not $release"
package=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version 2>/dev/null || head -1 "$source/debian/changelog" | sed 's/.*(\(.*\)).*/\1/')
towards "${package%-*}" || fail "debian/changelog says $package, not $release"
manual=$(sed -n 's/^\.TH TAMAZKAZE 6 [^ ]* "tamazkaze \([^"]*\)".*/\1/p' "$source/data/tamazkaze.6")
[[ $manual == "$release" ]] || fail "the manual page says '$manual', not $release"
if grep -q '^## Unreleased' "$source/CHANGELOG.md"; then
  [[ $program != "$release" || ! -e $source/.git ]] || fail "unreleased work in git reports itself as release $release"
fi
((failures == 0)) && echo "one version: $release (program $program, package $package)"
exit $((failures > 0))
