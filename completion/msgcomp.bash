# bash completion for msgcomp: the message source (*.HLP) first, the message
# file (*.MSG) second. msgcomp takes DOS names, in which "/" starts an
# option, so the names offered are those of the current folder, matched
# case-insensitively as msgcomp matches them.

_msgcomp_names() {
    local extension=$1 typed=${2^^} file
    for file in *; do
        [[ -f $file && ${file^^} == "$typed"*".$extension" ]] && COMPREPLY+=("$file")
    done
    # Quotes a name with blanks; only a completion in progress can ask for it.
    compopt -o filenames 2>/dev/null
    return 0
}

_msgcomp() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    case $COMP_CWORD in
        1)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W '--help -h' -- "$cur"))
            else
                _msgcomp_names HLP "$cur"
            fi
            ;;
        2) [[ ${COMP_WORDS[1]} == -* ]] || _msgcomp_names MSG "$cur" ;;
    esac
    return 0
}
complete -F _msgcomp msgcomp
