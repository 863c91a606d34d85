#pragma once
// Conversion between the game's paths (CP932, backslashes) and host paths
// (UTF-8, slashes). Components that do not exist with the exact case are looked
// up case-insensitively, as the game's data names ignore case.

#include <string>
#include <string_view>

// Host path for a game path; existing components are matched ignoring ASCII case.
std::string HostPathFromGamePath(const char* gamePath);

// A game path as the host spells it, kept in the game's code page: for the texts
// that show a path to a person (message boxes) or write it to the log.
std::string ShownPathFromGamePath(const char* gamePath);

// Game path for a host path (used for the module path and for tests).
std::string GamePathFromHostPath(const std::string& hostPath);

// Whether two host names or paths are equal ignoring ASCII case.
bool HostPathsMatch(std::string_view a, std::string_view b);
