#!/bin/sh
# The Windows zip, made by cpack from the build as scripts/package.sh makes
# it: exactly the module, the screen saver, the Win32 host, the headers a
# Windows host uses, the licence and the text on using them, in one
# folder, as built; the texts with Windows' CR LF line ends, the README
# saying what each file is for; unpacked, the host runs the module from
# beside itself under Wine.
#   windows_zip.sh BUILD_DIR SOURCE_DIR SCRATCH_DIR VERSION
set -eu
build=$(cd "$1" && pwd) source_dir=$(cd "$2" && pwd) scratch=$3 version=$4
failures=0
fail() { echo "windows_zip: $*" >&2; failures=$((failures + 1)); }

rm -rf "$scratch"
mkdir -p "$scratch/unpacked"
cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" ||
    { cat "$scratch/cpack.log"; exit 1; }
folder=ostrel-$version-win32
zip=$scratch/$folder.zip
[ -f "$zip" ] || { fail "no $zip"; ls "$scratch" >&2; exit 1; }

(cd "$scratch/unpacked" && cmake -E tar xf "$zip")
(cd "$scratch/unpacked" && find . -type f | sed 's|^\./||' | sort) >"$scratch/contents"
cat >"$scratch/expected" <<LIST
$folder/LICENSE
$folder/Ostrel.Kalto
$folder/Ostrel.scr
$folder/README.txt
$folder/include/ostrel/Scene.h
$folder/include/ostrel/SceneAbi.h
$folder/include/ostrel/Version.h
$folder/include/ostrel/WindowsTypes.h
$folder/ostrel_win32_host.exe
LIST
diff "$scratch/expected" "$scratch/contents" >&2 || fail "the zip does not hold exactly these files"

unpacked=$scratch/unpacked/$folder
for header in Scene.h SceneAbi.h Version.h WindowsTypes.h; do
    cmp -s "$source_dir/include/ostrel/$header" "$unpacked/include/ostrel/$header" || fail "$header differs"
done
for file in Ostrel.Kalto Ostrel.scr ostrel_win32_host.exe; do
    cmp -s "$build/windows/bin/$file" "$unpacked/$file" || fail "$file is not the built one"
done
for text in README.txt LICENSE; do
    lf_only=$(tr -d '\r' <"$unpacked/$text" | wc -l)
    crlf=$(grep -c "$(printf '\r')\$" "$unpacked/$text" || true)
    [ "$lf_only" -gt 0 ] && [ "$crlf" -eq "$lf_only" ] ||
        fail "$text: $crlf of its $lf_only lines end with CR LF"
done
tr -d '\r' <"$unpacked/LICENSE" | cmp -s - "$source_dir/LICENSE" || fail "LICENSE is not the project's"
for file in Ostrel.Kalto Ostrel.scr ostrel_win32_host.exe include/ostrel/ LICENSE; do
    grep -qF "$file " "$unpacked/README.txt" || fail "README.txt does not say what $file is for"
done

sh "$source_dir/tests/windows/wine-run.sh" --display "$unpacked/ostrel_win32_host.exe" --frames 70 ||
    fail "the host from the zip did not run the module"

[ $failures -eq 0 ] && echo "windows_zip: $zip is whole and runs"
exit $failures
