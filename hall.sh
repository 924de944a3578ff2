#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the hall of fame's server and starts a hall on 127.0.0.1 with an
# SQLite database (hall.db here), printing its address. Options go to
# tamazkaze-hall (try ./hall.sh --help); --listen, --db and --levels given
# here replace the defaults. With Debian's emscripten at hand it builds the
# browser game too and serves it, so that the hall's "watch" links play.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --hall
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTMZ_TESTS=OFF -DTMZ_BENCHMARKS=OFF >/dev/null
cmake --build build -j"$jobs" --target tamazkaze-hall game_files

args=()
case " $* " in *" --listen "*) ;; *) args+=(--listen 127.0.0.1:8080) ;; esac
case " $* " in *" --db "*) ;; *) args+=(--db "$PWD/hall.db") ;; esac
case " $* " in *" --web "*) ;; *)
  if [ ! -f build-web/site/tamazkaze.html ] && command -v emcc >/dev/null; then
    scripts/build-web.sh >/dev/null || echo "hall.sh: the browser game did not build; \"watch\" links will not play" >&2
  fi
  if [ -f build-web/site/tamazkaze.html ]; then args+=(--web "$PWD/build-web/site"); fi
  ;;
esac
exec build/game/tamazkaze-hall "${args[@]}" "$@"
