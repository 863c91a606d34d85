#pragma once
// The arguments of script commands: the argument records that follow a command
// in the code block become typed items; variable references name slots of
// the global space (below the split index) or the local space (from it on);
// frame parameters are followed back through the call frames of the
// call-with-parameters command. The frames are saved as the body of "SnrO".

#include <deque>
#include <memory>

#include "Common/ScenarioControl/CdReader3.h"
#include "Lib/app/InlineStore.h"
#include "Platform/Win32Types.h"

namespace SnrOFormat {
constexpr char kTag[4] = {'S', 'n', 'r', 'O'};
// Every byte of the body but its CRC is stored XORed with this byte.
constexpr BYTE kMask = 0x3B;
constexpr DWORD kChunkSize = 1024;
}  // namespace SnrOFormat

// Item kinds.
constexpr DWORD PARAM_RECORD = 1;    // the argument record itself, from its third byte on
constexpr DWORD PARAM_DATA = 2;      // a place in the data block
constexpr DWORD PARAM_INT = 3;
constexpr DWORD PARAM_STRING = 4;
constexpr DWORD PARAM_VARIABLE = 5;  // a variable index
constexpr DWORD PARAM_FRAME = 6;     // an index into the newest call frame
constexpr DWORD PARAM_STORED = 7;    // an integer that can be written

// Argument record kinds.
constexpr WORD ARG_RECORD = 2;
constexpr WORD ARG_DATA = 3;
constexpr WORD ARG_INT = 4;
constexpr WORD ARG_STRING = 5;
constexpr WORD ARG_VARIABLE = 6;
constexpr WORD ARG_FRAME = 7;
constexpr WORD ARG_FRAME_COPY = 8;  // a copy of an item of the newest frame
constexpr WORD ARG_STORED = 9;
// A string record with this offset reads at the data cursor.
constexpr DWORD ARG_AT_DATA_CURSOR = 0xFFFFFFFF;

struct ScriptParamItem {
    DWORD kind;
    LONG value;        // kinds 3, 5, 6 and 7
    const BYTE* data;  // kinds 1 and 2; null once the file it pointed into is gone
    size_t textAt;     // kind 4: its text in the texts of the stack that holds it
    size_t textLength;
};

// The items of one command or one call frame. A command's few arguments and
// their texts fit the inline stores, so reading them allocates nothing.
struct SParamStackFactor {
    static constexpr size_t kInlineItems = 16;
    static constexpr size_t kInlineText = 256;

    DWORD Count() const { return static_cast<DWORD>(items.size()); }
    // Null past the count.
    const ScriptParamItem* At(DWORD index) const { return index < Count() ? &items[index] : nullptr; }
    // The terminated text of a string item of this stack.
    const char* Text(const ScriptParamItem& item) const { return texts.data() + item.textAt; }
    // Room for the item's text of `length` characters and its terminator,
    // which is written; throws std::bad_alloc.
    char* AddText(ScriptParamItem* item, size_t length);
    void Clear()
    {
        items.clear();
        texts.clear();
    }

    InlineStore<ScriptParamItem, kInlineItems> items;
    InlineStore<char, kInlineText> texts;
};

class CParamAccess3 {
public:
    CCdReader31& Reader() { return m_reader; }
    const CCdReader31& Reader() const { return m_reader; }

    // Frees every frame and takes the two spaces.
    void Init(LONG* globalSlots, DWORD globalCount, DWORD split, LONG* localSlots, DWORD localCount);

    // Steps the code cursor over the next n argument records and makes their
    // items in the emptied stack; the cursor then stands on the last of them.
    // A failure leaves the stack empty; records that would run past the end
    // of the code block are damage (0x8007049C). Every command reads its
    // arguments here, so the records that name a value alone are read inline.
    HRESULT ParamSetup(SParamStackFactor* stack, DWORD n)
    {
        stack->Clear();
        if (!m_reader.IsBound() || n > stack->items.capacity()) {
            const HRESULT hr = PrepareArguments(stack, n);
            if (FAILED(hr))
                return hr;
        }
        ScriptParamItem* const items = stack->items.Extend(n);
        HRESULT hr = S_OK;
        bool wrapped = false;
        m_reader.StepThrough(
            n,
            [&](CdRecord record, DWORD i) {
                if (MakeValueItem(record, &items[i]))
                    return true;
                hr = MakeItem(record, stack, i);
                return SUCCEEDED(hr);
            },
            &wrapped);
        return wrapped ? RefuseArgumentsPastTheCode(stack) : hr;
    }
    // Failures are reported: an index past the stack, a kind without a value,
    // a reference to no storage.
    HRESULT GetInt(DWORD index, const SParamStackFactor* stack, LONG* value)
    {
        // Most integers are held in the item itself.
        const ScriptParamItem* const item = stack ? stack->At(index) : nullptr;
        if (item && (item->kind == PARAM_INT || item->kind == PARAM_STORED)) {
            *value = item->value;
            return S_OK;
        }
        return GetReferencedInt(index, stack, value);
    }
    HRESULT GetString(DWORD index, const SParamStackFactor* stack, const char** text) const;
    // ParamSetup(2), Resolve(0) and GetInt(1) at once for the common command of a target and an
    // integer: true when the first record is a variable of its space and the second an integer, a
    // stored value or a variable of its space, both reached without a wrap; the cursor then stands
    // on the second. False, with nothing moved or reported, for anything else.
    bool ReadTargetAndInt(LONG** target, LONG* value)
    {
        const BYTE* const records = m_reader.Ahead(2);
        if (!records)
            return false;
        const CdRecord first(records);
        LONG* const slot = first.Kind() == ARG_VARIABLE ? FindSlot(first.Word()) : nullptr;
        if (!slot || !ReadPlainInt(CdRecord(records + Cd3Format::kRecordSize), value))
            return false;
        m_reader.Skip(2);
        *target = slot;
        return true;
    }
    // The storage the item names, from the frame at *framePosition (0 the
    // newest) on; null (reported) when it names none.
    LONG* ResolveReference(size_t* framePosition, const ScriptParamItem* item)
    {
        // Most references name a variable.
        if (item && item->kind == PARAM_VARIABLE)
            return VariableSlot(static_cast<DWORD>(item->value));
        return ResolveThroughFrames(framePosition, item);
    }
    // The slot of a variable index, or null (reported) outside its space.
    LONG* VariableSlot(DWORD index)
    {
        LONG* const slot = FindSlot(index);
        return slot ? slot : ReportNoVariable(index);
    }
    // The space a slot belongs to: its first slot and count; false for a stray address.
    bool SpaceOfSlot(const LONG* slot, LONG** first, DWORD* count) const;

    // The current command's arguments (its stored count) as the newest frame.
    HRESULT PushFrame();
    void PopFrame();
    const SParamStackFactor* NewestFrame() const { return m_frames.empty() ? nullptr : m_frames.front().get(); }
    size_t FrameCount() const { return m_frames.size(); }
    void FreeFrames() { m_frames.clear(); }
    // The file the frames' record and data items pointed into is gone.
    void ForgetFilePointers();

    // The code cursor at the offset; false, and the code start, when it names no record.
    bool Seek(DWORD offset);
    // The cursor on the entry of the label, function or return-point table; false when not found.
    bool JumpToLabel(const char* name) { return JumpTo(CD_LABELS, name); }
    bool JumpToSubLabel(const char* name) { return JumpTo(CD_FUNCTIONS, name); }
    bool JumpToReturnLabel(const char* name) { return JumpTo(CD_RETURN_POINTS, name); }

    // The body of "SnrO" at the handle's position.
    HRESULT SaveState(HANDLE file) const;
    // Reads the saved frames; they replace the running ones only when the whole body checks.
    HRESULT ReadSavedata(HANDLE file);

private:
    // GetInt for the items that name their integer elsewhere, and for the failures.
    HRESULT GetReferencedInt(DWORD index, const SParamStackFactor* stack, LONG* value);
    LONG* ResolveThroughFrames(size_t* framePosition, const ScriptParamItem* item);
    static LONG* ReportNoVariable(DWORD index);
    // VariableSlot without the report.
    LONG* FindSlot(DWORD index) const
    {
        if (index < m_split) {
            if (index < m_globalCount && m_globalSlots)
                return m_globalSlots + index;
        } else if (index - m_split < m_localCount && m_localSlots) {
            return m_localSlots + (index - m_split);
        }
        return nullptr;
    }
    // The integer of a record that names it without a frame, as GetInt reads its item; false for the
    // other kinds and for a variable outside its space.
    bool ReadPlainInt(CdRecord record, LONG* value) const
    {
        const WORD kind = record.Kind();
        if (kind == ARG_INT || kind == ARG_STORED) {
            *value = static_cast<LONG>(record.Value());
            return true;
        }
        const LONG* const slot = kind == ARG_VARIABLE ? FindSlot(record.Word()) : nullptr;
        if (slot)
            *value = *slot;
        return slot != nullptr;
    }
    // The bound check and the room for a long list, reported.
    HRESULT PrepareArguments(SParamStackFactor* stack, DWORD n);
    // Empties the stack and reports the damage.
    static HRESULT RefuseArgumentsPastTheCode(SParamStackFactor* stack);
    // The item of a record that names a value alone, the most common kinds
    // first; false for the other kinds.
    static bool MakeValueItem(CdRecord record, ScriptParamItem* item)
    {
        const WORD kind = record.Kind();
        if (kind == ARG_VARIABLE) {
            *item = ScriptParamItem{PARAM_VARIABLE, record.Word(), nullptr, 0, 0};
            return true;
        }
        DWORD made = 0;
        if (kind == ARG_INT)
            made = PARAM_INT;
        else if (kind == ARG_FRAME)
            made = PARAM_FRAME;
        else if (kind == ARG_STORED)
            made = PARAM_STORED;
        else
            return false;
        *item = ScriptParamItem{made, static_cast<LONG>(record.Value()), nullptr, 0, 0};
        return true;
    }
    // The stack's item `index` of a record that names more than a value; a
    // failure is reported and empties the stack.
    HRESULT MakeItem(CdRecord record, SParamStackFactor* stack, DWORD index);
    // Throws std::bad_alloc.
    HRESULT MakeOtherItem(CdRecord record, SParamStackFactor* stack, ScriptParamItem* item);
    bool JumpTo(CdLabelTable table, const char* name);

    CCdReader31 m_reader;
    std::deque<std::unique_ptr<SParamStackFactor>> m_frames;  // newest first
    LONG* m_globalSlots = nullptr;
    DWORD m_globalCount = 0;
    LONG* m_localSlots = nullptr;
    DWORD m_localCount = 0;
    DWORD m_split = 0;
};

// The arguments of the command a handler runs, freed when the handler leaves.
class CParamCtrl3 {
public:
    explicit CParamCtrl3(CParamAccess3* access) : m_access(access) {}

    // Reads the next n argument records.
    HRESULT Setup(DWORD n) { return m_access->ParamSetup(&m_stack, n); }
    void Release() { m_stack.Clear(); }

    DWORD Count() const { return m_stack.Count(); }
    // 0 past the count.
    DWORD Kind(DWORD index) const;
    HRESULT GetInt(DWORD index, LONG* value) const { return m_access->GetInt(index, &m_stack, value); }
    HRESULT GetString(DWORD index, const char** text) const;
    // The string when the argument is one, else null (an optional argument).
    const char* OptionalString(DWORD index) const;
    // The storage argument `index` names, from the newest frame on; null (reported) for none.
    LONG* Resolve(DWORD index) const
    {
        if (index >= Count())
            return ReportNoArgument(index);
        size_t position = 0;
        return m_access->ResolveReference(&position, &m_stack.items[index]);
    }

private:
    static LONG* ReportNoArgument(DWORD index);

    CParamAccess3* m_access;
    SParamStackFactor m_stack;
};
