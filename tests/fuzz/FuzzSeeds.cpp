// Writes every target's seeds, made by the fixture writers, into
// <folder>/<target>/seed-<n>: the starting corpus of a fuzzing run.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzTarget.h"

// The slot seeds come from a game with its fonts: fontconfig keeps what it
// parsed for the life of the process, which LeakSanitizer reads from this list.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    for (const FuzzTarget& target : FuzzTargets()) {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / target.name;
        std::filesystem::create_directories(folder);
        int n = 0;
        for (const std::vector<BYTE>& seed : target.seeds())
            std::ofstream(folder / ("seed-" + std::to_string(n++)), std::ios::binary)
                .write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
    }
    return 0;
}
