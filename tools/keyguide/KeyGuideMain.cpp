// Prints the default key table of the README's user guide: key-guide > table.md
#include <cstdio>

#include "tools/keyguide/KeyGuide.h"

int main()
{
    const std::string table = DefaultKeyGuideTable();
    if (table.empty()) {
        std::fprintf(stderr, "key-guide: the default key assignments could not be made\n");
        return 1;
    }
    std::fputs(table.c_str(), stdout);
    return 0;
}
