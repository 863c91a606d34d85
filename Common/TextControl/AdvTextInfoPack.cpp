#include "Common/TextControl/AdvTextInfoPack.h"

#include <cstring>

#include "Lib/app/Report.h"

namespace {

// A name is looked for within this many bytes before it counts as unterminated.
constexpr size_t kSkinNameScan = 1024;

}  // namespace

CAdvTextInfoPack g_AdvTextInfoPack;

void CAdvTextInfoPack::Reset()
{
    m_pageFlags = 0;
    m_voiceId = 0;
    m_textNumber = 0;
    m_textColor = ADV_TEXT_DEFAULT;
    m_fontFace = ADV_TEXT_DEFAULT;
}

HRESULT CAdvTextInfoPack::SetSkinName(const LPCSTR name)
{
    const size_t length = name ? strnlen(name, kSkinNameScan) : kSkinNameScan;
    if (length > ADV_TEXT_SKIN_NAME_MAX)
        return ReportError(SRC_LOC, E_INVALIDARG);
    std::memcpy(m_skinName, name, length + 1);
    return S_OK;
}
