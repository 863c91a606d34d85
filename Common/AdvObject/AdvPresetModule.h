#pragma once
// Preset modules: a module that paints its owner with the first module of a
// preset module set, an object that only holds modules, kept by the manager
// under its id and read with the saved state.

#include "Common/AdvObject/AdvModule.h"
#include "Common/AdvObject/AdvObject.h"

namespace AdvObject {

class CPresetModuleSet final : public CObject {
public:
    // The first module of the apply list paints; clears state bit 0x1.
    bool ApplyFirst(CVTexture* cells, void* context, const RECT* rect, const SDirtyRects* rects);
};

class CModule_Preset final : public CModule {
public:
    static constexpr UINT kParameterSize = 4;
    static constexpr UINT kStateSize = 4;

    UINT GetStateSize() const override { return kStateSize; }
    HRESULT LoadState(const BYTE** cursor, DWORD* remaining, WORD* crc) override;
    HRESULT SaveState(BYTE** cursor, DWORD* remaining, WORD* crc) const override;
    HRESULT Start() override;
    void Describe(char* buffer, size_t size) const override;
    BYTE GetKindLetter() const override { return 1; }
    const char* GetName() const override { return "PresetModule"; }
    DWORD GetEffectFlags() const override;
    UINT GetAffectedRect(RECT* rect) const override;
    bool SetParameters(const void* block, UINT size) override;
    bool GetParameters(void* block, UINT size) const override;
    bool Apply(CVTexture* cells, void* context, const RECT* rect, const SDirtyRects* rects) override;
    bool Update(DWORD elapsed) override;

    DWORD PresetId() const { return m_presetId; }
    CPresetModuleSet* BoundSet() const { return m_set; }

private:
    CPresetModuleSet* LookUpSet() const;

    DWORD m_presetId = 0;
    CPresetModuleSet* m_set = nullptr;
};

}  // namespace AdvObject
