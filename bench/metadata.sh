#!/usr/bin/env bash
# Times `lumora SendMetadata` against a bare C process start on this machine
# and reports the median wall time of each, their ratio and the plugin's peak
# resident set size. Targets: within 2x of the bare process, under 10 MB.
# With valgrind at hand it also counts the instructions of each answer
# (callgrind): unlike wall time, the count does not move with the machine's
# load. It lists the libraries the loader maps before main, since each one
# costs every start its mapping, relocation and page faults.
#
# Usage: bench/metadata.sh [BUILD_DIR]   (default: build)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
lumora="$build/lumora"
[[ -x "$lumora" ]] || { echo "no lumora binary in $build (build the 'lumora' target first)" >&2; exit 2; }

# A trivial C program: the floor for starting any process here.
bare="$build/bench_bare_start"
if [[ ! -x "$bare" || "$bare" -ot "$0" ]]; then
  printf 'int main(void) { return 0; }\n' > "$build/bench_bare_start.c"
  cc -O2 -o "$bare" "$build/bench_bare_start.c"
fi

# A private host configuration, so the answer holds the full 54 commands.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/config"
printf '{"CloudName":"","Locale":"en_US"}\n' > "$home/config/config.json"
export NVCLOUD_CONFIG_HOME="$home/config"

runs=200

median_ms() {  # prints the median wall time of "$@" in milliseconds
  if command -v hyperfine >/dev/null; then
    hyperfine -N --warmup 10 --runs "$runs" --export-json "$home/h.json" "$*" >/dev/null 2>&1
    python3 -c 'import json,sys; print("%.3f" % (json.load(open(sys.argv[1]))["results"][0]["median"]*1000))' "$home/h.json"
  else
    local t=()
    for ((i = 0; i < runs; i++)); do
      local s e
      s=$(date +%s%N); "$@" >/dev/null; e=$(date +%s%N)
      t+=($(( e - s )))
    done
    printf '%s\n' "${t[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.3f\n", a[int((NR+1)/2)]/1e6}'
  fi
}

peak_rss_kb() {
  /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1
}

instructions() {  # callgrind's instruction count for one run of "$@"
  command -v valgrind >/dev/null || { echo "-"; return; }
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' | tail -1
}

# Loaded before main: the metadata path needs only libc, libm and zlib;
# anything else belongs behind a dlopen on first use, as libcurl is.
needed="$(readelf -d "$lumora" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')"
extra="$(printf '%s\n' $needed | grep -v -E '^(libc|libm|libz|ld-linux-x86-64)\.so' | tr '\n' ' ' || true)"

bare_ms=$(median_ms "$bare")
bare_kb=$(peak_rss_kb "$bare")
printf '%-30s %12s %14s %8s %14s\n' "" "median (ms)" "peak RSS (KB)" "ratio" "instructions"
printf '%-30s %12s %14s %8s %14s\n' "bare C process" "$bare_ms" "$bare_kb" "" "$(instructions "$bare")"

# English, and Japanese (the largest catalogue, nearly every text non-ASCII):
# only the catalogue in use is decompressed, so the cost should stay flat.
ok=1
for locale in en_US ja_JP; do
  printf '{"CloudName":"","Locale":"%s"}\n' "$locale" > "$home/config/config.json"
  lumora_ms=$(median_ms "$lumora" SendMetadata)
  lumora_kb=$(peak_rss_kb "$lumora" SendMetadata)
  ratio=$(awk -v a="$lumora_ms" -v b="$bare_ms" 'BEGIN {printf "%.2f", a / b}')
  printf '%-30s %12s %14s %7sx %14s\n' "lumora SendMetadata ($locale)" "$lumora_ms" "$lumora_kb" "$ratio" \
    "$(instructions "$lumora" SendMetadata)"
  awk -v r="$ratio" 'BEGIN {exit !(r <= 2)}' || { echo "SLOW: $locale over 2x a bare process start"; ok=0; }
  (( lumora_kb < 10240 )) || { echo "BIG: $locale peak RSS over 10 MB"; ok=0; }
done
echo "libraries mapped at start: $needed"
[[ -z "$extra" ]] || { echo "LOAD: mapped at every start besides libc, libm and zlib: $extra"; ok=0; }
echo "load average (1, 5, 15 min): $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo "targets: ratio <= 2x, peak RSS < 10240 KB"
(( ok )) && echo "PASS" || exit 1
