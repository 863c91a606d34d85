#pragma once
// The behaviour modules of the display objects: the base every module derives
// from, the creator functions that make and delete them, and the null module.

#include <cstddef>
#include <new>

#include "Platform/Win32Types.h"

class CVTexture;

namespace AdvObject {

class CModule;
class CObject;

// Called with null: a new module of its kind (null when memory runs out);
// called with a module: deletes it and answers null.
using ModuleCreator = CModule* (*)(CModule* module);

// The dirty rectangles an object collected, in its own coordinates.
struct SDirtyRects {
    UINT count = 0;
    RECT bounds{};
    RECT* rects = nullptr;
};

constexpr DWORD MODULE_STATE_FINISHED = 0x2;

// Effect flags.
constexpr DWORD MODULE_EFFECT_MOTION = 0x1;
constexpr DWORD MODULE_EFFECT_NOT_SAVED = 0x2;
constexpr DWORD MODULE_EFFECT_PAINT_ONLY = 0x4;

// Option bits of the shake and the vibrate: what happens when their motion ends.
constexpr DWORD TEMP_MOTION_DEACTIVATE_AT_END = 0x10000000;
constexpr DWORD TEMP_MOTION_FINISH_AT_END = 0x20000000;

// Answers of GetAffectedRect.
constexpr UINT MODULE_AFFECTS_RECT = 0;
constexpr UINT MODULE_AFFECTS_ALL = 1;
constexpr UINT MODULE_AFFECTS_NOTHING = 2;

class CModule {
public:
    CModule() = default;
    virtual ~CModule() = default;
    CModule(const CModule&) = delete;
    CModule& operator=(const CModule&) = delete;

    virtual UINT GetStateSize() const = 0;
    // Read or write the module's own state, folding the bytes into the running CRC.
    virtual HRESULT LoadState(const BYTE** cursor, DWORD* remaining, WORD* crc) = 0;
    virtual HRESULT SaveState(BYTE** cursor, DWORD* remaining, WORD* crc) const = 0;
    // (Re)starts from the parameters and the owner's current properties.
    virtual HRESULT Start() = 0;
    virtual void Describe(char* buffer, size_t size) const = 0;
    virtual BYTE GetKindLetter() const = 0;
    virtual const char* GetName() const = 0;
    virtual DWORD GetEffectFlags() const = 0;
    virtual UINT GetAffectedRect(RECT* rect) const = 0;
    // The block's size must be the module's exactly.
    virtual bool SetParameters(const void* block, UINT size) = 0;
    virtual bool GetParameters(void* block, UINT size) const = 0;
    // Paints into the owner's cells while it re-renders: the cell texture's
    // linked system-memory texture, the cells' rectangle cut to the picture,
    // and the dirty rectangles (null: the whole picture).
    virtual bool Apply(CVTexture* cells, void* context, const RECT* rect, const SDirtyRects* rects);
    virtual bool Update(DWORD elapsed);
    virtual bool IsRunning() const;
    virtual bool Finish();

    // Deletes the module through its creator; one without a creator stays.
    void Destroy();

    // The saved "Modl" record: tag, id, apply key, update key, state, CRC.
    static constexpr UINT kRecordHeadSize = 16;
    UINT GetRecordSize() const { return GetStateSize() + kRecordHeadSize + 2; }
    HRESULT WriteRecord(BYTE** cursor, DWORD* remaining) const;
    HRESULT ReadRecord(const BYTE** cursor, DWORD* remaining);
    HRESULT WriteKeys(BYTE** cursor, DWORD* remaining, WORD* crc) const;
    HRESULT ReadKeys(const BYTE** cursor, DWORD* remaining, WORD* crc);

    DWORD State() const { return m_state; }
    void SetState(DWORD state) { m_state = state; }
    DWORD Id() const { return m_id; }
    void SetId(DWORD id) { m_id = id; }
    DWORD ApplyKey() const { return m_applyKey; }
    void SetApplyKey(DWORD key) { m_applyKey = key; }
    DWORD UpdateKey() const { return m_updateKey; }
    void SetUpdateKey(DWORD key) { m_updateKey = key; }
    ModuleCreator Creator() const { return m_creator; }
    void SetCreator(ModuleCreator creator) { m_creator = creator; }
    CObject* Owner() const { return m_owner; }
    void SetOwner(CObject* owner) { m_owner = owner; }

protected:
    // The end of a shake or vibrate: the owner's task deactivated, or the module finished, as the options say.
    void EndTempMotion(DWORD options);

private:
    DWORD m_state = 0;
    DWORD m_id = 0;
    DWORD m_applyKey = 0;
    DWORD m_updateKey = 0;
    ModuleCreator m_creator = nullptr;
    CObject* m_owner = nullptr;
};

// A CRC-16 word, high byte first, closing a record in memory; the check folds
// the stored word into the running CRC and requires 0 (0x8007049C otherwise).
HRESULT WriteCrcWord(BYTE** cursor, DWORD* remaining, WORD crc);
HRESULT CheckCrcWord(const BYTE** cursor, DWORD* remaining, WORD* crc);

// A parameter block must be there and have the module's size exactly ("error" otherwise).
bool CheckParameterBlock(const void* block, UINT size, UINT expected);

template <class T>
bool CopyParametersIn(T* params, const void* block, UINT size, UINT expected)
{
    if (!CheckParameterBlock(block, size, expected))
        return false;
    *params = *static_cast<const T*>(block);
    return true;
}

template <class T>
bool CopyParametersOut(const T& params, void* block, UINT size, UINT expected)
{
    if (!CheckParameterBlock(block, size, expected))
        return false;
    *static_cast<T*>(block) = params;
    return true;
}

// Makes and deletes modules of class T.
template <class T>
CModule* CreateModuleOf(CModule* module)
{
    if (module) {
        delete module;
        return nullptr;
    }
    return new (std::nothrow) T;
}

// Does nothing and takes parameters of any size.
class CModule_Null final : public CModule {
public:
    UINT GetStateSize() const override { return 0; }
    HRESULT LoadState(const BYTE**, DWORD*, WORD*) override { return S_OK; }
    HRESULT SaveState(BYTE**, DWORD*, WORD*) const override { return S_OK; }
    HRESULT Start() override { return S_OK; }
    void Describe(char* buffer, size_t size) const override;
    BYTE GetKindLetter() const override { return 0; }
    const char* GetName() const override { return "null"; }
    DWORD GetEffectFlags() const override { return 0; }
    UINT GetAffectedRect(RECT*) const override { return MODULE_AFFECTS_NOTHING; }
    bool SetParameters(const void*, UINT) override { return true; }
    bool GetParameters(void*, UINT) const override { return true; }
};

}  // namespace AdvObject
