/*
 * Turns a character's code and a motion into an effect file path, loads that file into a player
 * with one fallback, and decides which compositions the loaded parts play. The choice takes one of
 * three routes: attack mode, the side-wide slot, or the actor's own place. It reads a part's
 * label, the name of the composition selected at that moment, and selecting another changes that
 * label. So the choice has to run on freshly loaded parts.
 */
#include "Game/battlepart/BattleEffectFile.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "Common/Utilitys/StringUtility.h"
#include "Game/battlepart/DebugMessageBoxTitled.h"
#include "Game/battlepart/StoryExScrRead.h"
#include "Platform/Window/MessageBox.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

namespace {

constexpr char kFolder[] = "Info020\\";

}  // namespace

HRESULT BattleAnime_EffectFileName(const LPCSTR code, const LPCSTR motion, char* const out, const size_t size,
                                   const bool separator)
{
    if (!code || !motion || !out)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // With the separator, "001" and "待機" give "Info020\001_待機.CD"; a motion that brings its own
    // underscore, such as "_セットアップ", needs none.
    const HRESULT hr =
        StringCchPrintfA(out, size, separator ? "%s%s_%s.CD" : "%s%s%s.CD", kFolder, code, motion);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT BattleAnime_LoadEffect(const LPCSTR path, CTestESOPlay* const player)
{
    if (!path || !player)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (LoadEsoCtrlFile(path, player) == 0)
        return S_OK;
    // The text before the file name, backslash included, is kept, so the default is sought in the
    // same folder.
    const std::string fallback = std::string(path, GetFileNamePart(path)) + BATTLE_DEFAULT_EFFECT;
    // Told apart from a plain load: the file named by the data is missing or damaged.
    ReportMessage(SRC_LOC, REPORT_WARNING, "%s does not load; %s stands in", path, fallback.c_str());
    if (LoadEsoCtrlFile(fallback.c_str(), player) == 0)
        return S_OK;
    ReportMessage(SRC_LOC, REPORT_ERROR, "error : %s and %s do not load", path, fallback.c_str());
    return E_FAIL;
}

void BattleAnime_SelectComposition(EsoFileData& part, const LPCSTR name)
{
    // The first match wins, and without one the part keeps its earlier selection; the markers are
    // recounted in both cases.
    for (size_t i = 0; i < part.compositions.size(); ++i)
        if (std::strcmp(part.compositions[i].header.name, name) == 0) {
            part.selected = static_cast<int>(i);
            break;
        }
    CountEsoMarkerCommands(&part);
}

namespace {

// The label a part was loaded with: the name of the composition it plays.
std::string_view LabelOf(const EsoFileData& part)
{
    // The view points into the composition's own header, so it must not outlive the parts. With
    // nothing selected it is empty and matches none of the labels.
    const EsoComposition* const current = part.Selected();
    return current ? std::string_view(current->header.name) : std::string_view();
}

bool IsTargetPart(const std::string_view label)
{
    return label == BATTLE_POSITION_COMPOSITIONS[0] || label == BATTLE_POSITION_COMPOSITIONS[1] ||
           label == BATTLE_POSITION_COMPOSITIONS[2];
}

// "出力" belongs to area skills; elsewhere it is content to correct, and it still plays.
void CheckOutput(const BattleCompositionChoice& choice, const char* const rule, const char* const kind)
{
    if (choice.area)
        return;
    ReportError(SRC_LOC);
    DebugMessageBoxTitled(SRC_LOC, MB_ICONEXCLAMATION, "（%s）全体%sでないスキルに「出力」が使われています。Global ID：%d",
                          rule, kind, static_cast<int>(choice.skillId));
}

void ChooseAttack(std::vector<EsoFileData>& parts, const BattleCompositionChoice& choice, bool& mirror)
{
    for (EsoFileData& part : parts) {
        const std::string_view label = LabelOf(part);
        if (label == BATTLE_PART_OUTPUT)
            CheckOutput(choice, "攻撃", "攻撃");
        // Start and output parts keep the composition they were loaded with; the others follow the
        // target, so target role 1 plays "02_奥".
        if (label != BATTLE_PART_START && label != BATTLE_PART_OUTPUT)
            BattleAnime_SelectComposition(part, BATTLE_POSITION_COMPOSITIONS[choice.targetRole]);
        // Read from the second part whichever part the loop is at; a lone part leaves the caller's
        // value.
        if (parts.size() > 1)
            mirror = parts[1].mirror != 0;
    }
}

void ChooseSideWide(std::vector<EsoFileData>& parts, const BattleCompositionChoice& choice, bool& mirror)
{
    // Part 0 is passed over and keeps its loaded composition; the last part decides the mirror
    // flag.
    for (size_t k = 1; k < parts.size(); ++k) {
        EsoFileData& part = parts[k];
        if (LabelOf(part) == BATTLE_PART_OUTPUT)
            CheckOutput(choice, "リメーニング", "魔法");
        else
            BattleAnime_SelectComposition(part, BATTLE_POSITION_COMPOSITIONS[choice.targetRole]);
        mirror = part.mirror != 0;
    }
}

LPCSTR OtherPartComposition(const BattleCompositionChoice& choice, const int role)
{
    // An area skill ignores the target's role. Otherwise, for target role 1, role 2 gives
    // "10_サポーター_中" and roles 0 and 1 give "06_オールラウンダー_中".
    if (choice.area)
        return role == 2 ? BATTLE_SUPPORTER_WHOLE_SIDE_COMPOSITION : BATTLE_WHOLE_SIDE_COMPOSITION;
    return role == 2 ? BATTLE_SUPPORTER_COMPOSITIONS[choice.targetRole]
                     : BATTLE_ALL_ROUNDER_COMPOSITIONS[choice.targetRole];
}

void ChooseOwnPlace(std::vector<EsoFileData>& parts, const BattleCompositionChoice& choice, bool& mirror)
{
    int role = choice.playedRole;
    if (role < 0 || role > 2) {
        DebugMessageBoxTitled(SRC_LOC, MB_ICONEXCLAMATION,
                              "行動者のロールが s_lpszCompName の範囲外を参照しています。\nnActionRole を %u から 0 に変更します。",
                              static_cast<unsigned>(role));
        role = 0;
    }
    const LPCSTR own = BATTLE_POSITION_COMPOSITIONS[role];
    // Attribute 3 becomes index 2, while 0 and 9 land on the first and last colour. Role 1 with
    // attribute 3 makes "02_奥_赤".
    const int colour = std::clamp(choice.attribute, 1, 5) - 1;
    const std::string coloured = std::string(own) + "_" + BATTLE_ATTRIBUTE_COLOURS[colour];
    for (size_t k = 0; k < parts.size(); ++k) {
        EsoFileData& part = parts[k];
        const std::string_view label = LabelOf(part);
        // The order matters: setup is tested before the labels, so a setup's output part takes the
        // coloured composition and skips the area check.
        if (k < 2)
            BattleAnime_SelectComposition(part, own);
        else if (choice.setup)
            BattleAnime_SelectComposition(part, coloured.c_str());
        else if (label == BATTLE_PART_OUTPUT)
            CheckOutput(choice, "魔法", "魔法");
        else if (IsTargetPart(label))
            BattleAnime_SelectComposition(part, BATTLE_POSITION_COMPOSITIONS[choice.targetRole]);
        else
            BattleAnime_SelectComposition(part, OtherPartComposition(choice, role));
        if (k >= 2)
            mirror = part.mirror != 0;
    }
}

}  // namespace

void BattleAnime_ChooseCompositions(std::vector<EsoFileData>& parts, const BattleCompositionChoice& choice,
                                    bool& mirror)
{
    BattleCompositionChoice held = choice;
    // The target role indexes three-entry tables on every route, hence the clamp. The played role
    // stays as given, because 3 selects a route; attack mode is tested first and wins over it.
    held.targetRole = std::clamp(choice.targetRole, 0, 2);
    if (held.mode == 1)
        ChooseAttack(parts, held, mirror);
    else if (held.playedRole == 3)
        ChooseSideWide(parts, held, mirror);
    else
        ChooseOwnPlace(parts, held, mirror);
}
