/*
 * Holds the input-action and cast tables and the lookups over them. Button lookups search for an
 * exact value, cast lookups index by row, and the name search goes the other way, from a speaker's
 * name or alias to the row. CastTable and CastAliasTable are parallel, so a row inserted, moved or
 * removed in one needs the same change in the other.
 */
#include "Common/GameRes/GameRes.h"

#include <cstring>

#include "Lib/app/Report.h"

// The lookups compare whole values, so a mask of two actions such as 0x3 matches no row.
const VirtualButtonRow VirtualButtonTable[VIRTUAL_BUTTON_COUNT] = {
    {0x1, "左クリック", ""},
    {0x2, "右クリック", ""},
    {0x4, "中クリック", ""},
    {0x8, "選択 ↑", "選択カーソルを上方向に移動/上の項目を選択します。"},
    {0x10, "選択 ↓", "選択カーソルを下方向に移動/下の項目を選択します。"},
    {0x20, "選択 ←", "選択カーソルを左方向に移動/左の項目を選択します。"},
    {0x40, "選択 →", "選択カーソルを右方向に移動/右の項目を選択します。"},
    {0x80, "決定", "決定します。"},
    {0x100, "キャンセル", "キャンセルします。"},
    {0x200, "メニュー", "メニューを表示します。"},
    {0x400, "左方向切り替え", "※左方向切り替え"},
    {0x800, "右方向切り替え", "※右方向切り替え"},
    {0x1000, "早送り", "押している間、テキストを早送りします。"},
    {0x2000, "スキップモード", "スキップモードの ON/OFF をします。"},
    {0x4000, "オートモード", "オートモードの ON/OFF をします。"},
    {0x8000, "履歴", "履歴を表示します。"},
    {0x10000, "ウインドウの表示/消去", "ウインドウ類の表示/消去を行います。"},
    {0x20000, "次のグループに切り替え", "選択肢やアイコンのフォーカスを次のグループに移動します。"},
    {0x40000, "前のグループに切り替え", "選択肢やアイコンのフォーカスを前のグループに移動します。"},
    {0x80000, "設定", "設定ダイアログを表示します。"},
    {0x100000, "セーブ", "セーブ画面を表示します。"},
    {0x200000, "ロード", "ロード画面を表示します。"},
    {0x400000, "カメラモード切替", "※カメラモード切替"},
    {0x800000, "カメラ チルト上", "※カメラ チルト上"},
    {0x1000000, "カメラ チルト下", "※カメラ チルト下"},
    {0x2000000, "カメラ 左回転", "※カメラ 左回転"},
    {0x4000000, "カメラ 右回転", "※カメラ 右回転"},
    {0x8000000, "カメラ ズームイン", "※カメラ ズームイン"},
    {0x10000000, "カメラ ズームアウト", "※カメラ ズームアウト"},
    {INPUT_ACTION_NONE, "なし", ""},
};

const CastRow CastTable[CAST_COUNT] = {
    {"その他女性", 1, 1, 0xF0F0FF},
    {"その他男性", 1, 1, 0xFFEFEE},
    {"未分類", 0, 0, 0xEEEEEE},
    {"ミリア", 1, 1, 0xFFD8E8},
    {"アルト", 1, 1, 0xD8ECFF},
    {"セシル", 1, 1, 0xE8FFD8},
    {"ルーナ", 1, 1, 0xF4E0FF},
    {"ガレス", 1, 1, 0xFFE8C8},
    {"フィオナ", 1, 1, 0xD0FFF4},
    {"ノエル", 1, 1, 0xFFF8C8},
    {"ヴァルド", 1, 1, 0xE0E0FF},
    {"エリカ", 1, 1, 0xFFD0D0},
    {"シオン", 1, 1, 0xC8F0FF},
    {"ラナ", 1, 1, 0xF0FFC8},
    {"オルガ", 1, 1, 0xFFE0F0},
    {"ティオ", 1, 1, 0xD8FFE0},
    {"ベルナ", 1, 0, 0xF8E8D8},
    {"ゼクス", 1, 0, 0xE8D8F8},
    {"イリス", 0, 0, 0xFFFFE0},
};

namespace {

// Each list needs its closing null entry, where HasAlias stops; without it the scan would run past
// the array.
const char* const kMiriaAliases[] = {"ミリア＝ステラ", nullptr};
const char* const kGarethAliases[] = {"ガレス隊長", "隊長", nullptr};
const char* const kZexAliases[] = {"黒衣の男", nullptr};

const VirtualButtonRow* FindVirtualButton(DWORD value)
{
    for (const VirtualButtonRow& row : VirtualButtonTable)
        if (row.bit == value)
            return &row;
    return nullptr;
}

// Reports a row outside the table and returns null, so callers only choose their fallback value.
const CastRow* FindCastRow(UINT row)
{
    if (row < CAST_COUNT)
        return &CastTable[row];
    return ReportError(SRC_LOC, nullptr);
}

// Does no range check of its own: FindCastByName keeps row below CAST_COUNT. A null list means no
// aliases.
bool HasAlias(UINT row, const char* name)
{
    const char* const* aliases = CastAliasTable[row];
    for (; aliases && *aliases; ++aliases)
        if (std::strcmp(*aliases, name) == 0)
            return true;
    return false;
}

}  // namespace

// Position alone ties a list to its speaker: entries 3, 7 and 17 belong to the same rows of
// CastTable.
const char* const* const CastAliasTable[CAST_COUNT] = {
    nullptr, nullptr, nullptr, kMiriaAliases, nullptr, nullptr, nullptr, kGarethAliases, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kZexAliases, nullptr,
};

const char* GetVirtualButtonName(DWORD value)
{
    const VirtualButtonRow* row = FindVirtualButton(value);
    return row ? row->name : "unknown";
}

const char* GetVirtualButtonDescription(DWORD value)
{
    const VirtualButtonRow* row = FindVirtualButton(value);
    return row ? row->description : "unknown";
}

const char* GetCastName(UINT row)
{
    // Tests the range here instead of through FindCastRow, so an unknown row gives no error
    // report.
    return row < CAST_COUNT ? CastTable[row].name : "unknown";
}

DWORD GetCastColour(UINT row)
{
    const CastRow* cast = FindCastRow(row);
    return cast ? cast->colour : 0xFFFFFF;
}

bool GetCastVoiceFlag(UINT row)
{
    const CastRow* cast = FindCastRow(row);
    return cast && cast->voice != 0;
}

bool GetCastListFlag(UINT row)
{
    const CastRow* cast = FindCastRow(row);
    return cast && cast->listed != 0;
}

int FindCastByName(const char* name)
{
    if (!name)
        return -1;
    // A row's aliases are tried before the next row's name. For 隊長 no name matches, but the second
    // alias of row 7 does, so the answer is 7.
    for (UINT row = 0; row < CAST_COUNT; ++row)
        if (std::strcmp(CastTable[row].name, name) == 0 || HasAlias(row, name))
            return static_cast<int>(row);
    return -1;
}
