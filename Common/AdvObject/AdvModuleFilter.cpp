/*
 * Fills the owner's cells with a single colour and saves, loads and describes the settings for it.
 * The parameters arrive as a whole block or from a saved state, and Apply reads the colour from
 * them at each call.
 */
#include "Common/AdvObject/AdvModuleFilter.h"

#include <cstdio>

#include "Common/DirectGraphics/BlendMode.h"
#include "Common/DirectGraphics/GsCopy.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/Utilitys/MemoryCursor.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"

namespace AdvObject {

HRESULT CModule_Filter_Color::LoadState(const BYTE** cursor, DWORD* remaining, WORD* crc)
{
    BYTE bytes[kStateSize];
    // The bytes go to a local buffer first, so a short read leaves the parameters unchanged.
    // Opacity is at 0, blend mode at 2 and colour at 3; the reserved byte is not stored, hence 7
    // bytes against 8 in memory.
    if (!ReadFromMemory(cursor, remaining, bytes, sizeof bytes, crc))
        return E_FAIL;
    m_params.opacity = LoadLe16(bytes);
    m_params.blendMode = bytes[2];
    m_params.color = LoadLe32(bytes + 3);
    return S_OK;
}

HRESULT CModule_Filter_Color::SaveState(BYTE** cursor, DWORD* remaining, WORD* crc) const
{
    BYTE bytes[kStateSize];
    StoreLe16(bytes, m_params.opacity);
    bytes[2] = m_params.blendMode;
    StoreLe32(bytes + 3, m_params.color);
    if (!WriteToMemory(cursor, remaining, bytes, sizeof bytes, crc))
        return ReportError(SRC_LOC, E_FAIL);
    return S_OK;
}

void CModule_Filter_Color::Describe(char* buffer, size_t size) const
{
    if (!buffer || size == 0)
        return;
    const char* const name = BlendModeName(m_params.blendMode);
    // Red is the lowest byte: 0x00FF8040 prints R=64, G=128, B=255.
    std::snprintf(buffer, size, "Opacity=%u, Blend=%s, R=%u, G=%u, B=%u", m_params.opacity, name ? name : "",
                  m_params.color & 0xFF, (m_params.color >> 8) & 0xFF, (m_params.color >> 16) & 0xFF);
}

bool CModule_Filter_Color::SetParameters(const void* block, UINT size)
{
    return CopyParametersIn(&m_params, block, size, kParameterSize);
}

bool CModule_Filter_Color::GetParameters(void* block, UINT size) const
{
    return CopyParametersOut(m_params, block, size, kParameterSize);
}

bool CModule_Filter_Color::Apply(CVTexture* cells, void*, const RECT* rect, const SDirtyRects*)
{
    CSTexture* const source = cells ? cells->GetSourceTexture() : nullptr;
    if (!source)
        return ReportError(SRC_LOC, false);
    // The fill goes to the system-memory side over the whole rect, with a fixed 255 in place of
    // the stored opacity and without regard to the dirty rectangles.
    GsFillTextureRect(source, m_params.color, 255, rect);
    return true;
}

}  // namespace AdvObject
