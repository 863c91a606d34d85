#pragma once
// The user guide's table of the default keys and game-pad controls, made from
// the default key assignments and the action names the key page shows.

#include <string>

// A Markdown table in UTF-8: one row per action with a default key, in the
// order of the action bits; an empty string when the defaults cannot be made.
std::string DefaultKeyGuideTable();
