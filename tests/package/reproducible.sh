#!/bin/sh
# reproducible.sh SOURCE PACKAGES SCRATCH [CMAKE_ARGUMENT...]: builds the packages a second
# time, as `make package` does (tools/make-packages), from a copy of SOURCE's files at another
# path (SCRATCH/elsewhere/ruxintro-copy), later, in another time zone and locale, under a
# umask that leaves the copy readable by its owner alone, and compares them byte for byte
# with the packages in PACKAGES, those of the first build. On a difference it shows
# diffoscope's account of it, where diffoscope is installed.
set -eu
if [ $# -lt 3 ]; then
    echo "usage: reproducible.sh SOURCE PACKAGES SCRATCH [CMAKE_ARGUMENT...]" >&2
    exit 2
fi
source=$(realpath "$1") packages=$(realpath "$2") scratch=$3
shift 3
rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(realpath "$scratch")
copy=$scratch/elsewhere/ruxintro-copy

# The copy holds what a clone of SOURCE with its changes holds: the tracked files as they
# are now, less the deleted ones, and the new ones git does not ignore. It has no history,
# so the time of SOURCE's last commit is handed over.
git -C "$source" ls-files -co --exclude-standard >"$scratch/files"
git -C "$source" ls-files -d >"$scratch/deleted"
(
    umask 077
    mkdir -p "$copy"
    cd "$source"
    grep -vxF -f "$scratch/deleted" "$scratch/files" | tr '\n' '\0' |
        xargs -0 cp -P --parents -t "$copy"
)
SOURCE_DATE_EPOCH=$(git -C "$source" log -1 --format=%ct)
export SOURCE_DATE_EPOCH
(
    umask 077
    cd "$copy"
    TZ=Pacific/Chatham LC_ALL=C.UTF-8 ./tools/make-packages . "$scratch/build" \
        "$scratch/packages" "$@" >"$scratch/build.log" 2>&1
) || {
    tail -n 40 "$scratch/build.log"
    echo "reproducible.sh: the second build failed (its log: $scratch/build.log)"
    exit 1
}

status=0
first=$(cd "$packages" && ls -1 ./*.deb)
second=$(cd "$scratch/packages" && ls -1 ./*.deb)
if [ "$first" != "$second" ]; then
    echo "reproducible.sh: the builds made other packages:"
    echo "first: $first"
    echo "second: $second"
    exit 1
fi
for deb in $first; do
    name=$(basename "$deb")
    if cmp -s "$packages/$name" "$scratch/packages/$name"; then
        echo "same bytes: $name ($(wc -c <"$packages/$name") bytes)"
        continue
    fi
    status=1
    echo "reproducible.sh: $name differs between $packages and $scratch/packages"
    if command -v diffoscope >/dev/null; then
        diffoscope --text - "$packages/$name" "$scratch/packages/$name" | head -n 200 || true
    fi
done
[ $status -eq 0 ] && rm -rf "$scratch"
exit $status
