# bash completion for kalto-render and kalto-view: their options, file
# names after the options that take files, key names inside a key script.
# Installed under each program's name, where bash-completion loads it from
# when the program is first completed.

# Completes the key names of the script being typed in $cur: after a "," or
# "+", or at the start; never in a frame number (after "@").
_kalto_key_names()
{
    local keys=$1 token=${cur##*[,+]}
    local typed=${cur%"$token"}
    [[ $token == *@* ]] && return
    COMPREPLY=($(compgen -P "$typed" -W "$keys" -- "$token"))
    compopt -o nospace
}

_kalto_render()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --gif | --webp | --raw)
            _filedir
            return
            ;;
        --png)
            _filedir -d
            return
            ;;
        --module)
            _filedir so
            return
            ;;
        --keys)
            _kalto_key_names "enter up down left right"
            return
            ;;
        --frames | --fps | --webp-quality | --webp-effort | --threads)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--frames --fps --keys --gif --webp --webp-quality
            --webp-effort --png --raw --module --threads --force --quiet --help -h --version' -- "$cur"))
    fi
}
complete -F _kalto_render kalto-render

_kalto_view()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --module)
            _filedir so
            return
            ;;
        --save-folder)
            _filedir -d
            return
            ;;
        --aspect)
            COMPREPLY=($(compgen -W '16:10 4:3' -- "$cur"))
            return
            ;;
        --pan)
            _kalto_key_names "up down left right"
            return
            ;;
        --renderer)
            COMPREPLY=($(compgen -W 'software gpu auto' -- "$cur"))
            return
            ;;
        --scale | --rate | --frames | --window-id | --reseed | --display)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--scale --aspect --rate --frames --paused --fps --no-fps
            --renderer --display --module --help -h --version --window --window-id --root
            --reseed --pan --save-folder' -- "$cur"))
    fi
}
complete -F _kalto_view kalto-view

# ex: filetype=sh
