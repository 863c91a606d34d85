#!/bin/sh
# Builds the fuzz targets with clang's libFuzzer, ASan and UBSan into <folder>
# (build-fuzz by default): <folder>/build/tests/fuzz/fuzz_<target> and fuzz_seeds.
# clang refuses -fexec-charset=CP932, so it compiles a copy of the sources in
# which the texts' CP932 bytes are written as escapes (tools/escape-cp932.py);
# the texts of the game's string table are checked to come out as GCC makes them.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-fuzz}
"$root/tools/install-deps.sh"
"$root/tools/install-deps.sh" "$root/tools/fuzz-packages.txt"
python3 "$root/tools/escape-cp932.py" "$root" "$out/src"

texts() {  # the texts (three bytes or more, no control bytes) of an object's read-only data, sorted
    for section in $(objdump -h "$1" | awk '$2 ~ /^\.rodata/ { print $2 }'); do
        objcopy -O binary --only-section="$section" "$1" "$1.bin"
        tr '\000' '\n' < "$1.bin"
    done | LC_ALL=C awk 'length($0) >= 3 && $0 !~ /[\001-\037]/' | LC_ALL=C sort -u
}
mkdir -p "$out/check"
g++ -std=c++20 -O2 -I"$root" -finput-charset=UTF-8 -fexec-charset=CP932 -c "$root/Common/GameConstString.cpp" -o "$out/check/gcc.o"
clang++ -std=c++20 -O2 -I"$out/src" -Wno-invalid-source-encoding -c "$out/src/Common/GameConstString.cpp" -o "$out/check/clang.o"
texts "$out/check/gcc.o" > "$out/check/gcc.txt"
texts "$out/check/clang.o" > "$out/check/clang.txt"
cmp -s "$out/check/gcc.txt" "$out/check/clang.txt" || { echo "escaped texts differ from GCC's" >&2; exit 1; }

CC=clang CXX=clang++ cmake -S "$out/src" -B "$out/build" -G Ninja -DHOSHIZUE_FUZZ=ON -DHOSHIZUE_ESCAPED_SOURCES=ON \
    -DHOSHIZUE_SANITIZE=ON -DHOSHIZUE_BENCH=OFF $HOSHIZUE_FUZZ_CMAKE_FLAGS
targets=$(sed -n 's/^build tests\/fuzz\/\(fuzz_[A-Za-z0-9_]*\): .*/\1/p' "$out/build/build.ninja" | tr '\n' ' ')
cmake --build "$out/build" -j "${JOBS:-6}" --target $targets
