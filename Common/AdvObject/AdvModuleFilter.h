#pragma once
// The colour filter module ('f'): paints the owner's cells with one colour at
// every re-render. Its opacity and blend mode are carried and shown only.

#include "Common/AdvObject/AdvModule.h"

namespace AdvObject {

struct SFilterColorParams {
    WORD opacity = 0;
    BYTE blendMode = 0;
    BYTE reserved = 0;
    DWORD color = 0;  // R in bits 0-7, G 8-15, B 16-23
};

class CModule_Filter_Color final : public CModule {
public:
    static constexpr UINT kParameterSize = 8;
    static constexpr UINT kStateSize = 7;

    UINT GetStateSize() const override { return kStateSize; }
    HRESULT LoadState(const BYTE** cursor, DWORD* remaining, WORD* crc) override;
    HRESULT SaveState(BYTE** cursor, DWORD* remaining, WORD* crc) const override;
    HRESULT Start() override { return S_OK; }
    void Describe(char* buffer, size_t size) const override;
    BYTE GetKindLetter() const override { return 'f'; }
    const char* GetName() const override { return "Filter-Color"; }
    DWORD GetEffectFlags() const override { return MODULE_EFFECT_PAINT_ONLY; }
    UINT GetAffectedRect(RECT*) const override { return MODULE_AFFECTS_ALL; }
    bool SetParameters(const void* block, UINT size) override;
    bool GetParameters(void* block, UINT size) const override;
    bool Apply(CVTexture* cells, void* context, const RECT* rect, const SDirtyRects* rects) override;

private:
    SFilterColorParams m_params;
};

}  // namespace AdvObject
