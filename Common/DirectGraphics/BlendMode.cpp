/*
 * Maps a blend mode number to its name through a table indexed by the enum's values, so table and
 * enum must keep the same order.
 */
#include "Common/DirectGraphics/BlendMode.h"

namespace {

constexpr const char* kBlendModeNames[BLENDMODE_COUNT] = {
    "Normal",     "Add",      "Multiply",   "Screen",     "SignedAdd",   "Copy",     "dissolve",
    "Subtract",   "Overlay",  "HardLight",  "SoftLight",  "VividLight",  "LinearLight", "PinLight",
    "ColorDodge", "ColorBurn", "Darken",    "Lighten",    "Difference",  "Exclusion", nullptr,
};

}  // namespace

const char* BlendModeName(const UINT mode)
{
    return mode < BLENDMODE_COUNT ? kBlendModeNames[mode] : "unknown";
}
