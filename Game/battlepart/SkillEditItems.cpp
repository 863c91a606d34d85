/*
 * Converts a skill record to and from the rows of the skill editor, checks what is typed into a
 * row, and draws it. One table describes the ordinary fields and another the flag bits; together
 * they fix each row's index. BuildSkillEditItems fills the rows, the Accept functions change one
 * of them, and StoreSkillEditItems writes them back. Numbers are held as they are, choices as
 * positions counted from 1 in a numbered list, and texts as pointers into the record. So the
 * record must outlive its items, and items must be stored into the record they were built from.
 */
#include "Game/battlepart/SkillEditItems.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Game/battlepart/DebugMessageBoxTitled.h"
#include "Game/battlepart/DlgDrawText.h"
#include "Game/datachara/SkillInfo.h"

namespace {

using IntField = int& (*)(CSkillInfo&);
using TextField = char* (*)(CSkillInfo&);

// The record keeps its ids unsigned; the editor shows them as numbers like the rest.
int& Int(DWORD& field)
{
    // Returns a reference to the same storage, so writing through it changes the DWORD field
    // itself.
    return reinterpret_cast<int&>(field);
}

// A row's starting item with the way to its field. A text row has only the text accessor and the
// other rows only the number accessor, so the kind must be tested before either is called.
struct SkillEditField {
    SkillEditItem shape;
    IntField number;
    TextField text;
};

// The row's place is its item number, 0 to 63, and other code names rows by number, so a new row
// in the middle shifts them all. After the label and kind come the read-only mark, the mode or
// list number, the plain range and the percent range. The material row thus takes 0 to 9999 plain,
// or 0 to 200 with "%". A read-only row needs no range, since the dialog opens no editor on it.
const SkillEditField kFields[SKILL_EDIT_FIRST_FLAG] = {
    {{"Global ID", SKILL_EDIT_NUMBER, 1, 0, 0, 0, 0, 0}, [](CSkillInfo& s) -> int& { return Int(s.globalId); }, nullptr},
    {{"Local ID", SKILL_EDIT_NUMBER, 1, 0, 0, 0, 0, 0}, [](CSkillInfo& s) -> int& { return Int(s.localId); }, nullptr},
    {{"名前", SKILL_EDIT_TEXT, 1, 39, 0, 0, 0, 0}, nullptr, [](CSkillInfo& s) -> char* { return s.name; }},
    {{"神獣 ID", SKILL_EDIT_NUMBER, 1, 0, 0, 0, 0, 0}, [](CSkillInfo& s) -> int& { return s.godBeastId; }, nullptr},
    {{"レベル", SKILL_EDIT_NUMBER, 0, 0, 1, 99, 0, 0}, [](CSkillInfo& s) -> int& { return s.level; }, nullptr},
    {{"属性", SKILL_EDIT_CHOICE, 0, 1, 0, 0, 0, 0}, [](CSkillInfo& s) -> int& { return s.colour; }, nullptr},
    {{"最大回数", SKILL_EDIT_NUMBER, 0, 0, 1, 99, 0, 0}, [](CSkillInfo& s) -> int& { return s.maxUses; }, nullptr},
    {{"コスト", SKILL_EDIT_NUMBER, 0, 0, 0, 99, 0, 0}, [](CSkillInfo& s) -> int& { return s.cost; }, nullptr},
    {{"段数", SKILL_EDIT_NUMBER, 1, 0, 0, 0, 0, 0}, [](CSkillInfo& s) -> int& { return s.stages; }, nullptr},
    {{"ターゲット・レベル", SKILL_EDIT_NUMBER, 0, 0, 1, 99, 0, 0}, [](CSkillInfo& s) -> int& { return s.targetLevel; }, nullptr},
    {{"マテリアル", SKILL_EDIT_NUMBER, 0, 1, 0, 9999, 0, 200}, [](CSkillInfo& s) -> int& { return s.materialPower; }, nullptr},
    {{"フォース", SKILL_EDIT_NUMBER, 0, 2, 0, 9999, 0, 200}, [](CSkillInfo& s) -> int& { return s.forcePower; }, nullptr},
    {{"タイプ", SKILL_EDIT_CHOICE, 0, 4, 0, 0, 0, 0}, [](CSkillInfo& s) -> int& { return s.type; }, nullptr},
    {{"能力", SKILL_EDIT_CHOICE, 0, 5, 0, 0, 0, 0}, [](CSkillInfo& s) -> int& { return s.ability; }, nullptr},
    {{"タイミング", SKILL_EDIT_CHOICE, 0, 3, 0, 0, 0, 0}, [](CSkillInfo& s) -> int& { return s.timing; }, nullptr},
    {{"ブート名", SKILL_EDIT_NUMBER, 1, 0, 0, 0, 0, 0}, [](CSkillInfo& s) -> int& { return s.bootName; }, nullptr},
    {{"ブート 1", SKILL_EDIT_CHOICE, 0, 10, 0, 0, 0, 0}, [](CSkillInfo& s) -> int& { return s.boot1; }, nullptr},
    {{"ブート 2", SKILL_EDIT_CHOICE, 0, 6, 0, 0, 0, 0}, [](CSkillInfo& s) -> int& { return s.boot2; }, nullptr},
    {{"ブート 3:Timing2", SKILL_EDIT_CHOICE, 0, 11, 0, 0, 0, 0}, [](CSkillInfo& s) -> int& { return s.boot3; }, nullptr},
    {{"ブート 4:Turn", SKILL_EDIT_NUMBER, 0, 0, 0, 50, 0, 0}, [](CSkillInfo& s) -> int& { return s.boot4; }, nullptr},
    {{"アフタ条件", SKILL_EDIT_CHOICE, 0, 7, 0, 0, 0, 0}, [](CSkillInfo& s) -> int& { return s.afterCondition; }, nullptr},
    {{"アフタ引数", SKILL_EDIT_NUMBER, 0, 0, 1, 100, 0, 0}, [](CSkillInfo& s) -> int& { return s.afterArgument; }, nullptr},
    {{"カウンタ(%%)", SKILL_EDIT_NUMBER, 0, 0, 1, 100, 0, 0}, [](CSkillInfo& s) -> int& { return s.counterPercent; }, nullptr},
    {{"リバース(%%)", SKILL_EDIT_NUMBER, 0, 0, 1, 100, 0, 0}, [](CSkillInfo& s) -> int& { return s.reversePercent; }, nullptr},
    {{"白／場属性", SKILL_EDIT_NUMBER, 0, 0, -200, 200, 0, 0}, [](CSkillInfo& s) -> int& { return s.fieldAttributes[0]; }, nullptr},
    {{"青／場属性", SKILL_EDIT_NUMBER, 0, 0, -200, 200, 0, 0}, [](CSkillInfo& s) -> int& { return s.fieldAttributes[1]; }, nullptr},
    {{"赤／場属性", SKILL_EDIT_NUMBER, 0, 0, -200, 200, 0, 0}, [](CSkillInfo& s) -> int& { return s.fieldAttributes[2]; }, nullptr},
    {{"緑／場属性", SKILL_EDIT_NUMBER, 0, 0, -200, 200, 0, 0}, [](CSkillInfo& s) -> int& { return s.fieldAttributes[3]; }, nullptr},
    {{"黒／場属性", SKILL_EDIT_NUMBER, 0, 0, -200, 200, 0, 0}, [](CSkillInfo& s) -> int& { return s.fieldAttributes[4]; }, nullptr},
    {{"相手／対象", SKILL_EDIT_CHOICE, 0, 2, 0, 0, 0, 0}, [](CSkillInfo& s) -> int& { return s.opponent.target; }, nullptr},
    {{"相手／持続時間", SKILL_EDIT_CHOICE, 0, 9, 0, 0, 0, 0}, [](CSkillInfo& s) -> int& { return s.opponent.duration; }, nullptr},
    {{"相手=攻撃力", SKILL_EDIT_NUMBER, 0, 0, -200, 200, 0, 0}, [](CSkillInfo& s) -> int& { return s.opponent.combat[0]; }, nullptr},
    {{"相手=防御力", SKILL_EDIT_NUMBER, 0, 0, -200, 200, 0, 0}, [](CSkillInfo& s) -> int& { return s.opponent.combat[1]; }, nullptr},
    {{"相手=理力", SKILL_EDIT_NUMBER, 0, 0, -200, 200, 0, 0}, [](CSkillInfo& s) -> int& { return s.opponent.combat[2]; }, nullptr},
    {{"相手=抵抗力", SKILL_EDIT_NUMBER, 0, 0, -200, 200, 0, 0}, [](CSkillInfo& s) -> int& { return s.opponent.combat[3]; }, nullptr},
    {{"相手=白", SKILL_EDIT_NUMBER, 0, 0, -200, 200, 0, 0}, [](CSkillInfo& s) -> int& { return s.opponent.colours[0]; }, nullptr},
    {{"相手=青", SKILL_EDIT_NUMBER, 0, 0, -200, 200, 0, 0}, [](CSkillInfo& s) -> int& { return s.opponent.colours[1]; }, nullptr},
    {{"相手=赤", SKILL_EDIT_NUMBER, 0, 0, -200, 200, 0, 0}, [](CSkillInfo& s) -> int& { return s.opponent.colours[2]; }, nullptr},
    {{"相手=緑", SKILL_EDIT_NUMBER, 0, 0, -200, 200, 0, 0}, [](CSkillInfo& s) -> int& { return s.opponent.colours[3]; }, nullptr},
    {{"相手=黒", SKILL_EDIT_NUMBER, 0, 0, -200, 200, 0, 0}, [](CSkillInfo& s) -> int& { return s.opponent.colours[4]; }, nullptr},
    {{"相手=プール IP", SKILL_EDIT_NUMBER, 0, 0, -1000, 1000, 0, 0}, [](CSkillInfo& s) -> int& { return s.opponent.poolIP; }, nullptr},
    {{"相手=戦闘マナ", SKILL_EDIT_NUMBER, 0, 0, -99, 99, 0, 0}, [](CSkillInfo& s) -> int& { return s.opponent.battleMana; }, nullptr},
    {{"相手=チャージ戦闘マナ", SKILL_EDIT_NUMBER, 0, 0, -9, 9, 0, 0}, [](CSkillInfo& s) -> int& { return s.opponent.chargeBattleMana; }, nullptr},
    {{"相手=スキル使用回数", SKILL_EDIT_NUMBER, 0, 0, -99, 99, 0, 0}, [](CSkillInfo& s) -> int& { return s.opponent.skillUses; }, nullptr},
    {{"仲間／対象", SKILL_EDIT_CHOICE, 1, 2, 0, 0, 0, 0}, [](CSkillInfo& s) -> int& { return s.ally.target; }, nullptr},
    {{"仲間／持続時間", SKILL_EDIT_CHOICE, 1, 9, 0, 0, 0, 0}, [](CSkillInfo& s) -> int& { return s.ally.duration; }, nullptr},
    {{"仲間=攻撃力", SKILL_EDIT_NUMBER, 0, 0, -200, 200, 0, 0}, [](CSkillInfo& s) -> int& { return s.ally.combat[0]; }, nullptr},
    {{"仲間=防御力", SKILL_EDIT_NUMBER, 0, 0, -200, 200, 0, 0}, [](CSkillInfo& s) -> int& { return s.ally.combat[1]; }, nullptr},
    {{"仲間=理力", SKILL_EDIT_NUMBER, 0, 0, -200, 200, 0, 0}, [](CSkillInfo& s) -> int& { return s.ally.combat[2]; }, nullptr},
    {{"仲間=抵抗力", SKILL_EDIT_NUMBER, 0, 0, -200, 200, 0, 0}, [](CSkillInfo& s) -> int& { return s.ally.combat[3]; }, nullptr},
    {{"仲間=白", SKILL_EDIT_NUMBER, 0, 0, -200, 200, 0, 0}, [](CSkillInfo& s) -> int& { return s.ally.colours[0]; }, nullptr},
    {{"仲間=青", SKILL_EDIT_NUMBER, 0, 0, -200, 200, 0, 0}, [](CSkillInfo& s) -> int& { return s.ally.colours[1]; }, nullptr},
    {{"仲間=赤", SKILL_EDIT_NUMBER, 0, 0, -200, 200, 0, 0}, [](CSkillInfo& s) -> int& { return s.ally.colours[2]; }, nullptr},
    {{"仲間=緑", SKILL_EDIT_NUMBER, 0, 0, -200, 200, 0, 0}, [](CSkillInfo& s) -> int& { return s.ally.colours[3]; }, nullptr},
    {{"仲間=黒", SKILL_EDIT_NUMBER, 0, 0, -200, 200, 0, 0}, [](CSkillInfo& s) -> int& { return s.ally.colours[4]; }, nullptr},
    {{"仲間=プール IP", SKILL_EDIT_NUMBER, 0, 0, -1000, 1000, 0, 0}, [](CSkillInfo& s) -> int& { return s.ally.poolIP; }, nullptr},
    {{"仲間=戦闘マナ", SKILL_EDIT_NUMBER, 0, 0, -99, 99, 0, 0}, [](CSkillInfo& s) -> int& { return s.ally.battleMana; }, nullptr},
    {{"仲間=チャージ戦闘マナ", SKILL_EDIT_NUMBER, 0, 0, -9, 9, 0, 0}, [](CSkillInfo& s) -> int& { return s.ally.chargeBattleMana; }, nullptr},
    {{"仲間=スキル使用回数", SKILL_EDIT_NUMBER, 0, 0, -99, 99, 0, 0}, [](CSkillInfo& s) -> int& { return s.ally.skillUses; }, nullptr},
    {{"Damage HP", SKILL_EDIT_NUMBER, 0, 0, -100, 100, 0, 0}, [](CSkillInfo& s) -> int& { return s.damageHP; }, nullptr},
    {{"限定", SKILL_EDIT_NUMBER, 0, 0, 0, 99, 0, 0}, [](CSkillInfo& s) -> int& { return s.limited; }, nullptr},
    {{"説明文 ID", SKILL_EDIT_NUMBER, 1, 0, 0, 0, 0, 0}, [](CSkillInfo& s) -> int& { return s.descriptionId; }, nullptr},
    {{"説明文ページ数", SKILL_EDIT_NUMBER, 1, 0, 0, 0, 0, 0}, [](CSkillInfo& s) -> int& { return s.descriptionPages; }, nullptr},
    {{"アニメ名", SKILL_EDIT_TEXT, 0, 15, 0, 0, 0, 0}, nullptr, [](CSkillInfo& s) -> char* { return s.animation; }},
};

struct SkillFlagItem {
    DWORD bit;
    LPCSTR label;
};

// The flag rows follow the ordinary ones in this order, so entry 0 belongs to item
// SKILL_EDIT_FIRST_FLAG. Only bits listed here are changed through flag rows.
constexpr SkillFlagItem kFlagItems[SKILL_EDIT_ITEM_COUNT - SKILL_EDIT_FIRST_FLAG] = {
    {0x4, "F:回復スキル"},
    {0x8, "F:アンチ・バニッシュ"},
    {0x10, "F:バニッシュ"},
    {0x20, "F:セットアップ"},
    {0x40, "F:プロテクト白"},
    {0x80, "F:プロテクト青"},
    {0x100, "F:プロテクト赤"},
    {0x200, "F:プロテクト緑"},
    {0x400, "F:プロテクト黒"},
    {0x800, "F:サイレント"},
    {0x1000, "F:マナリンク"},
    {0x2000, "F:ダメージ 1/2"},
    {0x4000, "F:アンチ・インタラプト"},
    {0x8000, "F:アンチ・ディフェンス"},
    {0x10000, "F:神剣能力を無効"},
    {0x20000, "F:ロール・チェンジ無効"},
    {0x40000, "F:マナ・チャージ無効"},
    {0x80000, "F:リヴァイブ（復活）"},
    {0x100000, "F:セットアップ消滅（仲間）"},
    {0x200000, "F:セットアップ消滅（相手）"},
    {0x400000, "F:マナ・バースト"},
    {0x800000, "F:リバース無効"},
    {0x1000000, "F:攻撃無効"},
};

// In the choice lists the number is what the record holds, while an item holds the entry's
// position. Here the two happen to agree: 3 is both the value and the position of the third
// colour.
constexpr SkillChoice kColours[] = {{"白", 1}, {"青", 2}, {"赤", 3}, {"緑", 4}, {"黒", 5}};
// The first entry also serves as the replacement for a value the list does not hold, so an unknown
// target becomes 0x10007. Moving another entry to the front changes that.
constexpr SkillChoice kTargets[] = {
    {"全体", 0x10007},        {"仲間全体", 0x2007},          {"相手全体", 0x3007},         {"仲間アタッカ", 1},
    {"仲間ディフェンス", 2},  {"仲間サポート", 4},           {"相手アタッカ", 0x1001},     {"相手ディフェンス", 0x1002},
    {"相手サポート", 0x1004}, {"仲間変動", 0x4000},          {"相手変動", 0x5000},         {"仲間HP", 0xC000},
    {"仲間全体 A & D", 0x2003}, {"相手全体 A & D", 0x3003}, {"仲間 X", 0x40000004},      {"相手 X", 0x40001004},
};
// Values and positions differ here: value 10 is the seventh entry, so the item holds 7, and
// storing turns 7 back into 10.
constexpr SkillChoice kTimings[] = {{"インタラプト", 1}, {"アタック", 2},       {"ディフェンス", 3},
                                    {"サポート", 4},     {"スタート", 5},       {"エンド", 6},
                                    {"アフタ", 10},      {"スタートターン", 7}, {"エンドターン", 9}};
constexpr SkillChoice kTypes[] = {{"アタック", 1}, {"ディフェンス", 2}, {"サポート", 3}};
// The game's abilities are content that has not come yet: until it does, each is its number.
constexpr SkillChoice kAbilities[] = {
    {"（未設定）", 0}, {"能力 1", 1},   {"能力 2", 2},   {"能力 3", 3},   {"能力 4", 4},   {"能力 5", 5},
    {"能力 6", 6},     {"能力 7", 7},   {"能力 8", 8},   {"能力 9", 9},   {"能力 10", 10}, {"能力 11", 11},
    {"能力 12", 12},   {"能力 13", 13}, {"能力 14", 14}, {"能力 15", 15}, {"能力 16", 16}, {"能力 17", 17},
    {"能力 18", 18},   {"能力 19", 19}, {"能力 20", 20}, {"能力 21", 21}, {"能力 22", 22}, {"能力 23", 23},
    {"能力 24", 24},   {"能力 25", 25}, {"能力 26", 26}, {"能力 27", 27}, {"能力 28", 28}, {"能力 29", 29},
    {"能力 30", 30},   {"能力 31", 31}, {"能力 32", 32}, {"能力 33", 33}, {"能力 34", 34}, {"能力 35", 35},
    {"能力 36", 36},   {"能力 37", 37}, {"能力 38", 38}, {"能力 39", 39}, {"能力 40", 40}, {"能力 41", 41},
    {"能力 42", 42},   {"能力 43", 43}, {"能力 44", 44}, {"能力 45", 45}, {"能力 46", 46}, {"能力 47", 47},
    {"能力 48", 48},   {"能力 49", 49},
};
// This list starts at value 0, so each position is one more than its value.
constexpr SkillChoice kBootRoles[] = {
    {"なし", 0},
    {"アタック( A )", 1},
    {"ディフェンス( D )", 2},
    {"サポート( S )", 3},
    {"S:サポート・タイミン", 4},
    {"S:「HP 回復」と「復活」", 5},
    {"S:「インタラプト」と「リメーニング・ゾーン（詠唱）」ともに", 6},
    {"S:「リメーニング・ゾーン（詠唱）」", 7},
    {"S:「バニッシュ」", 8},
    {"S:「リメーニング・ゾーン（詠唱）／バニッシュ」", 9},
};
constexpr SkillChoice kAfterConditions[] = {{"なし", 0}, {"戦闘不能", 1}, {"HP回復", 2}};
// Clear comes first and set second, matching the positions 1 and 2 that flag items use for a clear
// and a set bit.
constexpr SkillChoice kPresence[] = {{"無", 0}, {"有", 1}};
constexpr SkillChoice kBootSides[] = {{"全体", 0}, {"仲間", 1}, {"相手", 2}};
// Not in the order of the values: the value 9 is at position 4, after 10 at position 3.
constexpr SkillChoice kBootTimings[] = {{"インタラプト", 1}, {"エンド", 6}, {"アフタ", 10}, {"エンドターン", 9}};

// Three phases, then the turns 1 to 50 and -1 to -50, each named by its number.
class CDurationList {
public:
    // Builds 103 entries. Value 100 is at position 1 and 0 at position 3; the turns 1 to 50 take
    // positions 4 to 53, and -1 to -50 take 54 to 103.
    CDurationList()
    {
        m_choices = {{"終了時・後", 100}, {"終了時・前", -100}, {"発動時", 0}};
        for (int sign : {1, -1})
            for (int turns = 1; turns <= 50; ++turns) {
                const int value = sign * turns;
                m_names.push_back(std::to_string(value));
                m_values.push_back(value);
            }
        // The choices point into the strings, so they are made only once m_names is complete.
        // Growing the vector could move the strings and leave the earlier pointers dangling.
        for (size_t i = 0; i < m_names.size(); ++i)
            m_choices.push_back({m_names[i].c_str(), m_values[i]});
    }
    std::span<const SkillChoice> Choices() const { return m_choices; }

private:
    // Owns the text that m_choices points to, so it must not change after construction. A copy of
    // the whole object would still point into the first one's strings.
    std::vector<std::string> m_names;
    std::vector<int> m_values;
    std::vector<SkillChoice> m_choices;
};

// Positions count from 1, which leaves 0 free to mean that the value is not in the list.
int PositionOf(std::span<const SkillChoice> list, int value)
{
    const auto found = std::find_if(list.begin(), list.end(), [value](const SkillChoice& c) { return c.value == value; });
    return found == list.end() ? 0 : static_cast<int>(found - list.begin()) + 1;
}

// Gives 0 for every item but the two powers. Building then reads no mark, and storing leaves the
// flags alone.
DWORD PercentBit(int item)
{
    return item == SKILL_EDIT_MATERIAL ? SKILL_FLAG_MATERIAL_PERCENT
                                       : item == SKILL_EDIT_FORCE ? SKILL_FLAG_FORCE_PERCENT : 0;
}

void SetBit(DWORD& word, DWORD bit, bool set)
{
    word = set ? word | bit : word & ~bit;
}

// A choice value that its list does not hold gets the list's first entry.
int ChoicePosition(const SkillEditItem& item, int value)
{
    const int position = PositionOf(GetSkillChoiceList(item.modeOrList), value);
    if (position != 0)
        return position;
    // The report only announces the change. The record keeps the bad value until the items are
    // stored: a colour of 9 shows as position 1 and is then written back as 1.
    DebugMessageBoxTitled(SRC_LOC, 0x30, "「%s」の値「%d (0x%08X)」は不適切です。\n適当な値をセットします。", item.label,
                          value, static_cast<unsigned>(value));
    return 1;
}

// Labels are formats of their own.
void DrawLabel(HDC dc, int x, int y, LPCSTR label, ...)
{
    // The label is run through the formatter with no further arguments, so "%%" is the only
    // percent sequence a label may hold. It prints as a single "%".
    va_list arguments;
    va_start(arguments, label);
    DlgDrawTextV(dc, x, y, label, arguments);
    va_end(arguments);
}

}  // namespace

// Numbers come from an item's modeOrList. The spans refer to static storage, so callers may keep
// them and the names in them.
std::span<const SkillChoice> GetSkillChoiceList(int n)
{
    // Built on the first call and kept to the end of the program, so the name pointers inside it
    // stay good.
    static const CDurationList durations;
    switch (n) {
    case 1:
        return kColours;
    case 2:
        return kTargets;
    case 3:
        return kTimings;
    case 4:
        return kTypes;
    case 5:
        return kAbilities;
    case 6:
        return kBootRoles;
    case 7:
        return kAfterConditions;
    case 8:
        return kPresence;
    case 9:
        return durations.Choices();
    case 10:
        return kBootSides;
    case 11:
        return kBootTimings;
    default:
        // An unknown number gives an empty list. For such an item the name is empty and storing
        // leaves the field as it was.
        return {};
    }
}

// Overwrites every item in place, starting from the table's shape, so pointers to the items stay
// valid. A value outside its choice list brings up a message box along the way.
void BuildSkillEditItems(CSkillInfo& skill, SkillEditItems& items)
{
    for (int i = 0; i < SKILL_EDIT_FIRST_FLAG; ++i) {
        const SkillEditField& field = kFields[i];
        SkillEditItem& item = items[i];
        item = field.shape;
        if (item.kind == SKILL_EDIT_TEXT) {
            // This points at the record's own characters, not at a copy, so an accepted text
            // changes the record at once.
            item.text = field.text(skill);
            // In a text item percent holds the length in bytes. Only in a number item is it the
            // percent mark.
            item.percent = static_cast<int>(std::strlen(item.text));
        } else if (item.kind == SKILL_EDIT_CHOICE) {
            item.value = ChoicePosition(item, field.number(skill));
        } else {
            item.value = field.number(skill);
            // The mark lives in the record's flags, apart from the number. For rows other than the
            // two powers the mask is 0 and so is the mark.
            item.percent = (skill.flags & PercentBit(i)) != 0 ? 1 : 0;
        }
    }
    for (int i = SKILL_EDIT_FIRST_FLAG; i < SKILL_EDIT_ITEM_COUNT; ++i) {
        const SkillFlagItem& flag = kFlagItems[i - SKILL_EDIT_FIRST_FLAG];
        items[i] = {flag.label, SKILL_EDIT_CHOICE, 0, SKILL_CHOICE_FLAG, 0, 0, 0, 0};
        // Position 2 stands for a set bit and 1 for a clear one. StoreSkillEditItems tests for the
        // same 2.
        items[i].value = (skill.flags & flag.bit) != 0 ? 2 : 1;
    }
}

// Text items are passed over, because AcceptSkillText has already written them through their
// pointer. That holds only when skill is the record the items were built from.
void StoreSkillEditItems(const SkillEditItems& items, CSkillInfo& skill)
{
    for (int i = 0; i < SKILL_EDIT_FIRST_FLAG; ++i) {
        const SkillEditItem& item = items[i];
        if (item.kind == SKILL_EDIT_NUMBER) {
            kFields[i].number(skill) = item.value;
            // A bit of 0 means the item has no percent mark to store.
            if (const DWORD bit = PercentBit(i))
                SetBit(skill.flags, bit, item.percent != 0);
        } else if (item.kind == SKILL_EDIT_CHOICE) {
            const std::span<const SkillChoice> list = GetSkillChoiceList(item.modeOrList);
            // A position outside the list leaves the field unchanged, so the subtraction of 1
            // below cannot leave the list.
            if (item.value >= 1 && static_cast<size_t>(item.value) <= list.size())
                kFields[i].number(skill) = list[static_cast<size_t>(item.value) - 1].value;
        }
    }
    // Each listed bit is set or cleared by itself, so flag bits without a row keep their state.
    for (int i = SKILL_EDIT_FIRST_FLAG; i < SKILL_EDIT_ITEM_COUNT; ++i)
        SetBit(skill.flags, kFlagItems[i - SKILL_EDIT_FIRST_FLAG].bit, items[i].value == 2);
}

// Reads an optional minus, at least one digit and an optional "%". "-25%" gives -25 with the mark
// 1, while "+5", " 5" and "5 %" are refused. Returns 0 on success and -1 otherwise, and the
// outputs are written only on success.
int ParseSkillNumber(int* value, int* percent, LPCSTR text)
{
    if (!value || !percent || !text)
        return -1;
    const size_t length = std::strlen(text);
    // A lone "-" is not taken as a sign, so it fails later as a character that is no digit.
    const bool negative = length >= 2 && text[0] == '-';
    size_t end = length;
    const bool marked = end > 0 && text[end - 1] == '%';
    if (marked)
        --end;
    const size_t start = negative ? 1 : 0;
    // Catches the empty text, "%" alone and "-%", where nothing is left between the sign and the
    // mark.
    if (start >= end)
        return -1;
    // The magnitude may reach 2^31 only with the sign.
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t magnitude = 0;
    for (size_t i = start; i < end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return -1;
        magnitude = magnitude * 10 + (text[i] - '0');
        // Tested after every digit, so the 64-bit magnitude cannot overflow however long the text
        // is. "-2147483648" passes, while "2147483648" is refused.
        if (magnitude > limit)
            return -1;
    }
    *value = static_cast<int>(negative ? -magnitude : magnitude);
    *percent = marked ? 1 : 0;
    return 0;
}

// The item changes only when the text passes every test, so a refused entry keeps both its old
// value and its old mark.
bool AcceptSkillNumber(SkillEditItem& item, LPCSTR text)
{
    int value = 0;
    int percent = 0;
    if (item.kind != SKILL_EDIT_NUMBER || ParseSkillNumber(&value, &percent, text) != 0)
        return false;
    // Only the items with mode 1 or 2, the material and force powers, may take a percent mark.
    if (percent != 0 && item.modeOrList != 1 && item.modeOrList != 2)
        return false;
    // The mark chooses the range: a power accepts 201, but refuses "201%" because its percent
    // range ends at 200.
    const int lo = percent != 0 ? item.percentMinimum : item.minimum;
    const int hi = percent != 0 ? item.percentMaximum : item.maximum;
    if (value < lo || value > hi)
        return false;
    item.value = value;
    item.percent = percent;
    return true;
}

// The length counts bytes, so the limit of 39 for a name holds 19 double-byte characters. A text
// that is too long is refused whole, not cut.
bool AcceptSkillText(SkillEditItem& item, LPCSTR text)
{
    const size_t length = std::strlen(text);
    if (item.kind != SKILL_EDIT_TEXT || length > static_cast<size_t>(item.modeOrList))
        return false;
    // Writes into the record's own buffer, including the terminator, so that buffer needs one byte
    // more than modeOrList.
    std::memcpy(item.text, text, length + 1);
    item.percent = static_cast<int>(length);
    return true;
}

// The name belongs to the list and must not be freed. A position outside the list gives an empty
// string, not null.
LPCSTR GetSkillChoiceName(const SkillEditItem& item)
{
    const std::span<const SkillChoice> list = GetSkillChoiceList(item.modeOrList);
    if (item.value < 1 || static_cast<size_t>(item.value) > list.size())
        return "";
    return list[static_cast<size_t>(item.value) - 1].name;
}

std::string GetSkillEditValueText(const SkillEditItem& item)
{
    switch (item.kind) {
    case SKILL_EDIT_NUMBER:
        // The space before "%" is for display only. The editor is filled without it, since
        // ParseSkillNumber refuses "150 %".
        return DlgFormatText(item.percent != 0 ? "%d %%" : "%d", item.value);
    case SKILL_EDIT_CHOICE:
        return GetSkillChoiceName(item);
    default:
        return item.text ? item.text : "";
    }
}

// Draws the label at the left and the value at two fifths of the row's width. data must be the
// item itself, as the dialog adds it to the list.
void DrawSkillEditItem(const DRAWITEMSTRUCT* draw, LPARAM flags, void* data)
{
    const auto& item = *static_cast<const SkillEditItem*>(data);
    PrepareDlgItem(draw, flags);
    if (item.readOnly != 0)
        SetTextColor(draw->hDC, RGB(0x80, 0x80, 0x80));
    const RECT& rect = draw->rcItem;
    DrawLabel(draw->hDC, rect.left + 1, rect.top + 1, item.label);
    // For a row from 0 to 302 this gives 302 - 181 + 1 = 122, in line with the left edge of the
    // in-place editor. The value goes through "%s" because its own text may hold a "%".
    DlgDrawText(draw->hDC, rect.right + (rect.left - rect.right) * 3 / 5 + 1, rect.top + 1, "%s",
                GetSkillEditValueText(item).c_str());
}
