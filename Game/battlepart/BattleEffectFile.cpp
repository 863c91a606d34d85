#include "Game/battlepart/BattleEffectFile.h"

#include <cstring>
#include <string>

#include "Common/Utilitys/StringUtility.h"
#include "Game/battlepart/StoryExScrRead.h"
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
    const std::string fallback = std::string(path, GetFileNamePart(path)) + BATTLE_DEFAULT_EFFECT;
    if (LoadEsoCtrlFile(fallback.c_str(), player) == 0)
        return S_OK;
    ReportMessage(SRC_LOC, REPORT_ERROR, "error : %s and %s do not load", path, fallback.c_str());
    return E_FAIL;
}

void BattleAnime_SelectComposition(EsoFileData& part, const LPCSTR name)
{
    for (size_t i = 0; i < part.compositions.size(); ++i)
        if (std::strcmp(part.compositions[i].header.name, name) == 0) {
            part.selected = static_cast<int>(i);
            break;
        }
    CountEsoMarkerCommands(&part);
}
