# bash completion for pelkova.

_pelkova() {
    # What may stand first on the command line; a new verb is added here.
    local first_words='show export import diff report --help --version /CONTROL=E /CONTROL=C'

    # The word under the cursor comes from the line itself: COMP_WORDS
    # splits /CONTROL=E at its "=".
    local line=${COMP_LINE:0:COMP_POINT}
    local cur=${line##*[[:blank:]]}
    local -a before
    read -ra before <<<"${line%"$cur"}"
    COMPREPLY=()
    # After a verb: its options, or the files.
    if ((${#before[@]} > 1)); then
        case ${before[1]} in
            show | export | import | diff | report)
                if [[ $cur == -* ]]; then
                    local -A options=([show]='--help --quiet' [export]='--output --csv --help --quiet'
                        [import]='--output --base --help --quiet' [diff]='--json --help --quiet'
                        [report]='--output --plain --help --quiet')
                    mapfile -t COMPREPLY < <(compgen -W "${options[${before[1]}]}" -- "$cur")
                else
                    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
                fi
                ;;
        esac
        return 0
    fi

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
