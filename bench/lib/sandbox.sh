# shellcheck shell=bash disable=SC2034
# (the variables set here are read by the sourcing script)
# Sourced by the benchmarks that run against lumora-sandbox (after
# `set -euo pipefail`):
#
#   source "$here/lib/sandbox.sh"
#   bench_binaries "${1:-$here/../build}"       # sets build, lumora, sandbox
#   start_sandbox --seed empty --topics 10000   # sets work, pid, url
#
# The sandbox listens on a free loopback port of its own choosing and prints
# its base URL on its first line; the scratch directory and the sandbox go
# when the script exits.

# The built lumora and lumora-sandbox in BUILD_DIR; exits 2 when one is missing.
bench_binaries() {
  build="$(cd "$1" && pwd)"
  lumora="$build/lumora"
  sandbox="$build/sandbox/lumora-sandbox"
  for bin in "$lumora" "$sandbox"; do
    [[ -x "$bin" ]] || { echo "no $bin (build the lumora and lumora-sandbox targets first)" >&2; exit 2; }
  done
}

# Starts "$sandbox" with the given flags in a fresh scratch directory $work
# and waits for its base URL ($url); exits 1 if the sandbox ends first.
start_sandbox() {
  work="$(mktemp -d)"
  pid=""
  trap 'if [[ -n "$pid" ]]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
  "$sandbox" "$@" >"$work/url" &
  pid=$!
  while [[ ! -s "$work/url" ]]; do
    kill -0 "$pid" 2>/dev/null || { echo "lumora-sandbox $* ended before printing its URL" >&2; exit 1; }
    sleep 0.01
  done
  url="$(head -1 "$work/url")"
}
