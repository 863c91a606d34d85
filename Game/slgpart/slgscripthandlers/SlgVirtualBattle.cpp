#include "Game/slgpart/slgscripthandlers/SlgVirtualBattle.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

#include "Common/ScenarioControl/ReaderInput.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/battlepart/BattleParam.h"
#include "Game/battlepart/DebugMessageBoxTitled.h"
#include "Game/datachara/TableRecords.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgscripthandlers/SlgCommandFrame.h"
#include "Game/slgpart/slgscripthandlers/UmeVirtualBattle.h"
#include "Platform/Text/Text.h"
#include "Platform/Window/MessageBox.h"

namespace {

// Player-first flag, turn limit, background, music, five colours, four combat deltas, then the two masks.
constexpr DWORD kBlockArguments = 13;
constexpr DWORD kPlayerMaskAt = 13;
constexpr DWORD kEnemyMaskAt = 14;
constexpr DWORD kFirstGroupAt = 15;
constexpr int kSideCharacters = 3;
constexpr int kSkillRows = 3;
constexpr int kDefaultHP = 100;
constexpr DWORD kPlayerUnitNumber = 6;
constexpr DWORD kEnemyUnitNumber = 7;
// An enemy character given by its file's key is that file's first row.
constexpr DWORD kEnemyFileRow = 1;
constexpr size_t kKeySize = 64;

struct Side {
    const char* keyPrefix;
    DWORD mask;
    // Bit i: character i comes from an enemy file named by key.
    DWORD byFileKey;
    CSLGUnit* unit;
};

// Reads the arguments of one character group in order, from `*at` on.
class GroupReader {
public:
    GroupReader(const CParamCtrl3& arguments, DWORD* at) : m_arguments(arguments), m_at(at) {}

    HRESULT Int(LONG* value) { return Read(m_arguments.GetInt(*m_at, value)); }
    HRESULT String(const char** text) { return Read(m_arguments.GetString(*m_at, text)); }

private:
    HRESULT Read(const HRESULT hr)
    {
        ++*m_at;
        return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
    }

    const CParamCtrl3& m_arguments;
    DWORD* m_at;
};

// From "CharaInfo.bin" row number - 1 at its own level, or from row 1 of the enemy file of the key; null when
// it cannot be made.
CSLGCharacter* MakeSourceChara(const char* const key, const char* const fileKey, const LONG number)
{
    CSLGCharacter* made = nullptr;
    if (!fileKey)
        return g_SLGUnitCtrl.MakeChara(key, static_cast<DWORD>(number), 0, &made) == S_OK ? made : nullptr;
    CPartyInfo member;
    std::strncpy(member.key, fileKey, sizeof member.key - 1);
    member.characterRow = kEnemyFileRow;
    return g_SLGUnitCtrl.MakePlayerCharaFromParty(key, member, &made) == S_OK ? made : nullptr;
}

// Row r of the character learns entry m; the record in the row's selected column gets the material power.
void GiveSkill(CSLGCharacter& character, const int row, const LONG entry, const LONG materialPower,
               CUmeVirtualBattle& battle)
{
    if (entry <= 0 || FAILED(AddGodBeastSkill(&character.godBeast, entry)))
        return;
    const int column = character.godBeast.selectedColumns[row];
    if (column < 0)
        return;
    // The god beast's table record itself, shared by every user of the skill until the battle's work goes.
    if (const CSkillInfo* const record = character.godBeast.slots[row][column].skill)
        battle.ChangeSkill(const_cast<CSkillInfo&>(*record), materialPower);
}

// Character i of the side from its group, into role slot i; a character that cannot be made is reported and
// its group passed over.
HRESULT BuildChara(const CParamCtrl3& arguments, DWORD* const at, const Side& side, const int i,
                   CUmeVirtualBattle& battle)
{
    char key[kKeySize];
    StringCchPrintfA(key, sizeof key, "$(%s.%d)", side.keyPrefix, i);
    GroupReader group(arguments, at);
    const bool byFileKey = (side.byFileKey >> i & 1) != 0;
    const char* fileKey = nullptr;
    LONG number = 0;
    HRESULT hr = byFileKey ? group.String(&fileKey) : group.Int(&number);
    // Hit points, value 1, then an entry and a material power per skill row.
    LONG values[2 + 2 * kSkillRows] = {};
    for (LONG& value : values)
        if (SUCCEEDED(hr))
            hr = group.Int(&value);
    if (FAILED(hr))
        return hr;
    CSLGCharacter* const made = MakeSourceChara(key, fileKey, number);
    if (!made) {
        DebugMessageBoxTitled(SRC_LOC, MB_ICONERROR, "＜VirtualBattle 命令＞\nキャラクタ（キー=\"%s\"）を作成できません。",
                              key);
        return S_OK;
    }
    LONG hp = values[0];
    if (hp < 1) {
        DebugMessageBoxTitled(SRC_LOC, MB_ICONWARNING, "＜VirtualBattle 命令＞\nHP が 0 以下です。\n%d に変更します。",
                              kDefaultHP);
        hp = kDefaultHP;
    }
    made->SetMaxHP(hp);
    made->SetHP(hp);
    made->SetValue1(values[1]);
    for (int row = 0; row < kSkillRows; ++row)
        GiveSkill(*made, row, values[2 + 2 * row], values[3 + 2 * row], battle);
    return side.unit->SetChara(made, static_cast<UINT>(i));
}

// Only bits 0 to 2 of a mask name characters; a side without any is an empty unit, with no all-rounder to choose.
HRESULT BuildSide(const CParamCtrl3& arguments, DWORD* const at, const Side& side, CUmeVirtualBattle& battle)
{
    for (int i = 0; i < kSideCharacters; ++i)
        if (side.mask >> i & 1)
            if (const HRESULT hr = BuildChara(arguments, at, side, i, battle); FAILED(hr))
                return hr;
    return S_OK;
}

CSLGUnit* MakeTemporaryUnit(const bool enemy, const DWORD number)
{
    CSLGUnit* const unit = new (std::nothrow) CSLGUnit;
    if (!unit)
        return ReportError(SRC_LOC, nullptr);
    unit->Initialize(enemy);
    unit->number = number;
    return unit;
}

void FillBlock(BattleParam& block, const LONG (&values)[kBlockArguments], CUmeVirtualBattle* const battle)
{
    block.virtualBattle = battle;
    block.firstIsParty = values[0] ? 1 : 0;
    block.turnLimit = static_cast<BYTE>(values[1]);
    block.background = static_cast<BYTE>(values[2]);
    block.music = static_cast<BYTE>(values[3]);
    std::copy_n(values + 4, std::size(block.colours), block.colours);
    std::copy_n(values + 4 + std::size(block.colours), std::size(block.combatDeltas), block.combatDeltas);
}

// The units and characters of both sides; the work owns them whatever fails.
HRESULT BuildBattle(const CParamCtrl3& arguments, const DWORD flags, CUmeVirtualBattle& battle)
{
    LONG masks[2] = {};
    HRESULT hr = arguments.GetInt(kPlayerMaskAt, &masks[0]);
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(kEnemyMaskAt, &masks[1]);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    battle.playerUnit = MakeTemporaryUnit(false, kPlayerUnitNumber);
    battle.enemyUnit = MakeTemporaryUnit(true, kEnemyUnitNumber);
    if (!battle.playerUnit || !battle.enemyUnit)
        return E_OUTOFMEMORY;
    const Side sides[] = {{"PC", static_cast<DWORD>(masks[0]), 0, battle.playerUnit},
                          {"EN", static_cast<DWORD>(masks[1]), flags, battle.enemyUnit}};
    DWORD at = kFirstGroupAt;
    for (const Side& side : sides)
        if (FAILED(hr = BuildSide(arguments, &at, side, battle)))
            return hr;
    return S_OK;
}

}  // namespace

HRESULT UmeVirtualBattle(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    PollCommandSkip();
    const DWORD count = work->Reader().Current().ArgumentCount();
    const DWORD flags = UmeSlgCommandFlags(work);
    AdventureWorkSet set{};
    CParamCtrl3 arguments(&work->Params());
    HRESULT hr = GetAdventureWork(task, &set);
    if (SUCCEEDED(hr))
        hr = SetupCommandArguments(&arguments, work, count);
    LONG values[kBlockArguments] = {};
    for (DWORD i = 0; i < kBlockArguments && SUCCEEDED(hr); ++i)
        hr = arguments.GetInt(i, &values[i]);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Made before the battle is asked for, so that a failure leaves no battle scheduled without its units.
    std::unique_ptr<CUmeVirtualBattle> battle(new (std::nothrow) CUmeVirtualBattle);
    if (!battle)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    if (FAILED(hr = BuildBattle(arguments, flags, *battle)))
        return ReportErrorHResult(SRC_LOC, hr);
    BattleParam* block = nullptr;
    if (FAILED(hr = set.adventure->RequestBattle(&block)))
        return ReportErrorHResult(SRC_LOC, hr);
    FillBlock(*block, values, battle.get());
    work->SetCommandWork(std::move(battle));
    work->SetHandler(UmeSlgWaitAdventure, nullptr);
    return S_OK;
}
