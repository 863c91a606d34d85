// Game paths to host paths and back: the only place that converts them.
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <iconv.h>
#include <sys/stat.h>

#include "Platform/Kernel/HostPath.h"

namespace {

constexpr std::string_view Utf8Replacement = "\xEF\xBF\xBD";

// A sequence that does not convert becomes `replacement`, one byte at a time.
std::string Convert(const char* to, const char* from, std::string_view text, std::string_view replacement)
{
    const iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::string(text);
    std::string result;
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    while (inLeft > 0) {
        char buffer[256];
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t converted = iconv(converter, &in, &inLeft, &out, &outLeft);
        result.append(buffer, out);
        if (converted == static_cast<size_t>(-1) && errno != E2BIG) {
            result += replacement;
            ++in;
            --inLeft;
        }
    }
    iconv_close(converter);
    return result;
}

char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The entry of `folder` (a prefix ending in '/' or empty for the current
// folder) that `name` names: the name itself when it exists, else the first
// entry (in byte order) equal to it ignoring case. `found` tells whether any exists.
std::string ResolveComponent(const std::string& folder, const std::string& name, bool& found)
{
    struct stat status {};
    found = lstat((folder + name).c_str(), &status) == 0;
    if (found)
        return name;
    DIR* const directory = opendir(folder.empty() ? "." : folder.c_str());
    if (!directory)
        return name;
    std::string match;
    while (const dirent* const entry = readdir(directory)) {
        const std::string_view entryName = entry->d_name;
        if (HostPathsMatch(entryName, name) && (!found || entryName < match)) {
            match = entryName;
            found = true;
        }
    }
    closedir(directory);
    return found ? match : name;
}

}  // namespace

bool HostPathsMatch(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

std::string HostPathFromGamePath(const char* gamePath)
{
    if (!gamePath || !*gamePath)
        return {};
    // Decode first: a trail byte of a double-byte character can be 0x5C.
    std::string text = Convert("UTF-8", "CP932", gamePath, Utf8Replacement);
    std::replace(text.begin(), text.end(), '\\', '/');

    std::string host = text.front() == '/' ? "/" : "";
    bool exists = true;  // whether `host` names an existing entry, so that a lookup can succeed
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('/', start), text.size());
        std::string component = text.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".")
            continue;
        if (!host.empty() && host.back() != '/')
            host += '/';
        if (exists)
            component = ResolveComponent(host, component, exists);
        host += component;
    }
    return host.empty() ? "." : host;
}

std::string ShownPathFromGamePath(const char* gamePath)
{
    return Convert("CP932", "UTF-8", HostPathFromGamePath(gamePath), "?");
}

std::string GamePathFromHostPath(const std::string& hostPath)
{
    std::string text = hostPath;
    std::replace(text.begin(), text.end(), '/', '\\');
    return Convert("CP932", "UTF-8", text, "?");
}
