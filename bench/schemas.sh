#!/usr/bin/env bash
# Exports a registry of 1,000 schemas with 3 versions each from lumora-sandbox
# into a zip archive, then imports that archive into an empty registry, once
# for each network latency given (the sandbox delays every answer by it, as
# a remote service's round trip would). Reports for each run the wall time,
# the requests the sandbox received and lumora's peak RSS, and checks that
# the import reproduced the registry.
#
# Targets: peak RSS under 64 MB for both runs (entries are streamed from the
# archive on import; on export the archive is written to its file once);
# with a latency, the export within 1.5x of (requests / 8) x latency, the
# time of its reads sent eight at a time.
#
# The import pauses after every creation and status change to let a real
# registry settle (500 ms each: 3,000 new versions would wait 25 minutes).
# The sandbox needs no such pause, so the benchmark sets it to 0 through
# LUMORA_SCHEMA_IMPORT_PAUSE_MS and reports the pause a real run adds.
#
# Usage: bench/schemas.sh [BUILD_DIR [MS...]]   (default: build, 0 20)
# SCHEMAS=n schemas (default 1000), VERSIONS=n versions each (default 3).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=bench/lib/sandbox.sh
source "$here/lib/sandbox.sh"
bench_binaries "${1:-$here/../build}"
shift || true
latencies=("$@")
((${#latencies[@]})) || latencies=(0 20)
schemas=${SCHEMAS:-1000}
versions=${VERSIONS:-3}

start_sandbox --seed empty --auth none

# The registry: schema i grows by one defaulted field per version, as
# compatible versions do.
fill() {
  python3 - "$url" "$schemas" "$versions" <<'PY'
import http.client, json, sys, urllib.parse
url, count, versions = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
u = urllib.parse.urlparse(url)
conn = http.client.HTTPConnection(u.hostname, u.port)
def post(path, body):
    conn.request("POST", path, json.dumps(body), {"Content-Type": "application/json"})
    r = conn.getresponse(); r.read()
    if r.status != 201: sys.exit(f"{path}: {r.status}")
for i in range(count):
    name = f"BenchRecord{i:05d}"
    fields = [{"name": "id", "type": "string", "doc": "x" * 200}]
    for v in range(1, versions + 1):
        if v > 1: fields.append({"name": f"f{v}", "type": "long", "default": 0})
        d = json.dumps({"type": "record", "name": name, "namespace": "com.example.bench", "fields": fields})
        if v == 1: post("/schemas?verify=false", {"name": name, "version": "1.0.0", "definition": d})
        else: post(f"/schemas/{name.lower()}/versions?verify=false", {"version": f"{v}.0.0", "definition": d})
PY
}
# Every schema with its versions, without the dates new versions are stamped with.
snapshot() {
  python3 - "$url" <<'PY'
import http.client, json, sys, urllib.parse
u = urllib.parse.urlparse(sys.argv[1])
conn = http.client.HTTPConnection(u.hostname, u.port)
def get(path):
    conn.request("GET", path); r = conn.getresponse(); return json.loads(r.read())
out = []
for item in get("/schemas"):
    info = get("/schemas/" + item["id"])
    for v in info["versions"]:
        v.pop("date")
        v["definition"] = get(f"/schemas/{item['id']}/versions/{v['id']}")["definition"]
    out.append(info)
print(json.dumps(out, sort_keys=True))
PY
}
latency() { curl -s -X POST -d "{\"latency_ms\":$1}" "$url/_sandbox/settings" >/dev/null; }
requests() { curl -s "$url/_sandbox/requests" | python3 -c 'import json,sys; print(len(json.load(sys.stdin)))'; }

# A private platform login, as the host CLI and init leave it.
home="$work/home"
mkdir -p "$home/.nvcloud/plugins/lumora" "$home/.orbctl"
echo '{"CloudName":"orbctl","ColorEnabled":"false","Locale":"en_US"}' >"$home/.nvcloud/config.json"
echo "{\"APIEndpoint\":\"$url\",\"cluster-name\":\"sandbox\"}" >"$home/.orbctl/orbctl.json"
echo '{"access-token":"bench","SSLDisabled":true}' >"$home/.orbctl/config.json"
echo "{\"endpoints\":{\"api-url\":\"$url\",\"clientauth-url\":\"\",\"schema-reg-url\":\"\"}}" \
  >"$home/.nvcloud/plugins/lumora/config.json"
export HOME="$home" NVCLOUD_HOME="$home" NVCLOUD_CONFIG_HOME="$home/.nvcloud" ORBCTL_HOME="$home/.orbctl"
export LUMORA_SCHEMA_IMPORT_PAUSE_MS=0

# Runs lumora under /usr/bin/time; prints "wall_s rss_kb requests".
measure() {
  curl -s -X DELETE "$url/_sandbox/requests" >/dev/null
  /usr/bin/time -f '%e %M' -o "$work/time" "$lumora" "$@" >"$work/out" 2>"$work/err" </dev/null ||
    { cat "$work/err" >&2; echo "lumora $* failed" >&2; exit 1; }
  echo "$(cat "$work/time") $(requests)"
}

echo "Filling the registry: $schemas schemas x $versions versions"
fill
before="$(snapshot)"
archive="$work/schemas.zip"

status=0
printf '%-8s %8s %10s %10s %12s %12s\n' run "ms" "wall (s)" requests "peak RSS MB" "target (s)"
for ms in "${latencies[@]}"; do
  latency "$ms"
  read -r export_s export_kb export_requests < <(measure schemas-export --force --file "$archive")
  size=$(stat -c %s "$archive")
  curl -s -X POST -d '{"seed":"empty"}' "$url/_sandbox/reset" >/dev/null
  latency "$ms"
  read -r import_s import_kb import_requests < <(measure schemas-import "$archive")
  latency 0
  after="$(snapshot)"

  target=-
  if ((ms > 0)); then
    target=$(awk "BEGIN{printf \"%.1f\", 1.5 * $export_requests / 8 * $ms / 1000}")
    if awk "BEGIN{exit !($export_s > $target)}"; then
      echo "MISS: export at $ms ms took $export_s s, target $target s" >&2
      status=1
    fi
  fi
  printf '%-8s %8s %10s %10s %12.1f %12s\n' export "$ms" "$export_s" "$export_requests" \
    "$(awk "BEGIN{print $export_kb/1024}")" "$target"
  printf '%-8s %8s %10s %10s %12.1f %12s\n' import "$ms" "$import_s" "$import_requests" \
    "$(awk "BEGIN{print $import_kb/1024}")" -
  for kb in "$export_kb" "$import_kb"; do
    if ((kb >= 64 * 1024)); then echo "FAIL: peak RSS ${kb} kB is not under 64 MB" >&2; status=1; fi
  done
  if [[ "$before" != "$after" ]]; then echo "FAIL: the import at $ms ms did not reproduce the registry" >&2; status=1; fi
done
echo "archive: $size bytes; a real import adds $((schemas * versions / 2)) s of pauses (500 ms per new version)"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
[[ $status == 0 ]] && echo "OK: registry reproduced each time, every run under 64 MB and on target"
exit $status
