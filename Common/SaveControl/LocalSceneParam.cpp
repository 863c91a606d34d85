/*
 * Holds the scene state that belongs to a game position: the script position, caption, font and
 * window settings, a fixed stack of captions and a growing stack of script calls. The setters
 * check or limit their values before storing them, and Reset gives the values of a new game. Save
 * writes the scene block and then the call stack block, and Load must read them in the same order
 * from the same place in the file. Loading overwrites the object as it goes, so a failed load
 * leaves a mixture that should not be played on.
 */
#include "Common/SaveControl/LocalSceneParam.h"

#include <cstring>
#include <new>

#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Lib/app/SaveBlockIo.h"
#include "Platform/Text/Text.h"

CLocalSceneParam g_LocalSceneParam;

namespace {

constexpr char kSceneTag[SAVE_TAG_SIZE + 1] = "LSNP";
constexpr char kCallTag[SAVE_TAG_SIZE + 1] = "CLST";
constexpr char kInitialScenario[] = "main";
constexpr DWORD kBustupModeMask = 0x0F;

bool IsValidHandle(HANDLE file)
{
    return file && file != INVALID_HANDLE_VALUE;
}

// Fields 3 to 15 of the record, in block order.
constexpr DWORD LocalSceneParamRecord::* kSceneWords[] = {
    &LocalSceneParamRecord::scriptPos,     &LocalSceneParamRecord::positionCompanion,
    &LocalSceneParamRecord::reserved5,     &LocalSceneParamRecord::scriptParam,
    &LocalSceneParamRecord::reserved7,     &LocalSceneParamRecord::reserved8,
    &LocalSceneParamRecord::fontSize,      &LocalSceneParamRecord::fontColor,
    &LocalSceneParamRecord::fontSubColor,  &LocalSceneParamRecord::fontSubColor2,
    &LocalSceneParamRecord::reserved13,    &LocalSceneParamRecord::currentWindow,
    &LocalSceneParamRecord::bustupMode,
};

}  // namespace

// The starting scenario, font size and font color are set by Reset, not here, so Reset has to run
// before a new game uses the object.
CLocalSceneParam::CLocalSceneParam() : m_record{}
{
}

HRESULT CLocalSceneParam::SetScenarioName(const char* name)
{
    if (!name)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The size passed counts the terminator, so a name that fills the whole buffer is already too
    // long and is reported.
    const HRESULT hr = StringCchCopyA(m_record.scenarioName, sizeof m_record.scenarioName, name);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT CLocalSceneParam::SetFontSize(LONG percent)
{
    if (percent < SCENE_FONT_SIZE_MIN || percent > SCENE_FONT_SIZE_MAX)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_record.fontSize = percent;
    return S_OK;
}

HRESULT CLocalSceneParam::SetCurrentWindow(DWORD index)
{
    if (index != 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_record.currentWindow = index;
    return S_OK;
}

HRESULT CLocalSceneParam::SetBustupMode(DWORD mode)
{
    // Only the low four bits are kept: 0x13 is stored as 0x03. No value is refused.
    m_record.bustupMode = mode & kBustupModeMask;
    return S_OK;
}

HRESULT CLocalSceneParam::SetCaption(const char* text, int length)
{
    if (!text || length < 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // `length` counts bytes and the text needs no terminator. Longer texts are cut to
    // SCENE_CAPTION_SIZE without an error.
    const size_t copied = static_cast<size_t>(length) < SCENE_CAPTION_SIZE ? static_cast<size_t>(length)
                                                                            : SCENE_CAPTION_SIZE;
    // Zeroing the whole buffer first terminates a short caption and removes the rest of a longer
    // old one. It also means that `text` must not point into the stored caption.
    std::memset(m_record.caption, 0, sizeof m_record.caption);
    std::memcpy(m_record.caption, text, copied);
    return S_OK;
}

HRESULT CLocalSceneParam::PushCaption()
{
    if (m_record.captionDepth >= SCENE_CAPTION_STACK_SIZE)
        return ReportError(SRC_LOC, E_FAIL);
    // captionDepth is the index of the next free entry: the first push fills entry 0 and makes the
    // depth 1, and the pop takes the depth back to 0 and reads entry 0. The current caption stays
    // in use after a push.
    std::memcpy(m_record.captionStack[m_record.captionDepth++], m_record.caption, sizeof m_record.caption);
    return S_OK;
}

HRESULT CLocalSceneParam::PopCaption()
{
    if (m_record.captionDepth == 0)
        return ReportError(SRC_LOC, E_NO_MORE_ITEMS);
    std::memcpy(m_record.caption, m_record.captionStack[--m_record.captionDepth], sizeof m_record.caption);
    return S_OK;
}

HRESULT CLocalSceneParam::PushCall(const SceneCallRecord* record)
{
    if (!record)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Running out of memory becomes a result code here, so no exception reaches the callers,
    // ReadCallStackBlock among them. The stack is then as it was before the call.
    try {
        m_calls.push_back(*record);
    } catch (const std::bad_alloc& exception) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s", exception.what());
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CLocalSceneParam::PopCall(SceneCallRecord* record)
{
    if (!record)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (m_calls.empty())
        return ReportError(SRC_LOC, E_NO_MORE_ITEMS);
    *record = m_calls.back();
    // The record is copied out first, because the last element no longer exists after this.
    m_calls.pop_back();
    return S_OK;
}

void CLocalSceneParam::Reset()
{
    m_record = LocalSceneParamRecord{};
    m_calls.clear();
    m_record.fontSize = SCENE_FONT_SIZE_DEFAULT;
    m_record.fontColor = SCENE_FONT_COLOR_DEFAULT;
    // sizeof counts the terminator, so "main" is copied as five bytes. This and the font defaults
    // must follow the clearing of the record.
    std::memcpy(m_record.scenarioName, kInitialScenario, sizeof kInitialScenario);
}

HRESULT CLocalSceneParam::Save(HANDLE file) const
{
    if (!IsValidHandle(file))
        return ReportError(SRC_LOC, E_INVALIDARG);
    const HRESULT hr = WriteSceneParamBlock(file);
    return FAILED(hr) ? hr : WriteCallStackBlock(file);
}

HRESULT CLocalSceneParam::Load(HANDLE file)
{
    if (!IsValidHandle(file))
        return ReportError(SRC_LOC, E_INVALIDARG);
    const HRESULT hr = ReadSceneParamBlock(file);
    return FAILED(hr) ? hr : ReadCallStackBlock(file);
}

HRESULT CLocalSceneParam::WriteSceneParamBlock(HANDLE file) const
{
    CSaveBlockWriter block(file);
    block.Write(kSceneTag, SAVE_TAG_SIZE);
    block.Write(m_record.caption, SCENE_CAPTION_SIZE);
    block.Write(m_record.scenarioName, SCENE_NAME_SIZE);
    // The order of kSceneWords is the order in the file, and ReadSceneParamBlock goes through the
    // same table. Moving or adding an entry changes the format of the block.
    for (const auto word : kSceneWords)
        block.WriteDword(m_record.*word);
    // All entries are written, used or not, so the block has the same length at any depth. These
    // go out with their last byte, unlike the caption and scenario name above.
    for (const auto& entry : m_record.captionStack)
        block.Write(entry, sizeof entry);
    block.WriteDword(m_record.captionDepth);
    block.WriteCrc();
    if (FAILED(block.Result()))
        return ReportErrorHResult(SRC_LOC, block.Result());
    return S_OK;
}

HRESULT CLocalSceneParam::ReadSceneParamBlock(HANDLE file)
{
    // The block holds SCENE_CAPTION_SIZE bytes without a terminator, so the byte behind them has
    // to be zero beforehand.
    std::memset(m_record.caption, 0, sizeof m_record.caption);
    CSaveBlockReader block(file);
    block.Expect(kSceneTag, SAVE_TAG_SIZE);
    block.Read(m_record.caption, SCENE_CAPTION_SIZE);
    block.Read(m_record.scenarioName, SCENE_NAME_SIZE);
    for (const auto word : kSceneWords)
        block.ReadDword(&(m_record.*word));
    for (auto& entry : m_record.captionStack)
        block.Read(entry, sizeof entry);
    block.ReadDword(&m_record.captionDepth);
    block.CheckCrc();
    // The record's texts stay terminated and its stack in bounds, whatever the file held.
    m_record.scenarioName[SCENE_NAME_SIZE] = '\0';
    for (auto& entry : m_record.captionStack)
        entry[SCENE_CAPTION_SIZE] = '\0';
    // The depth is used as an index by PushCaption and PopCaption, so one beyond the stack must
    // not stay in the record. A depth equal to the size is valid and means a full stack.
    if (m_record.captionDepth > SCENE_CAPTION_STACK_SIZE) {
        m_record.captionDepth = 0;
        // An earlier failure keeps its own code; damage is set only when the block was good until
        // now.
        if (block.Ok())
            block.Damage();
    }
    if (FAILED(block.Result()))
        return ReportErrorHResult(SRC_LOC, block.Result());
    return S_OK;
}

HRESULT CLocalSceneParam::WriteCallStackBlock(HANDLE file) const
{
    CSaveBlockWriter block(file);
    block.Write(kCallTag, SAVE_TAG_SIZE);
    block.WriteDword(static_cast<DWORD>(m_calls.size()));
    block.WriteCrc();
    // The calls go out oldest first, so pushing them in file order rebuilds the stack with the
    // newest on top. Each has its own CRC, apart from the one for the count.
    for (const SceneCallRecord& call : m_calls) {
        block.Write(call.scenarioName, SCENE_NAME_SIZE);
        block.Write(call.returnLabel, SCENE_NAME_SIZE);
        block.WriteDword(call.value);
        block.WriteCrc();
    }
    if (FAILED(block.Result()))
        return ReportErrorHResult(SRC_LOC, block.Result());
    return S_OK;
}

HRESULT CLocalSceneParam::ReadCallStackBlock(HANDLE file)
{
    m_calls.clear();
    CSaveBlockReader block(file);
    block.Expect(kCallTag, SAVE_TAG_SIZE);
    DWORD count = 0;
    block.ReadDword(&count);
    block.CheckCrc();
    // The count is not used to reserve memory. The loop ends at the first record that cannot be
    // read, so a count larger than the file holds ends in an error.
    for (DWORD i = 0; i < count && block.Ok(); ++i) {
        SceneCallRecord call{};
        block.Read(call.scenarioName, SCENE_NAME_SIZE);
        block.Read(call.returnLabel, SCENE_NAME_SIZE);
        block.ReadDword(&call.value);
        block.CheckCrc();
        // A record that fails its CRC is not pushed, but the ones before it stay on the stack.
        if (!block.Ok())
            break;
        const HRESULT hr = PushCall(&call);
        if (FAILED(hr))
            return hr;
    }
    if (FAILED(block.Result()))
        return ReportErrorHResult(SRC_LOC, block.Result());
    return S_OK;
}

void GetSceneCaption(char* out)
{
    if (!out) {
        ReportError(SRC_LOC);
        return;
    }
    // The full buffer is copied whatever the caption's length, so `out` must have room for
    // SCENE_CAPTION_SIZE + 1 bytes.
    std::memcpy(out, g_LocalSceneParam.GetCaption(), SCENE_CAPTION_SIZE + 1);
}
