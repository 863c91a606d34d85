// Faces chosen by fontconfig, the standard Japanese faces and the dialogs'
// face mapped to the IPA faces of Debian.
#include <fontconfig/fontconfig.h>

#include <array>
#include <memory>

#include "Platform/Gdi/FontEngine.h"
#include "Platform/Text/Text.h"

namespace {

struct StandardFace {
    const char* name;  // CP932
    const char* family;
};

constexpr std::array<StandardFace, 5> kStandardFaces{{
    {"ＭＳ ゴシック", "IPAGothic"},
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"ＭＳ 明朝", "IPAMincho"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},
    // Its kana are proportional, as the dialog templates were laid out for.
    {"MS UI Gothic", "IPAPGothic"},
}};

// On the Windows weight scale, where normal is 400 and bold 700. fontconfig counts differently
// (regular 80, bold 200), so this is compared only with the asked weight, never with a weight read
// from a pattern.
constexpr int kDemiBold = 600;

struct PatternReleaser {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternReleaser>;

// The pointer lives only as long as the string it came from.
const FcChar8* Bytes(const std::string& text)
{
    return reinterpret_cast<const FcChar8*>(text.c_str());
}

// The asked name among the face's families (ignoring case), else the first.
std::string ChosenFamily(FcPattern* match, const std::string& asked)
{
    std::string first;
    FcChar8* family = nullptr;
    // The strings belong to the pattern, so each result is copied out. An empty asked name matches
    // nothing and gives the first family; a face without families gives an empty string.
    for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &family) == FcResultMatch; ++n) {
        if (n == 0)
            first = reinterpret_cast<const char*>(family);
        if (!asked.empty() && FcStrCmpIgnoreCase(family, Bytes(asked)) == 0)
            return reinterpret_cast<const char*>(family);
    }
    return first;
}

}  // namespace

std::string FamilyForFaceName(const std::string& faceName)
{
    // An exact byte comparison: a standard name in another letter case goes on to fontconfig
    // unmapped.
    for (const StandardFace& face : kStandardFaces)
        if (faceName == face.name)
            return face.family;
    return Cp932ToUtf8(faceName);
}

FaceChoice ChooseFace(const std::string& faceName, LONG weight, bool italic)
{
    const std::string family = FamilyForFaceName(faceName);
    const Pattern pattern(FcPatternCreate());
    FaceChoice choice;
    if (!pattern)
        return choice;
    // An empty name adds no family, which leaves the choice to fontconfig's configuration.
    if (!family.empty())
        FcPatternAddString(pattern.get(), FC_FAMILY, Bytes(family));
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // Weight 0 (FW_DONTCARE) asks for none.
    if (weight > 0)
        FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
    if (italic)
        FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ITALIC);
    // The configuration's rules come first, then the defaults fill what is still unset;
    // FcFontMatch needs both done.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* file = nullptr;
    // An empty file in the answer means that no face was found.
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
        return choice;
    // Made canonical first, since IsPrivateFontFile expects that form.
    choice.file = CanonicalFontPath(reinterpret_cast<const char*>(file));
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &choice.index);
    choice.family = ChosenFamily(match.get(), family);
    choice.privateFace = IsPrivateFontFile(choice.file);
    // fontconfig marks a face it would embolden itself, and then reports it bold.
    int chosenWeight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &chosenWeight);
    FcBool synthetic = FcFalse;
    FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &synthetic);
    // Asked 700: a regular match (80) is emboldened and a real bold (200) is not, but a 200 that
    // fontconfig marks as synthetic is. Asked 400: never.
    choice.embolden = weight >= kDemiBold && (synthetic || chosenWeight < FC_WEIGHT_DEMIBOLD);
    return choice;
}
