/*
 * Holds the behaviour shared by the modules: saving and loading their records, default answers for
 * the optional virtual calls, and deletion through the creator function. A record runs through one
 * cursor and one running CRC, which the tag, the keys and the derived class's state all feed in
 * the same order when writing and reading.
 */
#include "Common/AdvObject/AdvModule.h"

#include <cstdio>
#include <cstring>

#include "Common/AdvObject/AdvObject.h"
#include "Common/Utilitys/MemoryCursor.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Lib/app/SaveBlockIo.h"

namespace AdvObject {

namespace {

constexpr char kRecordTag[] = "Modl";

}  // namespace

HRESULT WriteCrcWord(BYTE** cursor, DWORD* remaining, WORD crc)
{
    BYTE bytes[2];
    StoreBlockCrc(bytes, crc);
    // The null CRC argument keeps the checksum's own bytes out of the running value.
    return WriteToMemory(cursor, remaining, bytes, sizeof bytes, nullptr) ? S_OK : ReportError(SRC_LOC, E_FAIL);
}

HRESULT CheckCrcWord(const BYTE** cursor, DWORD* remaining, WORD* crc)
{
    BYTE bytes[2];
    if (!ReadFromMemory(cursor, remaining, bytes, sizeof bytes, crc))
        return E_FAIL;
    return *crc == 0 ? S_OK : ReportError(SRC_LOC, E_DAMAGED_DATA);
}

bool CheckParameterBlock(const void* block, UINT size, UINT expected)
{
    if (!block || size != expected)
        return ReportError(SRC_LOC, false);
    return true;
}

HRESULT CModule::WriteKeys(BYTE** cursor, DWORD* remaining, WORD* crc) const
{
    BYTE bytes[12];
    StoreLe32(bytes, m_id);
    StoreLe32(bytes + 4, m_applyKey);
    StoreLe32(bytes + 8, m_updateKey);
    return WriteToMemory(cursor, remaining, bytes, sizeof bytes, crc) ? S_OK : ReportError(SRC_LOC, E_FAIL);
}

HRESULT CModule::ReadKeys(const BYTE** cursor, DWORD* remaining, WORD* crc)
{
    BYTE bytes[12];
    if (!ReadFromMemory(cursor, remaining, bytes, sizeof bytes, crc))
        return E_FAIL;
    m_id = LoadLe32(bytes);
    m_applyKey = LoadLe32(bytes + 4);
    m_updateKey = LoadLe32(bytes + 8);
    return S_OK;
}

HRESULT CModule::WriteRecord(BYTE** cursor, DWORD* remaining) const
{
    WORD crc = 0;
    // Only the four letters are written, not the terminating zero. With the 12 key bytes they make
    // up the 16 of kRecordHeadSize.
    if (!WriteToMemory(cursor, remaining, kRecordTag, 4, &crc))
        return ReportError(SRC_LOC, E_FAIL);
    if (const HRESULT hr = WriteKeys(cursor, remaining, &crc); FAILED(hr))
        return hr;
    if (const HRESULT hr = SaveState(cursor, remaining, &crc); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return WriteCrcWord(cursor, remaining, crc);
}

HRESULT CModule::ReadRecord(const BYTE** cursor, DWORD* remaining)
{
    WORD crc = 0;
    char tag[4];
    if (!ReadFromMemory(cursor, remaining, tag, sizeof tag, &crc))
        return E_FAIL;
    if (std::memcmp(tag, kRecordTag, 4) != 0)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    // Keys and state go straight into the module before the checksum is checked, so after a
    // failure the caller must regard the old values as lost.
    if (const HRESULT hr = ReadKeys(cursor, remaining, &crc); FAILED(hr))
        return hr;
    if (const HRESULT hr = LoadState(cursor, remaining, &crc); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return CheckCrcWord(cursor, remaining, &crc);
}

bool CModule::Apply(CVTexture*, void*, const RECT*, const SDirtyRects*)
{
    return true;
}

bool CModule::Update(DWORD)
{
    return true;
}

bool CModule::IsRunning() const
{
    return false;
}

bool CModule::Finish()
{
    return true;
}

void CModule::Destroy()
{
    // The creator deletes this object, so it is copied and the member cleared beforehand, and no
    // member may be touched after the call.
    const ModuleCreator creator = m_creator;
    if (!creator)
        return;
    m_creator = nullptr;
    creator(this);
}

void CModule::EndTempMotion(DWORD options)
{
    // Deactivation wins when both bits are set, and the finished flag then stays as it was, even
    // if there is no owner.
    if (options & TEMP_MOTION_DEACTIVATE_AT_END) {
        if (m_owner)
            m_owner->DeactivateTask();
    } else if (options & TEMP_MOTION_FINISH_AT_END) {
        m_state |= MODULE_STATE_FINISHED;
    }
}

void CModule_Null::Describe(char* buffer, size_t size) const
{
    if (buffer && size > 0)
        std::snprintf(buffer, size, "null");
}

}  // namespace AdvObject
