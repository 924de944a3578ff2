#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# GET /api/scores under load: wrk with CONNECTIONS connections (default 64)
# for SECONDS each, against a hall on SQLite and one on PostgreSQL holding
# the same 50 entries (a page of 20 each time), side by side with Python's
# http.server serving the same answer as a static file, as the anchor.
#
#   bench/hall_scores.sh BUILD-DIR [SECONDS] [CONNECTIONS]
set -euo pipefail

build=$(realpath "$1")
seconds=${2:-10}
connections=${3:-64}
threads=4
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
python_pid=
cleanup() {
  kill ${hall_pid_sqlite:-} ${hall_pid_postgres:-} ${python_pid:-} 2>/dev/null || true
  wait 2>/dev/null || true
  stop_postgres
  rm -rf "$work"
}
trap cleanup EXIT
source "$source_dir/bench/hall_common.sh"

make_lost_games 49
start_postgres
start_hall sqlite --db "$work/hall.db"
start_hall postgres --db "$pg_uri"
for port in "$hall_port_sqlite" "$hall_port_postgres"; do
  curl -sf -o /dev/null --data-binary @"$source_dir/tests/fixtures/complete_game.tmzrec" "http://127.0.0.1:$port/api/games"
  for f in "$work"/lost/*.tmzrec; do
    curl -sf -o /dev/null --data-binary @"$f" "http://127.0.0.1:$port/api/games?name=$(basename "$f" .tmzrec)"
  done
done

# The anchor serves the hall's own answer as a file.
mkdir -p "$work/static"
curl -sf "http://127.0.0.1:$hall_port_sqlite/api/scores" >"$work/static/scores.json"
python_port=$((20000 + RANDOM % 20000))
(cd "$work/static" && exec python3 -m http.server "$python_port" --bind 127.0.0.1 >/dev/null 2>&1) &
python_pid=$!
for _ in $(seq 100); do curl -sf -o /dev/null "http://127.0.0.1:$python_port/scores.json" && break; sleep 0.05; done

measure() {  # NAME URL
  wrk -t"$threads" -c"$connections" -d"${seconds}s" --latency "$2" >"$work/$1.wrk"
  awk -v name="$1" '
    /Requests\/sec/ { rate = $2 }
    /^ +50%/ { p50 = $2 } /^ +99%/ { p99 = $2 }
    /Non-2xx/ { bad = $4 }
    END { printf "%s %s %s %s %s\n", name, rate, p50, p99, bad + 0 }' "$work/$1.wrk"
}
{
  measure python "http://127.0.0.1:$python_port/scores.json"
  measure sqlite "http://127.0.0.1:$hall_port_sqlite/api/scores"
  measure postgres "http://127.0.0.1:$hall_port_postgres/api/scores"
} >"$work/results"
awk -v c="$connections" -v bytes="$(wc -c <"$work/static/scores.json")" '
  NR == 1 { anchor = $2 }
  { rows[NR] = $0; rate[NR] = $2; p50[NR] = $3; p99[NR] = $4; bad[NR] = $5; name[NR] = $1 }
  END {
    printf "GET /api/scores (%d bytes), %d connections\n", bytes, c
    printf "%-44s %12s %9s %9s %7s %6s\n", "", "requests/s", "p50", "p99", "ratio", "non-2xx"
    label["python"] = "python3 -m http.server, the same bytes"
    label["sqlite"] = "tamazkaze-hall on SQLite"
    label["postgres"] = "tamazkaze-hall on PostgreSQL"
    for (i = 1; i <= NR; i++)
      printf "%-44s %12.0f %9s %9s %7.1f %6d\n", label[name[i]], rate[i], p50[i], p99[i], rate[i] / anchor, bad[i]
  }' "$work/results"
