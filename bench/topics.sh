#!/usr/bin/env bash
# Lists 10,000 topics against lumora-sandbox: `topics` through every page
# (answering yes at each prompt) and `topics --json`, each beside curl
# fetching the same pages over one connection. Reports median wall times,
# their ratio to curl's and lumora's peak RSS, and checks (with strace) that
# a run reuses its connection as well as curl does.
#
# A whole listing mixes two costs: starting the process (and its first
# request) and fetching each further page. The script also runs each side
# for the first page only (lumora answering no at the first prompt) and
# splits the whole into start-up (the one-page run) and the cost per page
# ((all pages - one page) / (pages - 1)).
#
# Targets: the whole text listing within 1.2x of curl's wall time, the JSON
# listing within 1.1x; peak RSS under 20 MB.
#
# Usage: bench/topics.sh [BUILD_DIR]   (default: build)
# RUNS=n runs of each whole listing (default 5), SHORT_RUNS=n of each
# one-page run (default 40).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=bench/lib/sandbox.sh
source "$here/lib/sandbox.sh"
bench_binaries "${1:-$here/../build}"

start_sandbox --seed empty --topics 10000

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
head -2 "$work/curl_pages" >"$work/curl_page1"
echo n >"$work/answer_no"

auth="-H 'Authorization: Bearer $token'"
declare -A cmd=(
  [curl_text]="curl -s $auth -K '$work/curl_pages'"
  [curl_text1]="curl -s $auth -K '$work/curl_page1'"
  [curl_json]="curl -s -o /dev/null $auth '$url/admin/topics?mode=cli&page=1&per_page=1000'"
  [lumora_text]="'$lumora' topics <'$work/answers' >/dev/null"
  [lumora_text1]="'$lumora' topics <'$work/answer_no' >/dev/null"
  [lumora_json]="'$lumora' topics --json </dev/null >/dev/null"
)

# Short runs (one page) wobble more with the machine's load: more of them.
runs=${RUNS:-5}
short_runs=${SHORT_RUNS:-40}
# hyperfine runs each command through a shell and subtracts the shell's own
# start; the fallback loop starts a shell per run too and does not.
median_ms() {
  local runs=$runs
  [[ $1 == *text ]] || runs=$short_runs
  if command -v hyperfine >/dev/null; then
    hyperfine --warmup 1 --runs "$runs" --export-json "$work/h.json" "${cmd[$1]}" >/dev/null 2>&1
    python3 -c 'import json,sys; print("%.2f" % (json.load(open(sys.argv[1]))["results"][0]["median"]*1000))' "$work/h.json"
  else
    local t=()
    for ((i = 0; i < runs; i++)); do
      local s e
      s=$(date +%s%N); bash -c "${cmd[$1]}"; e=$(date +%s%N)
      t+=($(( e - s )))
    done
    printf '%s\n' "${t[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.2f\n", a[int((NR+1)/2)]/1e6}'
  fi
}
peak_rss_kb() { /usr/bin/time -f '%M' bash -c "exec ${cmd[$1]}" 2>&1 >/dev/null | tail -1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

# Connections: each connect() opens one. A run should open no more than
# curl does for the same pages.
connects() {
  strace -f -e trace=connect -o "$work/connects" bash -c "${cmd[$1]}" >/dev/null 2>&1
  grep -c 'sin_port=htons' "$work/connects" || true
}
connections="$(connects lumora_text)"
curl_connections="$(connects curl_text)"

# Side by side: each lumora figure right after the curl figure it is
# compared with, so both see the same load.
declare -A ms
for k in curl_text1 lumora_text1 curl_text lumora_text curl_json lumora_json; do ms[$k]=$(median_ms "$k"); done
text_kb=$(peak_rss_kb lumora_text)
json_kb=$(peak_rss_kb lumora_json)
per_page() { awk -v n="$1" -v o="$2" -v p="$pages" 'BEGIN {printf "%.3f", (p > 1 ? (n - o) / (p - 1) : 0)}'; }
curl_pp=$(per_page "${ms[curl_text]}" "${ms[curl_text1]}")
lumora_pp=$(per_page "${ms[lumora_text]}" "${ms[lumora_text1]}")
text_ratio=$(ratio "${ms[lumora_text]}" "${ms[curl_text]}")
json_ratio=$(ratio "${ms[lumora_json]}" "${ms[curl_json]}")

printf '%-34s %12s %14s\n' "" "median (ms)" "peak RSS (KB)"
printf '%-34s %12s\n' "curl, text (1 page)" "${ms[curl_text1]}"
printf '%-34s %12s %14s   ratio %sx\n' "lumora topics, text (1 page)" "${ms[lumora_text1]}" "" \
  "$(ratio "${ms[lumora_text1]}" "${ms[curl_text1]}")"
printf '%-34s %12s\n' "curl, text ($pages pages)" "${ms[curl_text]}"
printf '%-34s %12s %14s   ratio %sx\n' "lumora topics, text ($pages pages)" "${ms[lumora_text]}" "$text_kb" "$text_ratio"
printf '%-34s %12s\n' "curl, json (1 page of 1000)" "${ms[curl_json]}"
printf '%-34s %12s %14s   ratio %sx\n' "lumora topics, json" "${ms[lumora_json]}" "$json_kb" "$json_ratio"
echo "per page after the first: curl $curl_pp ms, lumora $lumora_pp ms (ratio $(ratio "$lumora_pp" "$curl_pp")x)"
echo "start-up and first page: curl ${ms[curl_text1]} ms, lumora ${ms[lumora_text1]} ms" \
  "(lumora's extra start-up $(awk -v a="${ms[lumora_text1]}" -v b="${ms[curl_text1]}" 'BEGIN {printf "%.2f", a - b}') ms)"
echo "connections for $pages pages: lumora $connections, curl $curl_connections"
echo "load average (1, 5, 15 min): $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

ok=1
awk -v r="$text_ratio" 'BEGIN {exit !(r <= 1.2)}' || { echo "SLOW: text listing over 1.2x curl"; ok=0; }
awk -v r="$json_ratio" 'BEGIN {exit !(r <= 1.1)}' || { echo "SLOW: json listing over 1.1x curl"; ok=0; }
for kb in "$text_kb" "$json_kb"; do (( kb < 20480 )) || { echo "BIG: peak RSS over 20 MB"; ok=0; }; done
(( connections <= curl_connections )) || { echo "REUSE: lumora opened more connections than curl"; ok=0; }
(( ok )) && echo "PASS" || exit 1
