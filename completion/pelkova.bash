# bash completion for pelkova.

_pelkova() {
    # What may stand first on the command line; a new verb is added here.
    local first_words='read program verify show export import diff check report ports fleet --help --version /CONTROL=E /CONTROL=C'

    # The word under the cursor comes from the line itself: COMP_WORDS
    # splits /CONTROL=E at its "=".
    local line=${COMP_LINE:0:COMP_POINT}
    local cur=${line##*[[:blank:]]}
    local -a before
    read -ra before <<<"${line%"$cur"}"
    COMPREPLY=()
    # After a verb: its options, the serial ports after --port, or the files.
    if ((${#before[@]} > 1)); then
        local link='--port --trace'
        local -A options=([read]="--output $link --help --quiet"
            [program]="--yes --all-blocks --no-verify --no-backup $link --help --quiet"
            [verify]="--json $link --help --quiet" [show]='--help --quiet'
            [export]='--output --csv --help --quiet' [import]='--output --base --help --quiet'
            [diff]="--json $link --help --quiet" [check]='--strict --json --help --quiet'
            [report]='--output --plain --help --quiet'
            [ports]='--json --help --quiet' [fleet]='--template --port --log --trace --help --quiet')
        [[ -v options[${before[1]}] ]] || return 0
        if [[ ${before[-1]} == --port ]]; then
            local -a ports=(COM1 COM2 COM3 COM4)
            local device
            for device in /dev/ttyUSB* /dev/ttyACM* /dev/serial/by-id/*; do
                [[ -e $device ]] && ports+=("$device")
            done
            mapfile -t COMPREPLY < <(compgen -W "${ports[*]}" -- "$cur")
        elif [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "${options[${before[1]}]}" -- "$cur")
        elif [[ ${before[1]} != ports ]]; then
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            # diff reads the radio for a side named so.
            [[ ${before[1]} == diff && radio == "$cur"* ]] && COMPREPLY+=(radio)
        fi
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
