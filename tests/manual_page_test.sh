#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual page renders without a warning, and tells every option that
# --help shows.
#
#   manual_page_test.sh PAGE PATH-TO-TAMAZKAZE
set -uo pipefail
page=$1
game=$2

warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
status=$?
if [[ $status -ne 0 || -n $warnings ]]; then
  echo "FAIL: man -l $page: status $status"
  echo "$warnings"
  exit 1
fi

text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
missing=0
for option in $("$game" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  if ! grep -q -- "$option" <<<"$text"; then
    echo "FAIL: the manual page does not tell $option"
    missing=1
  fi
done
exit $missing
