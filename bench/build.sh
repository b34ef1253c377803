#!/usr/bin/env bash
# How long the edit-build-test loop takes: a clean Release build of every
# target (tests included) and the rebuilds after one edit, as scripts/test
# builds (scripts/configure: Ninja and ccache when installed), and with
# --make also the plain Makefiles build without ccache for comparison.
#
# Everything happens in a scratch copy of the working tree (committed and
# uncommitted files alike) with a ccache directory of its own, so the cold
# figure starts from an empty cache and the edits never touch this tree.
#
# Usage: bench/build.sh [--make] [WORK_DIR]   (default: build-bench)
#   --make  also build with Makefiles and no ccache (one more clean build)
#
# Prints one row per step: wall and user+sys CPU seconds (/usr/bin/time), the
# 1-minute load average before and after, the objects compiled and, for the
# ccache builds, how many of them the cache answered. CPU seconds move less
# than wall time when other builds share the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

make_too=0 work=""
for arg in "$@"; do
  case "$arg" in
    --make) make_too=1 ;;
    -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "usage: bench/build.sh [--make] [WORK_DIR]" >&2; exit 2 ;;
    *) work=$arg ;;
  esac
done
work=${work:-$root/build-bench}
[ -x /usr/bin/time ] || { echo "build.sh: needs /usr/bin/time (scripts/setup installs it)" >&2; exit 2; }
command -v ninja >/dev/null && command -v ccache >/dev/null ||
  { echo "build.sh: needs ninja and ccache (scripts/setup installs them)" >&2; exit 2; }
jobs=$(nproc 2>/dev/null || echo 2)

rm -rf "$work"
mkdir -p "$work/tree" "$work/ccache"
src=$work/tree
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar --null -T - -cf -) | tar -xf - -C "$src"
export CCACHE_DIR=$work/ccache
unset CCACHE_DISABLE CCACHE_RECACHE

cpp=src/plugin/commands/groups/groups.cpp
header=src/plugin/config/config.h

load() { cut -d' ' -f1 /proc/loadavg; }
ccache_hits() {
  ccache --print-stats | awk -F'\t' '
    $1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { n += $2 } END { print n + 0 }'
}

printf '%-40s %8s %9s %11s %9s %7s\n' step wall_s cpu_s load1 compiled cached
# measure LABEL LOG COMMAND...: runs COMMAND, its output in LOG, and prints a row.
measure() {
  local label=$1 log=$2; shift 2
  local l0 l1 h0 h1 wall user sys compiled
  l0=$(load); h0=$(ccache_hits)
  /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" >"$log" 2>&1 ||
    { echo "build.sh: '$label' failed, see $log" >&2; exit 1; }
  l1=$(load); h1=$(ccache_hits)
  read -r wall user sys <"$work/time"
  compiled=$(grep -c 'Building C' "$log" || true)
  printf '%-40s %8.1f %9.1f %5s/%-5s %9s %7s\n' "$label" "$wall" \
    "$(awk "BEGIN { print $user + $sys }")" "$l0" "$l1" "$compiled" "$((h1 - h0))"
}

# The edits: a touch (time stamp only, as a checkout or a save without change
# leaves it), a change to a function body's file, and a new Config member.
edit_cpp() { printf '\nnamespace { [[maybe_unused]] constexpr int kBenchEdit%s = 1; }\n' "$1" >>"$src/$cpp"; }
add_member() {
  grep -q '^struct Config {$' "$src/$header" || { echo "build.sh: no 'struct Config {' in $header" >&2; exit 1; }
  sed -i "s/^struct Config {\$/&\n  bool BenchOption$1 = false;/" "$src/$header"
}

release=(-DCMAKE_BUILD_TYPE=Release)
if [ "$make_too" = 1 ]; then
  mk=$work/make
  cmake -S "$src" -B "$mk" -G "Unix Makefiles" -DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER= \
    "${release[@]}" >/dev/null
  measure "make: clean build, no ccache" "$work/make-clean.log" cmake --build "$mk" -j "$jobs"
  touch "$src/$cpp"
  measure "make: touch $(basename "$cpp")" "$work/make-touch-cpp.log" cmake --build "$mk" -j "$jobs"
  touch "$src/$header"
  measure "make: touch $(basename "$header")" "$work/make-touch-h.log" cmake --build "$mk" -j "$jobs"
  measure "make: nothing to do" "$work/make-noop.log" cmake --build "$mk" -j "$jobs"
fi

nj=$work/ninja
(cd "$src" && CMAKE_GENERATOR=Ninja scripts/configure "$nj" "${release[@]}")
measure "ninja+ccache: clean build, cold cache" "$work/ninja-cold.log" cmake --build "$nj" -j "$jobs"
rm -rf "$nj"
(cd "$src" && CMAKE_GENERATOR=Ninja scripts/configure "$nj" "${release[@]}")
measure "ninja+ccache: clean build, warm cache" "$work/ninja-warm.log" cmake --build "$nj" -j "$jobs"
measure "ninja: nothing to do" "$work/ninja-noop.log" cmake --build "$nj" -j "$jobs"

touch "$src/$cpp"
measure "ninja+ccache: touch $(basename "$cpp")" "$work/ninja-touch-cpp.log" cmake --build "$nj" -j "$jobs"
edit_cpp 1
measure "ninja+ccache: edit $(basename "$cpp")" "$work/ninja-edit-cpp.log" cmake --build "$nj" -j "$jobs"

touch "$src/$header"
measure "ninja+ccache: touch $(basename "$header")" "$work/ninja-touch-h.log" cmake --build "$nj" -j "$jobs"
# A dry run cannot count what an edit recompiles: the globbed source lists
# make Ninja re-run CMake first. The new member's objects compile for real.
add_member 1
measure "ninja+ccache: new Config member" "$work/ninja-member.log" cmake --build "$nj" -j "$jobs"

echo "# ccache of this run ($CCACHE_DIR):"
ccache --show-stats | sed 's/^/#   /'
echo "# logs in $work"
