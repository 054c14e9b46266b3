#!/usr/bin/env bash
# Load test of the web host on 127.0.0.1 only: 50 browser sessions at once, each alternating a
# full page GET and one event round trip, for a bounded time. Reports requests/s and latency
# percentiles (goal: p99 < 20 ms, no errors, every session answered).
# Usage: bench/web_load.sh [BUILD_DIR] [DURATION, e.g. 10s] [THINK_MS]
# THINK_MS (default 10) is each session's pause between requests, still far busier than people
# clicking; 0 sends as fast as the machine allows and measures throughput at saturation.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(realpath "${1:-build}")
duration=${2:-10s}
think_ms=${3:-10}
sessions=50
server=$build_dir/tests/web/web_demo_server
[ -x "$server" ] || { echo "web_load: build the target web_demo_server first ($server)" >&2; exit 2; }

work=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/home"
"$server" --home "$work/home" --port 0 --quiet >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's/^listening on port \([0-9]*\)$/\1/p' "$work/server.out")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "web_load: the server did not start" >&2; cat "$work/server.err" >&2; exit 1; }

# Open the sessions as browsers would: a first GET gives the cookie and the page token.
for _ in $(seq "$sessions"); do
  curl -s -D "$work/headers" -o "$work/page" "http://127.0.0.1:$port/"
  cookie=$(sed -n 's/^[Ss]et-[Cc]ookie: QSID=\([0-9a-f]*\).*/\1/p' "$work/headers")
  token=$(grep -o 'name="csrf-token" content="[0-9a-f]*"' "$work/page" | sed 's/.*content="\([0-9a-f]*\)"/\1/')
  echo "$cookie $token" >>"$work/sessions"
done

WEB_LOAD_SESSIONS="$work/sessions" WEB_LOAD_THINK_MS="$think_ms" wrk -t "$sessions" -c "$sessions" -d "$duration" --timeout 2s \
  -s bench/web_load.lua "http://127.0.0.1:$port/" | tee "$work/result"
grep -q "RESULT: no errors" "$work/result"
