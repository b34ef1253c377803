#!/usr/bin/env bash
# Lists 10,000 topics against lumora-sandbox: `topics` through every page
# (answering yes at each prompt) and `topics --json`, each beside curl
# fetching the same pages over one connection. Reports median wall times,
# their ratio to curl's and lumora's peak RSS, and checks (with strace) that
# a run reuses its connection as well as curl does.
# Targets: within 1.5x of curl's wall time; peak RSS under 20 MB.
#
# Usage: bench/topics.sh [BUILD_DIR]   (default: build)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
lumora="$build/lumora"
sandbox="$build/sandbox/lumora-sandbox"
for bin in "$lumora" "$sandbox"; do
  [[ -x "$bin" ]] || { echo "no $bin (build the lumora and lumora-sandbox targets first)" >&2; exit 2; }
done

work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

"$sandbox" --seed empty --topics 10000 >"$work/url" &
pid=$!
while [[ ! -s "$work/url" ]]; do sleep 0.01; done
url="$(head -1 "$work/url")"

# A public login and stored endpoints, as the host and init leave them.
token="$(curl -s -X POST -d '{"lifetime":86400}' "$url/_sandbox/token" |
  python3 -c 'import json,sys; print(json.load(sys.stdin)["access_token"])')"
mkdir -p "$work/home/.nvcloud/plugins/lumora"
cat >"$work/home/.nvcloud/config.json" <<JSON
{"APIEndpoint":"$url","CloudName":"nvcloud","ColorEnabled":"false","HTTPTimeout":0,
 "IAMEndpoint":"$url","IAMToken":"Bearer $token","IAMRefreshToken":"","Locale":"en_US","Trace":""}
JSON
cat >"$work/home/.nvcloud/plugins/lumora/config.json" <<JSON
{"endpoints":{"api-url":"$url","clientauth-url":"","schema-reg-url":""},"helm-release":"","namespace":"","operator-based":false}
JSON
export HOME="$work/home" NVCLOUD_HOME="$work/home" NVCLOUD_CONFIG_HOME="$work/home/.nvcloud"

# The page count the service announces for the text listing.
pages="$(curl -s -D - -o /dev/null -H "Authorization: Bearer $token" "$url/admin/topics?mode=cli&page=1" |
  sed -n 's/.*[?&]page=\([0-9]*\)[^>]*>; *rel="last".*/\1/p' | head -1)"
pages="${pages:-1}"
{ yes y || true; } | head -n "$pages" >"$work/answers"

# One curl process for all pages: one connection, reused as the server allows.
for ((p = 1; p <= pages; p++)); do
  printf 'url = "%s/admin/topics?mode=cli&page=%d"\noutput = "/dev/null"\n' "$url" "$p"
done >"$work/curl_pages"
cat >"$work/curl_text.sh" <<SH
curl -s -H "Authorization: Bearer $token" -K "$work/curl_pages"
SH
cat >"$work/curl_json.sh" <<SH
curl -s -o /dev/null -H "Authorization: Bearer $token" "$url/admin/topics?mode=cli&page=1&per_page=1000"
SH
cat >"$work/lumora_text.sh" <<SH
"$lumora" topics <"$work/answers" >/dev/null
SH
cat >"$work/lumora_json.sh" <<SH
"$lumora" topics --json </dev/null >/dev/null
SH

runs=${RUNS:-5}
median_ms() {
  local t=()
  for ((i = 0; i < runs; i++)); do
    local s e
    s=$(date +%s%N); bash "$1"; e=$(date +%s%N)
    t+=($(( e - s )))
  done
  printf '%s\n' "${t[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.2f\n", a[int((NR+1)/2)]/1e6}'
}
peak_rss_kb() { /usr/bin/time -f '%M' bash -c "exec $(cat "$1")" 2>&1 >/dev/null | tail -1; }

# Connections: each connect() opens one. The sandbox closes a connection
# after a few requests, so a run should open no more than curl does.
connects() {
  strace -f -e trace=connect -o "$work/connects" bash "$1" >/dev/null 2>&1
  grep -c 'sin_port=htons' "$work/connects" || true
}
connections="$(connects "$work/lumora_text.sh")"
curl_connections="$(connects "$work/curl_text.sh")"

ok=1
printf '%-28s %12s %14s\n' "" "median (ms)" "peak RSS (KB)"
for mode in text json; do
  c_ms=$(median_ms "$work/curl_$mode.sh")
  l_ms=$(median_ms "$work/lumora_$mode.sh")
  l_kb=$(peak_rss_kb "$work/lumora_$mode.sh")
  ratio=$(awk -v a="$l_ms" -v b="$c_ms" 'BEGIN {printf "%.2f", a / b}')
  printf '%-28s %12s %14s\n' "curl, $mode ($([[ $mode == text ]] && echo "$pages pages" || echo 1 page))" "$c_ms" ""
  printf '%-28s %12s %14s   ratio %sx\n' "lumora topics, $mode" "$l_ms" "$l_kb" "$ratio"
  awk -v r="$ratio" 'BEGIN {exit !(r <= 1.5)}' || { echo "SLOW: $mode listing over 1.5x curl"; ok=0; }
  (( l_kb < 20480 )) || { echo "BIG: $mode listing peak RSS over 20 MB"; ok=0; }
done
echo "connections for $pages pages: lumora $connections, curl $curl_connections"
(( connections <= curl_connections )) || { echo "REUSE: lumora opened more connections than curl"; ok=0; }
(( ok )) && echo "PASS" || exit 1
