/*
 * Turns a script command's argument records into typed items, resolves them to variable storage,
 * and keeps the stack of call frames. PushFrame gathers the current command's arguments into a new
 * frame at the front of m_frames, and a PARAM_FRAME item leads from frame to frame until storage
 * is found. Seek and JumpTo move the code cursor of the shared reader, whose data cursor the
 * string arguments also advance. SaveState and ReadSavedata store and restore the frames, but not
 * pointers into the scenario file.
 */
#include "Common/ScenarioControl/ParamAccess3.h"

#include <cstring>
#include <new>

#include "Lib/app/BoundedReader.h"
#include "Lib/app/CRC.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Lib/app/SaveBlockIo.h"

namespace {

using namespace SnrOFormat;

const ScriptParamItem* ItemAt(const SParamStackFactor* stack, DWORD index)
{
    return stack ? stack->At(index) : nullptr;
}

// The kinds saved as a kind word and a 32-bit value. SaveState and ReadSavedItem both go by this
// test, so a change to it alters the save format.
bool HasValue(DWORD kind)
{
    return kind == PARAM_INT || kind == PARAM_VARIABLE || kind == PARAM_FRAME || kind == PARAM_STORED;
}

// The body as stored, read through its running CRC with the bytes present as the bound.
class MaskedReader {
public:
    // The bound is 0 until Begin has measured the file, so Begin comes before the first read.
    explicit MaskedReader(HANDLE file) : m_file(file), m_bytes(file, 0) {}

    HRESULT Begin()
    {
        ULONGLONG left = 0;
        const HRESULT hr = GetHandleBytesLeft(m_file, &left);
        if (FAILED(hr))
            return ReportError(SRC_LOC, hr);
        m_bytes = CBoundedReader(m_file, left);
        return S_OK;
    }
    HRESULT Bytes(void* buffer, DWORD count)
    {
        const HRESULT hr = m_bytes.Read(buffer, count, &m_crc);
        // Running out of bytes means the body claims more than the file holds, so it is answered
        // as damage and not as a read error.
        if (hr == E_END_OF_FILE)
            return ReportError(SRC_LOC, E_DAMAGED_DATA);
        if (FAILED(hr))
            return ReportError(SRC_LOC, hr);
        // Unmasked only after the read, because the CRC runs over the bytes as stored.
        BYTE* const bytes = static_cast<BYTE*>(buffer);
        for (DWORD i = 0; i < count; ++i)
            bytes[i] ^= kMask;
        return S_OK;
    }
    HRESULT Word(DWORD* value)
    {
        BYTE bytes[4];
        const HRESULT hr = Bytes(bytes, sizeof bytes);
        if (SUCCEEDED(hr))
            *value = LoadLe32(bytes);
        return hr;
    }
    // To be called right after the last byte of the body, where the CRC is stored.
    HRESULT Check()
    {
        return ReadCrcTrailer(m_file, &m_crc);
    }
    // Counts everything up to the end of the file, the CRC included. It is an upper limit for
    // lengths, not the exact rest of the body.
    ULONGLONG Left() const { return m_bytes.Left(); }

private:
    HANDLE m_file;
    CBoundedReader m_bytes;
    WORD m_crc = 0;
};

// Appends the item to the frame; throws std::bad_alloc.
HRESULT ReadSavedItem(MaskedReader& reader, SParamStackFactor* frame)
{
    // The item joins the frame before it is filled, so after a failure the frame holds a half-read
    // item and has to be thrown away.
    ScriptParamItem& item = frame->items.Add();
    HRESULT hr = reader.Word(&item.kind);
    if (FAILED(hr))
        return hr;
    if (item.kind == PARAM_STRING) {
        DWORD length = 0;
        hr = reader.Word(&length);
        if (FAILED(hr))
            return hr;
        // Checked before AddText allocates, so a damaged length cannot ask for more memory than
        // the file has bytes.
        if (length > reader.Left())
            return ReportError(SRC_LOC, E_DAMAGED_DATA);
        return reader.Bytes(frame->AddText(&item, length), length);
    }
    if (HasValue(item.kind)) {
        DWORD value = 0;
        hr = reader.Word(&value);
        item.value = static_cast<LONG>(value);
        return hr;
    }
    // Saved as the kind alone, since their data points into the loaded scenario file and means
    // nothing in another run.
    if (item.kind == PARAM_RECORD || item.kind == PARAM_DATA)
        return S_OK;
    return ReportError(SRC_LOC, E_DAMAGED_DATA);
}

// Memory ran out while the arguments were read, at the argument with this index.
HRESULT ReportArgumentOutOfMemory(DWORD index)
{
    ReportMessage(SRC_LOC, REPORT_ERROR,
                  "第 %d 引数 : long __thiscall CParamAccess3::ParamSetup(struct SParamStackFactor ** ,int)",
                  static_cast<int>(index + 1));
    // Indexes count from 0 but the message counts from 1, so index 0 is reported as argument 1.
    return E_OUTOFMEMORY;
}

}  // namespace

// Makes room for length characters and a terminator, which the caller then fills. The item keeps
// an offset, which stays right if a later string moves the buffer; the returned pointer should be
// used before the next call. In an empty buffer "abc" takes 4 bytes, so a following "de" starts at
// 4.
char* SParamStackFactor::AddText(ScriptParamItem* item, size_t length)
{
    char* const text = texts.Extend(length + 1);
    item->textAt = static_cast<size_t>(text - texts.data());
    item->textLength = length;
    text[length] = '\0';
    return text;
}

// Drops all frames and keeps the slot arrays by pointer, so both must outlive their use here.
void CParamAccess3::Init(LONG* globalSlots, DWORD globalCount, DWORD split, LONG* localSlots, DWORD localCount)
{
    m_frames.clear();
    m_globalSlots = globalSlots;
    m_globalCount = globalCount;
    m_split = split;
    m_localSlots = localSlots;
    m_localCount = localCount;
}

// The stack must already have an item at this index. If the item cannot be made the whole stack is
// emptied, so no caller goes on with a partial argument list.
HRESULT CParamAccess3::MakeItem(CdRecord record, SParamStackFactor* stack, DWORD index)
{
    HRESULT hr = E_FAIL;
    try {
        hr = MakeOtherItem(record, stack, &stack->items[index]);
    } catch (const std::bad_alloc&) {
        hr = ReportArgumentOutOfMemory(index);
    }
    if (FAILED(hr))
        stack->Clear();
    return hr;
}

HRESULT CParamAccess3::MakeOtherItem(CdRecord record, SParamStackFactor* stack, ScriptParamItem* item)
{
    const WORD w = record.Word();
    const DWORD v = record.Value();
    *item = ScriptParamItem{};
    switch (record.Kind()) {
    case ARG_RECORD:
        item->kind = PARAM_RECORD;
        // Past the 2-byte kind, so the item points at the record's remaining 6 bytes in the loaded
        // file.
        item->data = record.bytes + 2;
        return S_OK;
    case ARG_DATA:
        // The seek checks the offset and also moves the data cursor, which a following string at
        // the cursor would start from.
        if (!m_reader.SeekData(v))
            return ReportError(SRC_LOC, E_FAIL);
        item->kind = PARAM_DATA;
        item->data = m_reader.File()->Data() + v;
        return S_OK;
    case ARG_STRING: {
        // With ARG_AT_DATA_CURSOR the string begins where the previous read or seek ended, so
        // arguments have to be made in record order.
        if (v != ARG_AT_DATA_CURSOR && !m_reader.SeekData(v))
            return ReportError(SRC_LOC, E_FAIL);
        item->kind = PARAM_STRING;
        // ReadString writes w characters and a terminator, which is just the room AddText made.
        if (!m_reader.ReadString(stack->AddText(item, w), w))
            return ReportError(SRC_LOC, E_FAIL);
        return S_OK;
    }
    case ARG_FRAME_COPY: {
        // PushFrame adds its frame only once it is filled, so while it gathers arguments the
        // newest frame is still the calling one.
        const SParamStackFactor* const frame = NewestFrame();
        const ScriptParamItem* const source = ItemAt(frame, v);
        if (!source)
            return ReportError(SRC_LOC, E_FAIL);
        *item = *source;
        // The copied item still carries an offset into the other frame's texts. AddText gives it a
        // place in this stack, and the characters follow.
        if (source->kind == PARAM_STRING)
            std::memcpy(stack->AddText(item, source->textLength), frame->Text(*source), source->textLength);
        return S_OK;
    }
    default:
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : argument record kind %u", record.Kind());
        return E_FAIL;
    }
}

// Empties the stack as MakeItem does on failure, so the arguments already read are not used.
HRESULT CParamAccess3::RefuseArgumentsPastTheCode(SParamStackFactor* stack)
{
    stack->Clear();
    return ReportError(SRC_LOC, E_DAMAGED_DATA);
}

// Runs before the items are made: an unbound reader is refused and room for n items is reserved.
HRESULT CParamAccess3::PrepareArguments(SParamStackFactor* stack, DWORD n)
{
    if (!m_reader.IsBound())
        return ReportError(SRC_LOC, E_FAIL);
    try {
        stack->items.reserve(n);
    } catch (const std::bad_alloc&) {
        return ReportArgumentOutOfMemory(0);
    }
    return S_OK;
}

LONG* CParamAccess3::ReportNoVariable(DWORD index)
{
    ReportMessage(SRC_LOC, REPORT_ERROR, "error : variable index 0x%x", index);
    return nullptr;
}

// Finds whether a slot lies in the global or the local array and gives that array's bounds. The
// value inside a PARAM_STORED item belongs to neither and gives false.
bool CParamAccess3::SpaceOfSlot(const LONG* slot, LONG** first, DWORD* count) const
{
    for (const auto& [slots, size] : {std::pair{m_globalSlots, m_globalCount}, std::pair{m_localSlots, m_localCount}})
        if (slots && slot >= slots && slot < slots + size) {
            *first = slots;
            *count = size;
            return true;
        }
    return false;
}

// Follows a reference to its storage, with frame 0 the newest. A PARAM_FRAME item of value 2 leads
// to item 2 of frame 0; if that is PARAM_FRAME with value 0, item 0 of frame 1 is next; a
// PARAM_VARIABLE there ends the walk at its slot. Each hop raises the position and a position past
// the last frame gives no item, so the walk ends. The caller gets back the position after the last
// frame tried.
LONG* CParamAccess3::ResolveThroughFrames(size_t* framePosition, const ScriptParamItem* item)
{
    while (item) {
        switch (item->kind) {
        case PARAM_VARIABLE:
            return VariableSlot(static_cast<DWORD>(item->value));
        case PARAM_STORED:
            // The storage is the item's own value, so the pointer holds only while the frame keeps
            // that item.
            return const_cast<LONG*>(&item->value);
        case PARAM_FRAME: {
            const SParamStackFactor* const frame =
                *framePosition < m_frames.size() ? m_frames[*framePosition].get() : nullptr;
            item = ItemAt(frame, static_cast<DWORD>(item->value));
            ++*framePosition;
            break;
        }
        // Constants, strings and data have no storage to write to, so they end the walk with the
        // error.
        default:
            item = nullptr;
            break;
        }
    }
    ReportMessage(SRC_LOC, REPORT_ERROR, "error : the parameter names no storage");
    return nullptr;
}

// Takes only references. A direct PARAM_INT or PARAM_STORED item gets the error here, and *value
// is then left alone.
HRESULT CParamAccess3::GetReferencedInt(DWORD index, const SParamStackFactor* stack, LONG* value)
{
    const ScriptParamItem* const item = ItemAt(stack, index);
    if (!item)
        return ReportError(SRC_LOC, E_FAIL);
    if (item->kind == PARAM_VARIABLE || item->kind == PARAM_FRAME) {
        size_t position = 0;
        const LONG* const storage = ResolveReference(&position, item);
        if (!storage)
            return E_FAIL;
        *value = *storage;
        return S_OK;
    }
    ReportMessage(SRC_LOC, REPORT_ERROR, "error : argument %u of kind %u is no integer", index, item->kind);
    return E_FAIL;
}

// The text belongs to the stack, so the pointer is good only until the stack is changed or
// cleared.
HRESULT CParamAccess3::GetString(DWORD index, const SParamStackFactor* stack, const char** text) const
{
    const ScriptParamItem* const item = ItemAt(stack, index);
    if (item && item->kind == PARAM_STRING) {
        *text = stack->Text(*item);
        return S_OK;
    }
    ReportMessage(SRC_LOC, REPORT_ERROR, "error : argument %u is no string", index);
    return E_FAIL;
}

// Takes the argument count from the command record under the code cursor. The frame is filled
// before it joins m_frames, so a failure leaves the existing frames as they were.
HRESULT CParamAccess3::PushFrame()
{
    if (!m_reader.IsBound())
        return ReportError(SRC_LOC, E_FAIL);
    std::unique_ptr<SParamStackFactor> frame(new (std::nothrow) SParamStackFactor);
    if (!frame)
        return ReportArgumentOutOfMemory(0);
    const HRESULT hr = ParamSetup(frame.get(), m_reader.Current().ArgumentCount());
    if (FAILED(hr))
        return hr;
    try {
        m_frames.push_front(std::move(frame));
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    return S_OK;
}

void CParamAccess3::PopFrame()
{
    if (!m_frames.empty())
        m_frames.pop_front();
}

// The data pointers lead into the loaded scenario file and must not outlive it. Kinds, values and
// texts are the frames' own and stay.
void CParamAccess3::ForgetFilePointers()
{
    for (const auto& frame : m_frames)
        for (ScriptParamItem& item : frame->items)
            item.data = nullptr;
}

bool CParamAccess3::Seek(DWORD offset)
{
    return m_reader.SeekCode(offset);
}

// True means that the label exists. If its offset names no record, that is reported and SeekCode
// has put the cursor on the first record.
bool CParamAccess3::JumpTo(CdLabelTable table, const char* name)
{
    const CCdReader3Factor* const file = m_reader.File();
    if (!file)
        return false;
    const LONG offset = FindLabelOffset(file->Entries(table), file->EntryCount(table), name);
    if (offset < 0)
        return false;
    if (!Seek(static_cast<DWORD>(offset)))
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : label \"%s\" at 0x%08x lies outside the code", name,
                      static_cast<DWORD>(offset));
    return true;
}

// Builds the plain body in memory first, so running out of memory leaves the file untouched. It
// holds the frame count, then for each frame its item count and items. One frame with a single
// integer 7 gives four words: 1, 1, the kind and 7.
HRESULT CParamAccess3::SaveState(HANDLE file) const
{
    std::vector<BYTE> body;
    try {
        AppendLe32(body, static_cast<DWORD>(m_frames.size()));
        for (const auto& frame : m_frames) {
            AppendLe32(body, frame->Count());
            for (const ScriptParamItem& item : frame->items) {
                AppendLe32(body, item.kind);
                if (item.kind == PARAM_STRING) {
                    AppendLe32(body, static_cast<DWORD>(item.textLength));
                    AppendBytes(body, frame->Text(item), item.textLength);
                } else if (HasValue(item.kind)) {
                    AppendLe32(body, static_cast<DWORD>(item.value));
                }
            }
        }
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    CSaveBlockWriter block(file);
    BYTE chunk[kChunkSize];
    for (size_t at = 0; at < body.size() && SUCCEEDED(block.Result()); at += kChunkSize) {
        const size_t size = body.size() - at < kChunkSize ? body.size() - at : kChunkSize;
        // Masked before the block writer sees it, since MaskedReader takes its CRC over the masked
        // bytes.
        for (size_t i = 0; i < size; ++i)
            chunk[i] = body[at + i] ^ kMask;
        block.Write(chunk, static_cast<DWORD>(size));
    }
    block.WriteCrc();
    // The block writer keeps its result, so one test after the CRC covers the chunks too.
    if (FAILED(block.Result()))
        return ReportError(SRC_LOC, block.Result());
    return S_OK;
}

// Reads into a local deque and replaces m_frames only after the CRC matched, so a damaged save
// leaves the present frames standing. Frames are stored newest first, and push_back keeps that
// order.
HRESULT CParamAccess3::ReadSavedata(HANDLE file)
{
    MaskedReader reader(file);
    HRESULT hr = reader.Begin();
    DWORD frameCount = 0;
    if (SUCCEEDED(hr))
        hr = reader.Word(&frameCount);
    std::deque<std::unique_ptr<SParamStackFactor>> frames;
    // The frame count needs no limit of its own: each frame reads at least one word, so a false
    // count fails when the bytes run out.
    for (DWORD f = 0; SUCCEEDED(hr) && f < frameCount; ++f) {
        DWORD itemCount = 0;
        hr = reader.Word(&itemCount);
        // Each item takes at least its kind word.
        if (SUCCEEDED(hr) && itemCount > reader.Left() / 4)
            hr = ReportError(SRC_LOC, E_DAMAGED_DATA);
        // Declared outside the try block so that the message can name the item at which memory ran
        // out.
        DWORD i = 0;
        try {
            auto frame = std::make_unique<SParamStackFactor>();
            frame->items.reserve(SUCCEEDED(hr) ? itemCount : 0);
            for (; SUCCEEDED(hr) && i < itemCount; ++i)
                hr = ReadSavedItem(reader, frame.get());
            if (SUCCEEDED(hr))
                frames.push_back(std::move(frame));
        } catch (const std::bad_alloc&) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "第 %d 引数 : long __thiscall CParamAccess3::ReadSavedata(void *)",
                          static_cast<int>(i + 1));
            hr = E_OUTOFMEMORY;
        }
    }
    if (SUCCEEDED(hr))
        hr = reader.Check();
    if (FAILED(hr))
        return hr;
    m_frames = std::move(frames);
    return S_OK;
}

// 0 when there is no such argument; nothing is reported.
DWORD CParamCtrl3::Kind(DWORD index) const
{
    const ScriptParamItem* const item = ItemAt(&m_stack, index);
    return item ? item->kind : 0;
}

HRESULT CParamCtrl3::GetString(DWORD index, const char** text) const
{
    return m_access->GetString(index, &m_stack, text);
}

// Unlike GetString, a missing argument or one of another kind is no error here and gives null
// without a report.
const char* CParamCtrl3::OptionalString(DWORD index) const
{
    const ScriptParamItem* const item = ItemAt(&m_stack, index);
    return item && item->kind == PARAM_STRING ? m_stack.Text(*item) : nullptr;
}

// Gives null so that a caller can report and return in one statement.
LONG* CParamCtrl3::ReportNoArgument(DWORD index)
{
    ReportMessage(SRC_LOC, REPORT_ERROR, "error : no argument %u", index);
    return nullptr;
}
