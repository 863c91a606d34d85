#!/bin/sh
# Runs every fuzz program of a fuzzing build (tools/fuzz-build.sh) once over its
# seeds and the crash inputs kept in tests/fuzz/crashes/<target>/, so that the
# fuzzing build keeps building and its programs keep starting.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-fuzz}
bin=$out/build/tests/fuzz
rm -rf "$out/seeds"
"$bin/fuzz_seeds" "$out/seeds"
count=0
for program in "$bin"/fuzz_*; do
    target=${program##*/fuzz_}
    [ "$target" != seeds ] || continue
    inputs="$out/seeds/$target"
    [ -d "$root/tests/fuzz/crashes/$target" ] && inputs="$inputs $root/tests/fuzz/crashes/$target"
    # shellcheck disable=SC2086
    "$program" -runs=0 $inputs > "$out/replay-$target.log" 2>&1 || {
        cat "$out/replay-$target.log" >&2
        echo "fuzz_$target failed on its seeds or kept crash inputs" >&2
        exit 1
    }
    count=$((count + 1))
done
[ "$count" -gt 0 ] || { echo "no fuzz program in $bin" >&2; exit 1; }
echo "fuzz replay: $count targets over their seeds and kept crash inputs"
