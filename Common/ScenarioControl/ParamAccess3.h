#pragma once
// The arguments of script commands: the argument records that follow a command
// in the code block become typed items; variable references name slots of
// the global space (below the split index) or the local space (from it on);
// frame parameters are followed back through the call frames of the
// call-with-parameters command. The frames are saved as the body of "SnrO".

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Common/ScenarioControl/CdReader3.h"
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
    DWORD kind = 0;
    LONG value = 0;              // kinds 3, 5, 6 and 7
    const BYTE* data = nullptr;  // kinds 1 and 2; null once the file it pointed into is gone
    std::string text;            // kind 4
};

// The items of one command or one call frame.
struct SParamStackFactor {
    std::vector<ScriptParamItem> items;
    DWORD Count() const { return static_cast<DWORD>(items.size()); }
};

class CParamAccess3 {
public:
    CCdReader31& Reader() { return m_reader; }
    const CCdReader31& Reader() const { return m_reader; }

    // Frees every frame and takes the two spaces.
    void Init(LONG* globalSlots, DWORD globalCount, DWORD split, LONG* localSlots, DWORD localCount);

    // Steps the code cursor over the next n argument records and makes their
    // items; the cursor then stands on the last of them. Records that would
    // run past the end of the code block are damage (0x8007049C).
    HRESULT ParamSetup(std::unique_ptr<SParamStackFactor>* stack, DWORD n);
    // Failures are reported: an index past the stack, a kind without a value,
    // a reference to no storage.
    HRESULT GetInt(DWORD index, const SParamStackFactor* stack, LONG* value);
    HRESULT GetString(DWORD index, const SParamStackFactor* stack, const char** text) const;
    // The storage the item names, from the frame at *framePosition (0 the
    // newest) on; null (reported) when it names none.
    LONG* ResolveReference(size_t* framePosition, const ScriptParamItem* item);
    // The slot of a variable index, or null (reported) outside its space.
    LONG* VariableSlot(DWORD index);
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
    HRESULT MakeItem(const CdRecord& record, ScriptParamItem* item);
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
    HRESULT Setup(DWORD n);
    void Release() { m_stack.reset(); }

    DWORD Count() const { return m_stack ? m_stack->Count() : 0; }
    // 0 past the count.
    DWORD Kind(DWORD index) const;
    HRESULT GetInt(DWORD index, LONG* value) const;
    HRESULT GetString(DWORD index, const char** text) const;
    // The string when the argument is one, else null (an optional argument).
    const char* OptionalString(DWORD index) const;
    // The storage argument `index` names, from the newest frame on; null (reported) for none.
    LONG* Resolve(DWORD index) const;
    const SParamStackFactor* Stack() const { return m_stack.get(); }

private:
    CParamAccess3* m_access;
    std::unique_ptr<SParamStackFactor> m_stack;
};
