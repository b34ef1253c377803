#compdef lumora
# Zsh completion for lumora run on its own (without the host CLI).
#   fpath=(/path/to/scripts/completion $fpath); autoload -Uz compinit; compinit
# or simply: source scripts/completion/lumora.zsh (after compinit).
# Completes command names, and topic names after the name option of the
# commands that show, change or delete one topic.

_lumora() {
  # Candidates are names from the instance: with the user's own options
  # (GLOB_SUBST, SH_WORD_SPLIT) they could be globbed or split again, so the
  # function runs with zsh's defaults, and compadd quotes what it inserts.
  emulate -L zsh
  local -a candidates
  if (( CURRENT == 2 )); then
    candidates=(${(f)"$(${words[1]} --generate-bash-completion 2>/dev/null)"})
  else
    # Quoted so that an empty word being completed is still passed on: the
    # plugin takes the last word as the prefix to complete.
    candidates=(${=$("${(@)words[1,CURRENT]}" --generate-bash-completion 2>/dev/null)})
  fi
  compadd -- "${candidates[@]}"
}

if [[ "${funcstack[1]}" == "_lumora" ]]; then
  _lumora "$@"
else
  compdef _lumora lumora
fi
