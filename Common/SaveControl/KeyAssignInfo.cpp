/*
 * Keeps the key map as a sorted set of command and key pairs, guarded so that one key code
 * triggers at most one command. Add enforces that rule, and the defaults, the file reader and
 * CopyFrom go through it. A call that changes the set also moves the shared cursor to the end,
 * since an erased entry would leave it dangling; this is what ends a FindFirst and FindNext
 * enumeration. ApplyKeyAssignToInput flattens the map into the input layer, dropping modifiers and
 * key-less entries.
 */
#include "Common/SaveControl/KeyAssignInfo.h"

#include <iterator>

#include "Common/SaveControl/SaveFileFrame.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Platform/Window/VirtualKeys.h"

// Starts empty; applied in that state, it would give the input layer nothing but the mouse
// buttons.
CKeyAssignInfo g_KeyAssignInfo;

namespace {

constexpr char kMapTag[SAVE_TAG_SIZE + 1] = "KyAI";
constexpr char kEntryTag[SAVE_TAG_SIZE + 1] = "As@:";
constexpr DWORD kEntryFieldsSize = 11;  // command, code, ctrl, shift, alt

BYTE Flag(BYTE value)
{
    return value ? 1 : 0;
}

// Folds the modifiers into one number from 0 to 7 for ordering and comparing: Ctrl+Alt gives 4 + 1
// = 5. Flag turns a nonzero byte into 1, so 1 and 0xFF rank alike.
UINT ModifierRank(const KeyAssignKey& key)
{
    return Flag(key.ctrl) * 4u + Flag(key.shift) * 2u + Flag(key.alt);
}

// Two key-less keys are equal whatever their modifiers; a key-less and a real key never are.
bool SameKey(const KeyAssignKey& a, const KeyAssignKey& b)
{
    if (a.code == KEY_ASSIGN_NO_KEY || b.code == KEY_ASSIGN_NO_KEY)
        return a.code == b.code;
    return a.code == b.code && ModifierRank(a) == ModifierRank(b);
}

struct DefaultAssignment {
    DWORD command;
    DWORD code;
};

constexpr DWORD Pad1(UINT control)
{
    return MakeKeyAssignCode(1, control);
}

// Buttons count from 1 and their controls from 32: Button(1) is control 32 on pad 1, code 0x0120.
constexpr DWORD Button(UINT n)
{
    return Pad1(KEY_ASSIGN_FIRST_BUTTON - 1 + n);
}

// Pad controls: X, Y, RX, RY as (+) = even, (-) = odd; sliders 12, 13; hats from 16.
constexpr UINT kPadXPlus = 0, kPadXMinus = 1, kPadYPlus = 2, kPadYMinus = 3;
constexpr UINT kPadRxPlus = 6, kPadRxMinus = 7, kPadRyPlus = 8, kPadRyMinus = 9;
constexpr UINT kPadSlider1Plus = 12, kPadSlider2Plus = 13;
constexpr UINT kPov1Up = 16, kPov1Right = 20, kPov1Down = 24, kPov1Left = 28;

// A command may have several rows, but a code may stand in the table only once: Add refuses a
// repeat, and SetDefaultKeyAssign would then stop with a half-filled map.
constexpr DefaultAssignment kDefaultAssignments[] = {
    {0x8, VK_UP},
    {0x8, Pad1(kPadYMinus)},
    {0x8, Pad1(kPov1Up)},
    {0x10, VK_DOWN},
    {0x10, Pad1(kPadYPlus)},
    {0x10, Pad1(kPov1Down)},
    {0x20, VK_LEFT},
    {0x20, Pad1(kPadXMinus)},
    {0x20, Pad1(kPov1Left)},
    {0x40, VK_RIGHT},
    {0x40, Pad1(kPadXPlus)},
    {0x40, Pad1(kPov1Right)},
    {0x80, VK_RETURN},
    {0x80, Button(1)},
    {0x100, VK_ESCAPE},
    {0x100, Button(2)},
    {0x200, VK_APPS},
    {0x200, VK_SPACE},
    {0x200, Button(4)},
    {0x400, VK_PRIOR},
    {0x400, Button(5)},
    {0x800, VK_NEXT},
    {0x800, Button(6)},
    {0x1000, VK_CONTROL},
    {0x1000, Button(3)},
    {0x2000, 'S'},
    {0x4000, 'A'},
    {0x8000, VK_BACK},
    {0x8000, 'D'},
    {0x10000, VK_SHIFT},
    {0x20000, VK_TAB},
    {0x40000, '1'},
    {0x80000, 'O'},
    {0x100000, 'X'},
    {0x200000, 'C'},
    {0x400000, Button(7)},
    {0x800000, Pad1(kPadRyMinus)},
    {0x1000000, Pad1(kPadRyPlus)},
    {0x2000000, Pad1(kPadRxMinus)},
    {0x4000000, Pad1(kPadRxPlus)},
    {0x8000000, Pad1(kPadSlider1Plus)},
    {0x10000000, Pad1(kPadSlider2Plus)},
};
static_assert(std::size(kDefaultAssignments) == 42);

struct MouseAssignment {
    DWORD action;
    InputSource source;
};

// The mouse buttons reach their click actions whatever the map holds.
constexpr MouseAssignment kMouseAssignments[] = {
    {0x1, {0, VK_LBUTTON}},
    {0x2, {0, VK_RBUTTON}},
    {0x4, {0, VK_MBUTTON}},
};

}  // namespace

bool KeyAssignOrder::operator()(const KeyAssignEntry& a, const KeyAssignEntry& b) const
{
    if (a.command != b.command)
        return a.command < b.command;
    if (a.key.code != b.key.code)
        return a.key.code < b.key.code;
    return ModifierRank(a.key) < ModifierRank(b.key);
}

CKeyAssignInfo::CKeyAssignInfo() : m_cursor(m_entries.end())
{
}

// Copying the other cursor would leave this object pointing into a foreign set, so it starts at
// its own end.
CKeyAssignInfo::CKeyAssignInfo(const CKeyAssignInfo& other) : m_entries(other.m_entries), m_cursor(m_entries.end())
{
}

CKeyAssignInfo& CKeyAssignInfo::operator=(const CKeyAssignInfo& other)
{
    if (this != &other) {
        m_entries = other.m_entries;
        m_cursor = m_entries.end();
    }
    return *this;
}

const KeyAssignEntry* CKeyAssignInfo::Add(DWORD command, const KeyAssignKey* key)
{
    if (command == KEY_ASSIGN_NO_COMMAND || !key)
        return ReportError(SRC_LOC, nullptr);
    // The set is sorted by command first, so a code taken by some other command can only be found
    // by scanning the entries.
    for (const KeyAssignEntry& entry : m_entries) {
        if (key->code != KEY_ASSIGN_NO_KEY && entry.key.code == key->code)
            return ReportError(SRC_LOC, nullptr);
        if (key->code == KEY_ASSIGN_NO_KEY && entry.command == command)
            return ReportError(SRC_LOC, nullptr);
    }
    const KeyAssignEntry entry{command, {key->code, Flag(key->shift), Flag(key->ctrl), Flag(key->alt)}};
    const auto [position, added] = m_entries.insert(entry);
    if (!added)
        return ReportError(SRC_LOC, nullptr);
    m_cursor = m_entries.end();
    // A set keeps its nodes in place, so the pointer stays valid until this entry is removed.
    return &*position;
}

DWORD CKeyAssignInfo::FindCommand(const KeyAssignKey& key) const
{
    for (const KeyAssignEntry& entry : m_entries)
        if (SameKey(entry.key, key))
            return entry.command;
    return KEY_ASSIGN_NO_COMMAND;
}

int CKeyAssignInfo::FindIndex(const KeyAssignEntry& wanted) const
{
    int index = 0;
    for (const KeyAssignEntry& entry : m_entries) {
        if (entry.command == wanted.command && SameKey(entry.key, wanted.key))
            return index;
        ++index;
    }
    return -1;
}

// Moves the cursor forward to the first entry that passes the filter, possibly where it already
// stands, and leaves it there. FindNext therefore has to step once before calling this, or it
// would return the same entry again.
const KeyAssignEntry* CKeyAssignInfo::CurrentMatch()
{
    while (m_cursor != m_entries.end() && m_filter != KEY_ASSIGN_NO_COMMAND && m_cursor->command != m_filter)
        ++m_cursor;
    return m_cursor != m_entries.end() ? &*m_cursor : nullptr;
}

// With the defaults, FindFirst(0x200) returns Space (0x20), then FindNext gives Apps (0x5D), pad
// button 4 (0x0123) and null: the order is by code, not by table row. Filter and cursor belong to
// the object, so it can run one enumeration at a time.
const KeyAssignEntry* CKeyAssignInfo::FindFirst(DWORD command)
{
    m_filter = command;
    m_cursor = m_entries.begin();
    return CurrentMatch();
}

const KeyAssignEntry* CKeyAssignInfo::FindNext()
{
    if (m_cursor == m_entries.end())
        return nullptr;
    ++m_cursor;
    return CurrentMatch();
}

// The modifiers must match too: asking for Ctrl+Enter leaves a plain Enter entry in place. One
// match is enough, because Add lets a code in only once. The enumeration ends even when nothing is
// found.
bool CKeyAssignInfo::RemoveKey(const KeyAssignKey* key)
{
    if (!key || key->code == KEY_ASSIGN_NO_KEY) {
        ReportError(SRC_LOC, nullptr);
        return false;
    }
    m_cursor = m_entries.end();
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
        if (SameKey(entry->key, *key)) {
            m_entries.erase(entry);
            return true;
        }
    }
    return false;
}

bool CKeyAssignInfo::RemoveCommand(DWORD command)
{
    const size_t removed = std::erase_if(m_entries, [command](const KeyAssignEntry& e) { return e.command == command; });
    m_cursor = m_entries.end();
    return removed != 0;
}

// A key added after the key-less entry leaves both in the set. CopyFrom and Read add in set order,
// where the key-less one comes last and Add refuses it, so it has to be removed once the command
// has a key.
bool CKeyAssignInfo::RemovePlaceholder(DWORD command)
{
    const size_t removed = std::erase_if(
        m_entries, [command](const KeyAssignEntry& e) { return e.command == command && e.key.code == KEY_ASSIGN_NO_KEY; });
    m_cursor = m_entries.end();
    return removed != 0;
}

bool CKeyAssignInfo::CopyFrom(const CKeyAssignInfo* source)
{
    if (!source) {
        ReportError(SRC_LOC, nullptr);
        return false;
    }
    // Emptying first would lose a map copied onto itself.
    if (source == this)
        return true;
    Clear();
    for (const KeyAssignEntry& entry : *source) {
        if (!Add(entry.command, &entry.key)) {
            ReportError(SRC_LOC, nullptr);
            return false;
        }
    }
    return true;
}

void CKeyAssignInfo::Clear()
{
    m_entries.clear();
    m_cursor = m_entries.end();
}

// The count has its own checked block, then each entry has one. Enter for command 0x80 gives the
// field bytes 80 00 00 00, 0D 00 00 00, 0, 0, 0. Ctrl is stored before shift, the reverse of
// KeyAssignKey, which is why Read crosses indexes 8 and 9.
HRESULT CKeyAssignInfo::Write(HANDLE file) const
{
    if (!file || file == INVALID_HANDLE_VALUE)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    CSaveBlockWriter block(file);
    block.Write(kMapTag, SAVE_TAG_SIZE);
    block.WriteDword(static_cast<DWORD>(m_entries.size()));
    block.WriteCrc();
    for (const KeyAssignEntry& entry : m_entries) {
        BYTE fields[kEntryFieldsSize];
        StoreLe32(fields, entry.command);
        StoreLe32(fields + 4, entry.key.code);
        fields[8] = Flag(entry.key.ctrl);
        fields[9] = Flag(entry.key.shift);
        fields[10] = Flag(entry.key.alt);
        block.Write(kEntryTag, SAVE_TAG_SIZE);
        block.Write(fields, sizeof fields);
        block.WriteCrc();
    }
    if (FAILED(block.Result()))
        return ReportErrorHResult(SRC_LOC, block.Result());
    return S_OK;
}

// An entry joins the map only after its tag, flag bytes and CRC have passed, so a failure midway
// leaves the entries before it in place. A count larger than the file holds ends at the first
// block that fails.
HRESULT CKeyAssignInfo::Read(HANDLE file)
{
    if (!file || file == INVALID_HANDLE_VALUE)
        return ReportError(SRC_LOC, E_INVALIDARG);
    Clear();
    CSaveBlockReader block(file);
    block.Expect(kMapTag, SAVE_TAG_SIZE);
    DWORD count = 0;
    block.ReadDword(&count);
    block.CheckCrc();
    for (DWORD i = 0; i < count && block.Ok(); ++i) {
        BYTE fields[kEntryFieldsSize];
        block.Expect(kEntryTag, SAVE_TAG_SIZE);
        block.Read(fields, sizeof fields);
        if (block.Ok() && (fields[8] > 1 || fields[9] > 1 || fields[10] > 1))
            block.Damage();
        block.CheckCrc();
        if (!block.Ok())
            break;
        const KeyAssignKey key{LoadLe32(fields + 4), fields[9], fields[8], fields[10]};
        if (!Add(LoadLe32(fields), &key))
            return ReportError(SRC_LOC, E_FAIL);
    }
    if (FAILED(block.Result()))
        return ReportErrorHResult(SRC_LOC, block.Result());
    return S_OK;
}

bool SetDefaultKeyAssign(CKeyAssignInfo* map)
{
    if (!map) {
        ReportError(SRC_LOC, nullptr);
        return false;
    }
    map->Clear();
    for (const DefaultAssignment& assignment : kDefaultAssignments) {
        const KeyAssignKey key{assignment.code, 0, 0, 0};
        if (!map->Add(assignment.command, &key)) {
            ReportError(SRC_LOC, nullptr);
            return false;
        }
    }
    return true;
}

bool ApplyKeyAssignToInput(CInputPlus* input, const CKeyAssignInfo* map)
{
    if (!input || !map) {
        ReportError(SRC_LOC, nullptr);
        return false;
    }
    input->ClearAssignments();
    for (const MouseAssignment& mouse : kMouseAssignments)
        input->AssignKey(mouse.action, &mouse.source);
    // A key-less code must be skipped: it would split into device 0xFF and key 0xFF. Pad button 1,
    // code 0x0120, is passed as device 1, key 0x20.
    for (const KeyAssignEntry& entry : *map)
        if (entry.key.code != KEY_ASSIGN_NO_KEY)
            input->AssignKeyCode(entry.command, static_cast<BYTE>(GetKeyAssignDevice(entry.key.code)),
                                 static_cast<BYTE>(GetKeyAssignKeyByte(entry.key.code)));
    return true;
}
