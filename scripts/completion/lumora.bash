# Bash completion for lumora run on its own (without the host CLI).
#   source scripts/completion/lumora.bash
# Completes command names, and topic names after the name option of the
# commands that show, change or delete one topic. Candidates come from the
# plugin itself, so it must be able to reach the instance it was set up for.

_lumora_complete() {
  local cur="${COMP_WORDS[COMP_CWORD]}"
  local candidates
  if [[ ${COMP_CWORD} -eq 1 ]]; then
    candidates=$("${COMP_WORDS[0]}" --generate-bash-completion 2>/dev/null)
  else
    # The words up to and including the unfinished one (possibly empty): the
    # plugin takes the last word as the prefix to complete.
    candidates=$("${COMP_WORDS[@]:0:COMP_CWORD+1}" --generate-bash-completion 2>/dev/null)
  fi
  # Candidates are names from the instance, so they are data only: split at
  # blanks and nothing else (compgen -W would expand each one again, and an
  # unquoted $(...) would glob), matched as plain text, and put on the line
  # quoted so that Enter cannot run what a name holds.
  local -a words=()
  local IFS=$' \t\n' word quoted
  read -r -d '' -a words <<<"${candidates}" || true
  COMPREPLY=()
  for word in "${words[@]}"; do
    [[ "${word}" == "${cur}"* ]] || continue
    printf -v quoted '%q' "${word}"
    COMPREPLY+=("${quoted}")
  done
}

complete -o default -F _lumora_complete lumora
