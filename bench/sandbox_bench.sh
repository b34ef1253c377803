#!/usr/bin/env bash
# Times lumora-sandbox: start-up (until the base URL is printed) and
# listing 10,000 topics page by page with a real client (curl).
# Targets: start-up under 50 ms; each page in milliseconds.
# Usage: bench/sandbox_bench.sh [BUILD_DIR] [PER_PAGE]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
per_page=${2:-100}
bin=$build/sandbox/lumora-sandbox
[ -x "$bin" ] || { echo "no $bin; build the lumora-sandbox target first" >&2; exit 1; }
# shellcheck source=bench/lib/sandbox.sh
source bench/lib/sandbox.sh

# Start-up with the demo seed: from exec to the base URL on standard output.
startup() {
  python3 - "$@" <<'PY'
import subprocess, sys, time
t = time.perf_counter()
p = subprocess.Popen(sys.argv[1:], stdout=subprocess.PIPE)
p.stdout.readline()
ms = (time.perf_counter() - t) * 1000
p.terminate(); p.wait()
print(f"start-up ({' '.join(sys.argv[2:])}): {ms:.1f} ms")
PY
}
for i in 1 2 3; do startup "$bin" --seed demo; done
startup "$bin" --seed empty --topics 10000

sandbox=$bin
start_sandbox --seed empty --topics 10000 --auth none

pages=$(( (10000 + per_page - 1) / per_page ))
urls=()
for p in $(seq 1 "$pages"); do urls+=(-o /dev/null "$url/admin/topics?mode=cli&per_page=$per_page&page=$p"); done
# One curl process, one connection, one timing line per page.
curl -s -w '%{time_total}\n' "${urls[@]}" |
  awk -v n="$pages" '{ t = $1 * 1000; s += t; if (t > m) m = t }
    END { printf "%d pages of %s topics: mean %.2f ms, max %.2f ms per page\n", n, '"$per_page"', s / n, m }'
