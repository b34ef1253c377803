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

# Private host configurations, so the answer holds the full 54 commands: one
# in English, one in Japanese (the largest catalogue, nearly every text
# non-ASCII).
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
for locale in en_US ja_JP; do
  mkdir -p "$home/$locale"
  printf '{"CloudName":"","Locale":"%s"}\n' "$locale" > "$home/$locale/config.json"
done
export NVCLOUD_CONFIG_HOME="$home/en_US"

runs=300

# Median wall time in milliseconds of each program, one line each: the bare
# start, then lumora SendMetadata per locale. The runs alternate between
# them, so a change in the machine's load hits all alike; each is timed from
# spawn to exit, with no process of the timer's own in between.
median_ms_all() {
  python3 - "$runs" "$bare" "$lumora" "$home" <<'PY'
import os, statistics, sys, time
runs, bare, lumora, home = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
devnull = os.open(os.devnull, os.O_WRONLY)
variants = [([bare], None)] + [([lumora, "SendMetadata"], os.path.join(home, loc)) for loc in ("en_US", "ja_JP")]
times = [[] for _ in variants]
for i in range(runs + 10):
    for k, (argv, config) in enumerate(variants):
        env = dict(os.environ)
        if config:
            env["NVCLOUD_CONFIG_HOME"] = config
        start = time.perf_counter_ns()
        pid = os.posix_spawn(argv[0], argv, env, file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1)])
        os.waitpid(pid, 0)
        if i >= 10:  # the first runs warm the caches
            times[k].append(time.perf_counter_ns() - start)
for t in times:
    print("%.3f" % (statistics.median(t) / 1e6))
PY
}

peak_rss_kb() {
  /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1
}

instructions() {  # callgrind's instruction count for one run of "$@"
  command -v valgrind >/dev/null || { echo "-"; return; }
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' | tail -1
}

# Loaded before main: the release build needs only libc (the C++ runtime,
# zlib and the two rounding-mode functions of libm are linked in); anything
# else belongs behind a dlopen on first use, as libcurl is. A sanitizer build
# keeps its libraries shared and is not what this measures.
needed="$(readelf -d "$lumora" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')"
extra="$(printf '%s\n' $needed | grep -v -E '^(libc|ld-linux-x86-64)\.so' | tr '\n' ' ' || true)"

mapfile -t medians < <(median_ms_all)
bare_ms=${medians[0]}
bare_kb=$(peak_rss_kb "$bare")
printf '%-30s %12s %14s %8s %14s\n' "" "median (ms)" "peak RSS (KB)" "ratio" "instructions"
printf '%-30s %12s %14s %8s %14s\n' "bare C process" "$bare_ms" "$bare_kb" "" "$(instructions "$bare")"

# The answer for the locale in use is carried ready-made, so the cost should
# not depend on the language.
ok=1
i=1
for locale in en_US ja_JP; do
  export NVCLOUD_CONFIG_HOME="$home/$locale"
  lumora_ms=${medians[$i]}
  i=$((i + 1))
  lumora_kb=$(peak_rss_kb "$lumora" SendMetadata)
  ratio=$(awk -v a="$lumora_ms" -v b="$bare_ms" 'BEGIN {printf "%.2f", a / b}')
  printf '%-30s %12s %14s %7sx %14s\n' "lumora SendMetadata ($locale)" "$lumora_ms" "$lumora_kb" "$ratio" \
    "$(instructions "$lumora" SendMetadata)"
  awk -v r="$ratio" 'BEGIN {exit !(r <= 2)}' || { echo "SLOW: $locale over 2x a bare process start"; ok=0; }
  (( lumora_kb < 10240 )) || { echo "BIG: $locale peak RSS over 10 MB"; ok=0; }
done
echo "libraries mapped at start: $needed"
[[ -z "$extra" ]] || { echo "LOAD: mapped at every start besides libc: $extra"; ok=0; }
echo "load average (1, 5, 15 min): $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo "targets: ratio <= 2x, peak RSS < 10240 KB"
(( ok )) && echo "PASS" || exit 1
