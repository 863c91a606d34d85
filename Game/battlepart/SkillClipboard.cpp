/*
 * Turns the skill editor's items into one line of tab-ended columns and places it on the
 * clipboard. The column table fixes the order and the form of the columns before the flags, and
 * the flag items follow in their own order. An item may appear more than once, as the material and
 * force powers do. The same size limit bounds both the line and the memory block it is copied
 * into, so the two must change together.
 */
#include "Game/battlepart/SkillClipboard.h"

#include <cstring>

#include "Game/battlepart/DlgDrawText.h"
#include "Platform/Kernel/GlobalMemory.h"
#include "Platform/Window/Clipboard.h"

namespace {

enum class Column {
    Plain,       // a number as "%d", a text or a choice quoted
    CopyNumber,  // "COPY=%d"
    CopyName,    // "COPY=%s" with the choice name
    Percent,     // "%d%%" with the "%" mark, else "%d"
    Mark,        // "COPY=1" with the "%" mark, else "COPY=0"
    Empty,
    CopyText,    // the text "COPY"
};

// For Empty and CopyText the item number means nothing, but it must still be a valid index,
// because ColumnText looks the item up before it tests the column.
struct ColumnSpec {
    Column column;
    int item;
};

constexpr ColumnSpec Plain(int item)
{
    return {Column::Plain, item};
}

// The items' columns up to the flags; the ability (item 13) is left out.
constexpr ColumnSpec kColumns[] = {
    Plain(0), Plain(1), Plain(2), Plain(3), Plain(4), Plain(5), Plain(6), Plain(7), Plain(8), Plain(9),
    {Column::CopyNumber, SKILL_EDIT_MATERIAL}, {Column::CopyNumber, SKILL_EDIT_FORCE},
    Plain(12), {Column::Empty, 0}, {Column::CopyText, 0},
    Plain(14), Plain(15), Plain(16), Plain(17), Plain(18), Plain(19), Plain(20),
    Plain(21), Plain(22), Plain(23), Plain(24), Plain(25), Plain(26), Plain(27), Plain(28),
    Plain(29), Plain(30), Plain(31), Plain(32), Plain(33), Plain(34), Plain(35), Plain(36), Plain(37), Plain(38),
    Plain(39), Plain(40), Plain(41), Plain(42), Plain(43),
    {Column::CopyName, 44}, {Column::CopyName, 45}, Plain(46), Plain(47), Plain(48), Plain(49), Plain(50),
    Plain(51), Plain(52), Plain(53), Plain(54), Plain(55), Plain(56), Plain(57), Plain(58), Plain(59), Plain(60),
    Plain(61), Plain(62),
    Plain(63), {Column::Empty, 0},
    {Column::Percent, SKILL_EDIT_MATERIAL}, {Column::Percent, SKILL_EDIT_FORCE},
    {Column::Mark, SKILL_EDIT_MATERIAL}, {Column::Mark, SKILL_EDIT_FORCE},
};

// The number goes out without its percent mark. Texts and choice names get quotes.
std::string PlainText(const SkillEditItem& item)
{
    if (item.kind == SKILL_EDIT_NUMBER)
        return DlgFormatText("%d", item.value);
    return DlgFormatText("\"%s\"", GetSkillEditValueText(item).c_str());
}

// A material power of 150 with the mark gives "COPY=150", "150%" and "COPY=1" in its three
// columns. Without the mark the last two are "150" and "COPY=0".
std::string ColumnText(const ColumnSpec& spec, const SkillEditItems& items)
{
    const SkillEditItem& item = items[spec.item];
    switch (spec.column) {
    case Column::Plain:
        return PlainText(item);
    case Column::CopyNumber:
        return DlgFormatText("COPY=%d", item.value);
    case Column::CopyName:
        return DlgFormatText("COPY=%s", GetSkillChoiceName(item));
    case Column::Percent:
        return DlgFormatText(item.percent != 0 ? "%d%%" : "%d", item.value);
    case Column::Mark:
        return item.percent != 0 ? "COPY=1" : "COPY=0";
    case Column::CopyText:
        return "COPY";
    default:
        return "";
    }
}

}  // namespace

// When the line reaches 1024 characters, the search for the last tab starts at index 1022. The
// kept part is then at most 1023 characters, which leaves one byte for the terminator.
std::string FormatSkillClipboardLine(const SkillEditItems& items)
{
    std::string line;
    for (const ColumnSpec& spec : kColumns)
        line += ColumnText(spec, items) + '\t';
    for (int i = SKILL_EDIT_FIRST_FLAG; i < SKILL_EDIT_ITEM_COUNT; ++i)
        line += PlainText(items[i]) + '\t';
    // A line too long for the buffer keeps its whole columns, so no double-byte character is split.
    if (line.size() >= SKILL_CLIPBOARD_BUFFER)
        line.resize(line.rfind('\t', SKILL_CLIPBOARD_BUFFER - 2) + 1);
    return line;
}

bool CopySkillToClipboard(HWND owner, const SkillEditItems& items)
{
    // SetClipboardData needs movable memory, so the block is allocated that way and locked only
    // while it is filled.
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SKILL_CLIPBOARD_BUFFER);
    if (!memory)
        return false;
    if (char* const text = static_cast<char*>(GlobalLock(memory))) {
        const std::string line = FormatSkillClipboardLine(items);
        // The size plus the terminator is at most 1024, the size of the block.
        std::memcpy(text, line.c_str(), line.size() + 1);
        GlobalUnlock(memory);
    }
    if (!OpenClipboard(owner)) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    // After success the system owns the block and it must not be freed here. After a failure it is
    // still ours.
    const bool placed = SetClipboardData(CF_TEXT, memory) != nullptr;
    if (!placed)
        GlobalFree(memory);
    CloseClipboard();
    return placed;
}
