#!/usr/bin/env bash
# Runs a manual-page checker over each page and fails when it says anything.
#   lint_manpages.sh CHECKER [ARGS...] -- PAGE...
set -uo pipefail
checker=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do checker+=("$1"); shift; done
shift
[ ${#checker[@]} -gt 0 ] && [ $# -gt 0 ] || { echo "usage: $0 CHECKER [ARGS...] -- PAGE..." >&2; exit 2; }
failed=0
for page in "$@"; do
  [ -s "$page" ] || { echo "$page: missing or empty (build the lumora-manpages target)"; failed=1; continue; }
  output=$("${checker[@]}" "$page" 2>&1)
  status=$?
  if [ $status -ne 0 ] || [ -n "$output" ]; then
    echo "$page: ${checker[0]##*/} exited $status:"
    printf '%s\n' "$output"
    failed=1
  fi
done
exit $failed
