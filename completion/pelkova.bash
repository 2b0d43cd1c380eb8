# bash completion for pelkova.

_pelkova() {
    # What may stand first on the command line; a new verb is added here.
    local first_words='--help --version /CONTROL=E /CONTROL=C'

    # The word under the cursor comes from the line itself: COMP_WORDS
    # splits /CONTROL=E at its "=".
    local line=${COMP_LINE:0:COMP_POINT}
    local cur=${line##*[[:blank:]]}
    local -a before
    read -ra before <<<"${line%"$cur"}"
    COMPREPLY=()
    ((${#before[@]} == 1)) || return 0

    # The control option may be typed in either case.
    local typed=$cur
    [[ $cur == /* ]] && typed=${cur^^}
    # Readline replaces only what follows the last word-break character
    # ("=" by default), so each reply drops what comes before it.
    local kept=${cur##*[$COMP_WORDBREAKS]}
    local replaced=$((${#cur} - ${#kept}))
    local word
    for word in $first_words; do
        [[ $word == "$typed"* ]] && COMPREPLY+=("${word:replaced}")
    done
    return 0
}
complete -F _pelkova pelkova
