#!/bin/sh
# The Windows installer under Wine, on the virtual display of wine-run.sh
# --display --session (a new prefix, ended afterwards), as a user installs,
# reinstalls, upgrades and removes it:
#
#   installer_test.sh MSI NEWER_MSI BIN SOURCE BUILD RENDER FINDER VERSION NEWER_VERSION \
#                     HOMEPAGE UPGRADE_CODE
#
# MSI is the build's package of VERSION, NEWER_MSI the same files as
# NEWER_VERSION; BIN holds the Windows programs, SOURCE is the source tree,
# BUILD the build folder (the texts of the package); RENDER is kalto-render,
# FINDER saver_capture_frames; HOMEPAGE the help link, UPGRADE_CODE the
# package's.
#   - msiexec /i MSI /qn: every file in its place, the same bytes as
#     built; the Start-menu shortcut to the host; one "Apps & features"
#     entry with its name, publisher, version, icon and help link; the
#     installed host runs, and the installed saver shows exact frames;
#   - MSI again: still installed, once; NEWER_MSI: one entry, the newer;
#     MSI then: refused, the newer stays;
#   - msiexec /x: nothing of ours is left, in files or the registry, but
#     the saver's own settings (HKCU\Software\Ostrel).
set -eu
[ $# -eq 11 ] || { echo "usage: $0 MSI NEWER_MSI BIN SOURCE BUILD RENDER FINDER VERSION NEWER_VERSION HOMEPAGE UPGRADE_CODE" >&2; exit 2; }
msi=$1 newer_msi=$2 bin=$3 source=$4 build=$5 render=$6 finder=$7 version=$8 newer_version=$9
homepage=${10} upgrade_code=${11}

work=$HOME/installer-test
mkdir -p "$work"
. "$source/tests/windows-saver/saver_frames.sh"

drive=$WINEPREFIX/drive_c
# A 32-bit package's Program Files.
program_files="$drive/Program Files"
[ -d "$drive/Program Files (x86)" ] && program_files="$drive/Program Files (x86)"
folder="$program_files/Ostrel"
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# msiexec ARGUMENT...: Windows Installer's exit status in $status.
msiexec() {
    status=0
    wine msiexec "$@" /qn || status=$?
}

# registry KEY: every key and value below KEY, as reg lists them, in the
# package's 32-bit view.
registry() { wine reg query "$1" /s /reg:32 2>/dev/null | tr -d '\r' || true; }

# entries: the uninstall entries named Ostrel, one "KEY VERSION" line each.
entries() {
    registry "$uninstall" | awk '
        /^HKEY_/ { key = $0; name = ""; next }
        $1 == "DisplayName" { name = $3 }
        $1 == "DisplayVersion" && name == "Ostrel" { print key, $3 }'
}

# value KEY NAME: the data of value NAME of KEY.
value() {
    wine reg query "$1" /v "$2" /reg:32 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}

# The GUID as Windows Installer writes it into its keys' names.
packed() {
    g=$(echo "$1" | tr -d '{}-')
    printf '%s%s%s%s' "$(echo "$g" | cut -c1-8 | rev)" "$(echo "$g" | cut -c9-12 | rev)" \
        "$(echo "$g" | cut -c13-16 | rev)" "$(echo "$g" | cut -c17-32 | sed 's/\(.\)\(.\)/\2\1/g')"
}

shortcut() {
    find "$drive/ProgramData/Microsoft/Windows/Start Menu" "$drive/users" \
        -path '*Start Menu/Programs/Ostrel.lnk' 2>/dev/null
}

# installed VERSION: every file, the shortcut and the one entry of VERSION.
installed() {
    for pair in "ostrel_win32_host.exe|$bin/ostrel_win32_host.exe" \
                "Ostrel.Kalto|$bin/Ostrel.Kalto" "README.txt|$build/windows/README.txt" \
                "LICENSE.txt|$build/windows/LICENSE.txt" \
                "include/ostrel/SceneAbi.h|$source/include/ostrel/SceneAbi.h" \
                "include/ostrel/Scene.h|$source/include/ostrel/Scene.h" \
                "include/ostrel/WindowsTypes.h|$source/include/ostrel/WindowsTypes.h" \
                "include/ostrel/Version.h|$source/include/ostrel/Version.h"; do
        cmp -s "$folder/${pair%%|*}" "${pair#*|}" || fail "$1: no ${pair%%|*} as built in $folder"
    done
    cmp -s "$drive/windows/Ostrel.scr" "$bin/Ostrel.scr" || fail "$1: no Ostrel.scr as built in C:\\windows"
    lnk=$(shortcut)
    [ -n "$lnk" ] || fail "$1: no Start-menu shortcut Ostrel.lnk"
    [ -z "$lnk" ] || tr -d '\000' <"$lnk" | grep -q 'Ostrel\\ostrel_win32_host.exe' ||
        fail "$1: the shortcut does not lead to the host"
    list=$(entries)
    echo "$1: uninstall entries: $list"
    [ "$(echo "$list" | grep -c .)" -eq 1 ] || fail "$1: not one uninstall entry"
    key=${list% *}
    [ "${list##* }" = "$1" ] || fail "$1: the entry's version is ${list##* }"
    [ "$(value "$key" Publisher)" = "The Ostrel developers" ] || fail "$1: no publisher"
    [ "$(value "$key" HelpLink)" = "$homepage" ] || fail "$1: the help link is not $homepage"
    product=${key##*\\}
    icon=$(value "HKCR\\Installer\\Products\\$(packed "$product")" ProductIcon)
    icon_file="$drive/$(echo "${icon#C:\\}" | tr '\\' /)"
    cmp -s "$icon_file" "$source/hosts/win32/Ostrel.ico" || fail "$1: the entry's icon is not Ostrel's: $icon"
}

msiexec /i "$(windows_path "$msi")"
[ $status -eq 0 ] || fail "msiexec /i ended with $status"
installed "$version"
wine "$(windows_path "$folder/ostrel_win32_host.exe")" --frames 35 ||
    fail "the installed host did not run"
start_full_screen 'C:\windows\Ostrel.scr' ""
advancing "" 0 0 1024 768 $full_rect || fail "the installed saver's /s does not advance"
xdotool key space
ended $saver_pid "a key"

msiexec /i "$(windows_path "$msi")"
[ $status -eq 0 ] || fail "msiexec /i of the same version again ended with $status"
installed "$version"
msiexec /i "$(windows_path "$newer_msi")"
[ $status -eq 0 ] || fail "msiexec /i of $newer_version ended with $status"
installed "$newer_version"
msiexec /i "$(windows_path "$msi")"
[ $status -ne 0 ] || fail "$version was installed over $newer_version"
installed "$newer_version"

# What is ours, found while it is there: the searches below can find it.
ours() { registry "$1" | grep -i -e ostrel -e "$(packed "$upgrade_code")"; }
ours HKLM | grep -q "$(packed "$upgrade_code")" ||
    fail "the registry search finds no upgrade code of ours while installed"
# The saver's own settings are the user's, and stay.
wine reg add 'HKCU\Software\Ostrel' /v Drift /t REG_SZ /d up /f >/dev/null
msiexec /x "$(windows_path "$newer_msi")"
[ $status -eq 0 ] || fail "msiexec /x ended with $status"
left=$(find "$drive" -iname '*ostrel*' | grep -v '/users/[^/]*/Temp/' || true)
[ -z "$left" ] || fail "files left: $left"
for root in HKLM HKCU; do
    ours "$root" | grep -v -x -e 'HKEY_CURRENT_USER\\Software\\Ostrel' -e ' *Drift *REG_SZ *up' >"$work/left" || true
    [ ! -s "$work/left" ] || fail "left in $root: $(cat "$work/left")"
done
[ "$(value 'HKCU\Software\Ostrel' Drift)" = up ] || fail "the saver's settings went too"

[ $failures -eq 0 ] && echo "installer_test: installed, reinstalled, upgraded and removed"
exit $failures
