# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the hall's benchmarks (sourced): a hall started in the
# background, a PostgreSQL server of their own, and short lost games to
# fill a table with. Expects $build (the build folder) and $work (a
# temporary folder, removed by the caller).

hall_program() { echo "$build/game/tamazkaze-hall"; }

# start_hall NAME OPTIONS...: starts a hall on a free port; sets
# hall_port_NAME and hall_pid_NAME.
start_hall() {
  local name=$1
  shift
  "$(hall_program)" --listen 127.0.0.1:0 --levels "$build/game/Levels.dat" "$@" >"$work/$name.out" 2>&1 &
  local pid=$!
  for _ in $(seq 100); do
    grep -q "serving on" "$work/$name.out" 2>/dev/null && break
    sleep 0.05
  done
  local port
  port=$(sed -n 's/.*serving on http:\/\/127.0.0.1:\([0-9]*\)\/.*/\1/p' "$work/$name.out")
  [ -n "$port" ] || { echo "the hall $name did not start:" >&2; cat "$work/$name.out" >&2; exit 1; }
  printf -v "hall_port_$name" %s "$port"
  printf -v "hall_pid_$name" %s "$pid"
}

# A PostgreSQL server in $work/pg, reached by its socket there; as root it
# runs as "nobody", since PostgreSQL refuses root. Sets pg_uri.
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi; }
start_postgres() {
  mkdir -p "$work/pg"
  [ "$(id -u)" -eq 0 ] && chown nobody "$work/pg" && chmod 755 "$work"
  as_pg "$pg_bin/initdb" -D "$work/pg/data" -A trust -U hall -E UTF8 --no-sync >"$work/pg/initdb.log"
  as_pg "$pg_bin/pg_ctl" -D "$work/pg/data" -l "$work/pg/server.log" -w \
    -o "-k $work/pg -c listen_addresses='' -c max_connections=200" start >/dev/null
  as_pg "$pg_bin/createdb" -h "$work/pg" -U hall hall
  pg_uri="postgresql:///hall?host=$work/pg&user=hall"
}
stop_postgres() { [ -d "$work/pg/data" ] && as_pg "$pg_bin/pg_ctl" -D "$work/pg/data" -m fast -w stop >/dev/null || true; }

# make_lost_games N: N games lost at once with no points, at start times
# 00:00:00.00 on, into $work/lost/N.tmzrec; their "High.dat" holds the
# complete game's record, so each is sent with a name.
make_lost_games() {
  mkdir -p "$work/lost" "$work/folder"
  cp "$build/game/Levels.dat" "$work/folder/"
  printf ' 65 \r\n 85 \r\n 84 \r\n 79 \r\n 80 \r\n 76 \r\n 65 \r\n 89 \r\n 32 \r\n 32 \r\n 868.6 \r\n' >"$work/folder/High.dat"
  printf 'wait 1200\nkey enter\nwait 1000\nkey right\nwait 6000\nkey enter\nwait 1000\nkey down\nwait 4500\nkey enter\nwait 1000\nkey left\nwait 8000\nkey enter\nwait 2000\n' >"$work/lose.txt"
  for i in $(seq "$1"); do
    "$build/game/tamazkaze" --headless --data-dir "$work/folder" --script "$work/lose.txt" \
      --start-time "$(printf '00:%02d:%02d.00' $((i / 60)) $((i % 60)))" --record "$work/lost/$i.tmzrec" >/dev/null
  done
}
