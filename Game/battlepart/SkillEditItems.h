#pragma once
// The skill editor's lines: one item per field of a skill record, built from
// the record and stored back into it, with the choice lists that name the
// coded fields and the checks of what the inline editors hand in.

#include <span>
#include <string>

#include "Lib/app/DrawLB.h"

class CSkillInfo;

constexpr int SKILL_EDIT_NUMBER = 1;
constexpr int SKILL_EDIT_CHOICE = 2;
constexpr int SKILL_EDIT_TEXT = 3;
constexpr int SKILL_EDIT_ITEM_COUNT = 87;
constexpr int SKILL_EDIT_FIRST_FLAG = 64;
constexpr int SKILL_EDIT_MATERIAL = 10;
constexpr int SKILL_EDIT_FORCE = 11;
constexpr int SKILL_CHOICE_LIST_COUNT = 11;
constexpr int SKILL_CHOICE_FLAG = 8;

// Flag bits 0x1 and 0x2: the material and force powers are shares of the target's hit points.
constexpr DWORD SKILL_FLAG_MATERIAL_PERCENT = 0x1;
constexpr DWORD SKILL_FLAG_FORCE_PERCENT = 0x2;

struct SkillEditItem {
    // A format of its own: "%%" shows as "%".
    LPCSTR label;
    int kind;
    int readOnly;
    // Number: 1 or 2 allows a value with "%"; choice: the list, 1..11; text: the longest text.
    int modeOrList;
    int minimum, maximum;
    int percentMinimum, percentMaximum;
    // Number: the value; choice: the position in the list, from 1.
    int value = 0;
    // Text: the field inside the record.
    char* text = nullptr;
    // Number: the value carries "%"; text: its length.
    int percent = 0;
};

using SkillEditItems = SkillEditItem[SKILL_EDIT_ITEM_COUNT];

struct SkillChoice {
    LPCSTR name;
    int value;
};
// List n, 1..11; empty for another n.
std::span<const SkillChoice> GetSkillChoiceList(int n);

// The items of the skill; the text items edit its fields in place. A coded
// value that its list does not hold is warned about and shows position 1.
void BuildSkillEditItems(CSkillInfo& skill, SkillEditItems& items);
void StoreSkillEditItems(const SkillEditItems& items, CSkillInfo& skill);

// An optional leading "-" (when more follows), decimal digits and an optional
// final "%"; at least one digit, within the 32-bit range. 0 on success, -1 on failure.
int ParseSkillNumber(int* value, int* percent, LPCSTR text);
// Takes the text into the item when it parses and lies in the item's range
// (with "%" only where allowed, in its own range); answers whether it did.
bool AcceptSkillNumber(SkillEditItem& item, LPCSTR text);
// Takes a text no longer than the item's longest.
bool AcceptSkillText(SkillEditItem& item, LPCSTR text);

// The name at the choice item's position; empty outside its list.
LPCSTR GetSkillChoiceName(const SkillEditItem& item);
// The value column as the list shows it.
std::string GetSkillEditValueText(const SkillEditItem& item);
// The list's item drawing (flag word 0).
void DrawSkillEditItem(const DRAWITEMSTRUCT* draw, LPARAM flags, void* item);
