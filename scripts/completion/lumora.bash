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
  local IFS=$' \t\n'
  COMPREPLY=($(compgen -W "${candidates}" -- "${cur}"))
}

complete -o default -F _lumora_complete lumora
