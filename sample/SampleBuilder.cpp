// Builds the sample installation: sample-builder <sample folder> <installation folder>.
#include <cstdio>

#include "sample/SampleInstallation.h"

// Exits with 2 for wrong arguments and 1 for a failed build; argc counts the program name, and an
// empty string from the build means success.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <sample folder> <installation folder>\n", argv[0]);
        return 2;
    }
    const std::string failure = BuildSampleInstallation(argv[1], argv[2]);
    if (!failure.empty()) {
        std::fprintf(stderr, "sample-builder: %s\n", failure.c_str());
        return 1;
    }
    return 0;
}
