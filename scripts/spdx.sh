#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the licence's SPDX line into every source file that lacks one, in the
# file's own comment form: `// ` for C++ and JavaScript, `/* */` for CSS,
# `# ` for CMake and shell (after a #! line). Rerun it after adding files.
# With --check it changes nothing, lists the files that lack the line and
# fails when there are any (a test runs that).
#
#   scripts/spdx.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
readonly id="SPDX-License-Identifier: GPL-3.0-or-later"
check=no
[[ ${1:-} == --check ]] && check=yes

# The comment form a file takes, by its name; empty for files left alone.
form() {
  case $1 in
    tests/fixtures/* | fuzz/corpus/*) ;;
    *.cpp | *.h | *.h.in | *.js | *.mjs) echo slashes ;;
    *.css) echo block ;;
    *.cmake | *.cmake.in | */CMakeLists.txt | CMakeLists.txt | debian/rules) echo hash ;;
    *.sh | .ci/run) echo hash ;;
  esac
}

missing=0
while IFS= read -r -d '' file; do
  kind=$(form "$file")
  [[ -n $kind && -f $file ]] || continue
  [[ $(head -n 3 "$file") == *"SPDX-License-Identifier:"* ]] && continue
  if [[ $check == yes ]]; then
    echo "no SPDX line: $file"
    missing=$((missing + 1))
    continue
  fi
  case $kind in
    slashes) line="// $id" ;;
    block) line="/* $id */" ;;
    hash) line="# $id" ;;
  esac
  mode=$(stat -c %a "$file")
  if [[ $kind == hash ]] && head -n 1 "$file" | grep -q '^#!'; then
    { head -n 1 "$file"; echo "$line"; tail -n +2 "$file"; } >"$file.spdx"
  else
    { echo "$line"; cat "$file"; } >"$file.spdx"
  fi
  chmod "$mode" "$file.spdx"
  mv "$file.spdx" "$file"
done < <(git ls-files -z 2>/dev/null || find . -type f -not -path './build*' -not -path './.git/*' -printf '%P\0')
((missing == 0))
