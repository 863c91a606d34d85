/*
 * Carries out the script commands that create, delete, move, heal and query the player's
 * characters. Commands with a variable argument list hand a body to UmeSlgRunCommand, which reads
 * the arguments and completes the command; the others read a fixed number of integers and complete
 * by themselves. Both kinds work on g_SLGUnitCtrl, whose player side keeps a party list and an
 * outside list. A negative result ends the game, while S_FALSE from a body means the error was
 * reported and the script goes on.
 */
#include "Game/slgpart/slgscripthandlers/SlgCharaCommands.h"

#include <algorithm>
#include <cstring>

#include "Common/ScenarioControl/ReaderInput.h"
#include "Game/battlepart/DebugMessageBoxTitled.h"
#include "Game/datachara/TableRecords.h"
#include "Game/slgpart/SLGUnitOperations.h"
#include "Game/slgpart/slgscripthandlers/SlgCommandFrame.h"
#include "Platform/Window/MessageBox.h"

namespace {

constexpr LONG kFullPercent = 100;
constexpr DWORD kOrihalconNumberUnit = 10000;
constexpr DWORD kOrihalconPositionUnit = 100;
// Flag bit 0 of UmeCharaCreateEx: the character comes from an enemy character file.
constexpr DWORD kFromEnemyFile = 0x1;
// Arguments 0 to 3 are the key, the source, the level or character row, and the IP growth; from
// here to the last argument each one is a skill.
constexpr DWORD kFirstSkillArgument = 4;
constexpr char kNoChara[] = "%s - 指定されたキャラクタＩＤ [%d] を持つキャラクタは存在していません。";

// The key of the command, or null for none and for an empty one.
const char* KeyOf(const CParamCtrl3* const arguments, HRESULT* const hr)
{
    // A null result with S_OK means that no key was given, so callers must test hr and the key
    // separately.
    const char* key = nullptr;
    *hr = arguments ? arguments->GetString(0, &key) : S_OK;
    return key && *key ? key : nullptr;
}

bool ReportExistingKey(const char* const key, const char* const command)
{
    // Characters without a key never clash, so a null key skips the lookup.
    if (!key || !g_SLGUnitCtrl.FindPlayerChara(key, nullptr))
        return false;
    DebugMessageBoxTitled(SRC_LOC, MB_ICONERROR, "命令: %s  原因: 既にキャラクタ（キー=\"%s\"）が存在する", command, key);
    return true;
}

void ReportNotMade(const char* const key, const char* const command)
{
    DebugMessageBoxTitled(SRC_LOC, MB_ICONERROR, "命令: %s  理由: キャラクタ（キー=\"%s\"）を作成できなかった。",
                          command, key ? key : "");
}

HRESULT CharaCreateBody(CTaskInfo*, const CParamCtrl3* const arguments, DWORD)
{
    HRESULT hr = S_OK;
    const char* const key = KeyOf(arguments, &hr);
    LONG number = 0;
    // A command without arguments has no character number to make, and fails here instead of
    // making number 0.
    if (SUCCEEDED(hr))
        hr = arguments ? arguments->GetInt(1, &number) : E_INVALIDARG;
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Tested before anything is made, since a lookup by key returns one character and could not
    // tell two with the same key apart.
    if (ReportExistingKey(key, "CharaCreate"))
        return S_FALSE;
    if (FAILED(g_SLGUnitCtrl.MakeChara(key, static_cast<DWORD>(number), 0, nullptr))) {
        ReportNotMade(key, "CharaCreate");
        return S_FALSE;
    }
    return S_OK;
}

// From "CharaInfo.bin" at a level, or from the enemy character file of the source key.
HRESULT MakeCharaEx(const CParamCtrl3& arguments, const char* const key, const DWORD flags,
                    CSLGCharacter** const made)
{
    // Argument 2 serves both sources: the level for a numbered character, the row in the file for
    // an enemy one.
    LONG value = 0;
    HRESULT hr = arguments.GetInt(2, &value);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (!(flags & kFromEnemyFile)) {
        LONG number = 0;
        if (FAILED(hr = arguments.GetInt(1, &number)))
            return ReportErrorHResult(SRC_LOC, hr);
        // Anything but S_OK becomes S_FALSE, so the caller uses the made character only after a
        // full success.
        return g_SLGUnitCtrl.MakeChara(key, static_cast<DWORD>(number), value, made) == S_OK ? S_OK : S_FALSE;
    }
    const char* file = nullptr;
    if (FAILED(hr = arguments.GetString(1, &file)))
        return ReportErrorHResult(SRC_LOC, hr);
    CPartyInfo member;
    // A name too long for the field is cut one byte short of its size, which leaves the last byte
    // as CPartyInfo set it.
    std::strncpy(member.key, file, sizeof member.key - 1);
    member.characterRow = static_cast<DWORD>(value);
    return g_SLGUnitCtrl.MakePlayerCharaFromParty(key, member, made) == S_OK ? S_OK : S_FALSE;
}

// Without a key the values go to the character just made.
HRESULT CharaCreateExBody(CTaskInfo*, const CParamCtrl3* const arguments, const DWORD flags)
{
    HRESULT hr = S_OK;
    const char* const key = KeyOf(arguments, &hr);
    // MakeCharaEx takes the arguments by reference, so a command without them has to stop here.
    if (FAILED(hr) || !arguments)
        return ReportErrorHResult(SRC_LOC, FAILED(hr) ? hr : E_INVALIDARG);
    if (ReportExistingKey(key, "CharaCreateEx"))
        return S_FALSE;
    CSLGCharacter* made = nullptr;
    if (FAILED(hr = MakeCharaEx(*arguments, key, flags, &made)))
        return hr;
    if (hr == S_FALSE) {
        ReportNotMade(key, "CharaCreateEx");
        return S_FALSE;
    }
    LONG growth = 0;
    // The growth is optional: with three arguments it stays 0, and 0 or less leaves the
    // character's own growth alone. A read that fails from here on ends the game with the
    // character already made.
    if (arguments->Count() > 3 && FAILED(hr = arguments->GetInt(3, &growth)))
        return ReportErrorHResult(SRC_LOC, hr);
    if (growth > 0)
        made->SetIPGrowth(growth);
    // With six arguments this reads numbers 4 and 5; with four or fewer it does not run. Values of
    // 0 or below are passed over.
    for (DWORD i = kFirstSkillArgument; i < arguments->Count(); ++i) {
        LONG m = 0;
        if (FAILED(hr = arguments->GetInt(i, &m)))
            return ReportErrorHResult(SRC_LOC, hr);
        // A skill the god beast cannot teach is left out.
        if (m > 0)
            AddGodBeastSkill(&made->godBeast, m);
    }
    return S_OK;
}

// The character leaves its unit, whose IP starts again from 0, and is deleted.
HRESULT DeletePlayerChara(CSLGCharacter* const character)
{
    // The unit is found through the character's unit number, so it has to be fetched before the
    // character is deleted.
    CSLGUnit* const unit = UmeSlgUnitOfChara(character);
    if (const HRESULT hr = g_SLGUnitCtrl.DeleteChara(character, false, unit); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (unit)
        unit->SetIP(0);
    return S_OK;
}

HRESULT CharaDeleteByKeyBody(CTaskInfo*, const CParamCtrl3* const arguments, DWORD)
{
    HRESULT hr = S_OK;
    if (!arguments) {
        // Without arguments the whole party list is deleted, while characters on the outside list
        // stay. Each pass removes the character the loop stands on, so the range must not read its
        // next link from it afterwards. After a failure the rest are left alone and that failure
        // is returned.
        for (CSLGCharacter& chara : SLGCharasAfter(g_SLGUnitCtrl.Side(false).party))
            if (SUCCEEDED(hr))
                hr = DeletePlayerChara(&chara);
        return hr;
    }
    // Stops at the first failure; characters deleted before it stay deleted. A key that nobody has
    // passes null to DeletePlayerChara.
    for (DWORD i = 0; i < arguments->Count() && SUCCEEDED(hr); ++i) {
        const char* key = nullptr;
        hr = arguments->GetString(i, &key);
        if (SUCCEEDED(hr))
            hr = DeletePlayerChara(g_SLGUnitCtrl.FindPlayerChara(key, nullptr));
    }
    return hr;
}

// Out of its unit (which keeps its place) and to the end of the outside list; one outside stays.
HRESULT MoveOutside(CSLGCharacter* const character, const bool outside)
{
    // No character, or one already outside, counts as success, so callers need not test for
    // either.
    if (!character || outside)
        return S_OK;
    // A character in a unit must also leave its slot there, which is why it takes the other path,
    // by role number.
    if (CSLGUnit* const unit = UmeSlgUnitOfChara(character))
        return mcrSLGPlayerCharToOutSide(unit, static_cast<UINT>(character->GetRoleNumber()), true);
    return g_SLGUnitCtrl.MoveCharaToOutside(character);
}

HRESULT CharaOutByKeyBody(CTaskInfo*, const CParamCtrl3* const arguments, DWORD)
{
    // Each character goes out on its own; one that cannot is left where it is.
    if (!arguments) {
        // The result is dropped on purpose of the loop: one character that cannot leave does not
        // hold back those after it.
        for (CSLGCharacter& chara : SLGCharasAfter(g_SLGUnitCtrl.Side(false).party))
            MoveOutside(&chara, false);
        return S_OK;
    }
    for (DWORD i = 0; i < arguments->Count(); ++i) {
        const char* key = nullptr;
        if (const HRESULT hr = arguments->GetString(i, &key); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        BOOL outside = FALSE;
        // An unknown key gives null, which MoveOutside accepts, so only an unreadable argument
        // ends the game.
        CSLGCharacter* const character = g_SLGUnitCtrl.FindPlayerChara(key, &outside);
        MoveOutside(character, outside != FALSE);
    }
    return S_OK;
}

// p percent of the maximum, rounded up, in 64 bits.
LONGLONG PercentOf(const CSLGCharacter& chara, const LONG p)
{
    // Adding 99 before the division rounds up: 50 percent of 33 is (1650 + 99) / 100 = 17, and 1
    // percent of 30 is 1, not 0. Zero percent still gives 0, as 99 / 100 is 0.
    return (static_cast<LONGLONG>(p) * chara.GetMaxHP() + kFullPercent - 1) / kFullPercent;
}

// Sets HP to a percentage of the maximum. A negative percentage changes nothing and one above 100
// counts as 100. An id of 0 or less means every player character, in the party and outside; an
// unknown id is only reported.
void SetCharacterHP(const LONG id, LONG p)
{
    if (p < 0)
        return;
    p = std::min(p, kFullPercent);
    const auto apply = [p](CSLGCharacter& chara) { chara.SetHP(static_cast<int>(PercentOf(chara, p))); };
    if (id <= 0) {
        UmeSlgForEachPlayerChara(apply);
        return;
    }
    CSLGCharacter* const character = UmeSlgFindPlayerCharaById(id, nullptr);
    if (character)
        apply(*character);
    else
        UmeSlgReportFormat(SRC_LOC, kNoChara, "UmeSlgSetCharacterHP", static_cast<int>(id));
}

int ReadValue(const CSLGCharacter& chara, const int selector)
{
    switch (selector) {
    case 0:
        return chara.GetLevel();
    case 1:
        return chara.GetHP();
    case 2:
        return chara.GetValue4();
    case 3:
        return chara.GetValue5();
    case 4:
        return chara.GetValue6();
    // Selector 5, and any other number without a case of its own.
    default:
        return chara.GetValue7();
    }
}

}  // namespace

HRESULT UmeCharaCreate(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return UmeSlgRunCommand(task, work, done, CharaCreateBody);
}

HRESULT UmeCharaCreateEx(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return UmeSlgRunCommand(task, work, done, CharaCreateExBody);
}

HRESULT UmeCharaDelete(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return UmeSlgActOnPlayerCharaById(task, work, done, DeletePlayerChara, SRC_LOC);
}

HRESULT UmeCharaDeleteByKey(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return UmeSlgRunCommand(task, work, done, CharaDeleteByKeyBody);
}

HRESULT UmeCharaIn(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    LONG id = 0;
    HRESULT hr = UmeSlgReadInts(work, 1, &id);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    BOOL outside = FALSE;
    CSLGCharacter* const character = UmeSlgFindPlayerCharaById(id, &outside);
    // An unknown id is a failure here, whereas a character already in the party succeeds without
    // being moved.
    hr = character ? S_OK : E_FAIL;
    if (character && outside)
        hr = g_SLGUnitCtrl.MoveCharaToParty(character);
    if (FAILED(hr)) {
        UmeSlgReportFormat(SRC_LOC, "%s - mcrSLGPlayerCharToInSide() の実行に失敗しました。", "UmeCharaIn");
        return hr;
    }
    return UmeSlgComplete(task, done, SRC_LOC);
}

HRESULT UmeCharaOut(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    LONG id = 0;
    HRESULT hr = UmeSlgReadInts(work, 1, &id);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    BOOL outside = FALSE;
    CSLGCharacter* const character = UmeSlgFindPlayerCharaById(id, &outside);
    // Done before the move, while the character's unit can still be found. The command by key does
    // not reset the unit's IP.
    if (CSLGUnit* const unit = UmeSlgUnitOfChara(character))
        unit->SetIP(0);
    // An unknown id gives null and passes as success, unlike in UmeCharaIn.
    if (FAILED(hr = MoveOutside(character, outside != FALSE))) {
        UmeSlgReportFormat(SRC_LOC, "%s - mcrSLGPlayerCharToOutSide() の実行に失敗しました。", "UmeCharaOut");
        return hr;
    }
    return UmeSlgComplete(task, done, SRC_LOC);
}

HRESULT UmeCharaOutByKey(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return UmeSlgRunCommand(task, work, done, CharaOutByKeyBody);
}

HRESULT UmeSlgSetOrihalcon(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    LONG values[2] = {};
    const HRESULT hr = UmeSlgReadInts(work, 2, values);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The equipment refuses a number or a position it does not have, changing nothing.
    if (CSLGCharacter* const character = UmeSlgFindPlayerCharaById(values[0], nullptr)) {
        // The second argument packs two values: 30200 gives position 200 / 100 = 2 and number
        // 30200 / 10000 = 3. The last two digits are ignored.
        const LONG w = values[1];
        character->SetOrihalcon(static_cast<int>(w % kOrihalconNumberUnit / kOrihalconPositionUnit),
                                static_cast<int>(w / static_cast<LONG>(kOrihalconNumberUnit)));
    }
    return UmeSlgComplete(task, done, SRC_LOC);
}

HRESULT UmeSlgSetCharacterHP(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    LONG values[2] = {};
    const HRESULT hr = UmeSlgReadInts(work, 2, values);
    if (SUCCEEDED(hr))
        SetCharacterHP(values[0], values[1]);
    return UmeSlgCompleteOrFail(task, done, hr, SRC_LOC);
}

HRESULT UmeRecoverHP(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    LONG p = 0;
    const HRESULT hr = UmeSlgReadInts(work, 1, &p);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // A percentage of 0 or less is reported and heals nobody, yet the command still completes.
    if (p <= 0)
        UmeSlgReportFormat(SRC_LOC, "%s - 回復量に 0 が指定されています。", "UmeRecoverHP");
    else
        UmeSlgForEachPlayerChara([p](CSLGCharacter& chara) {
            // The percentage has no upper limit here, so the sum stays in 64 bits until it is
            // capped at the maximum; only then does it fit an int. With 20 of 33 HP, 50 percent
            // adds 17, and the 37 becomes 33.
            const LONGLONG hp = std::min<LONGLONG>(chara.GetMaxHP(), chara.GetHP() + PercentOf(chara, p));
            chara.SetHP(static_cast<int>(hp));
        });
    return UmeSlgComplete(task, done, SRC_LOC);
}

template <int Selector>
HRESULT UmeSlgGetCharacterParam_Common(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    // The arguments are set up here rather than through UmeSlgReadInts because argument 0 is a
    // variable to write to, not an integer to read.
    PollCommandSkip();
    CParamCtrl3 arguments(&work->Params());
    LONG id = 0;
    HRESULT hr = SetupCommandArguments(&arguments, work, 2);
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(1, &id);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    LONG* const out = UmeSlgOutputVariable(arguments, 0, SRC_LOC);
    if (!out)
        return E_FAIL;
    // An unknown id is reported and stores 0, so the script's variable does not keep an earlier
    // value.
    const CSLGCharacter* const character = UmeSlgFindPlayerCharaById(id, nullptr);
    if (!character)
        UmeSlgReportFormat(SRC_LOC, kNoChara, "UmeSlgGetCharacterParam_Common", static_cast<int>(id));
    *out = character ? ReadValue(*character, Selector) : 0;
    return UmeSlgComplete(task, done, SRC_LOC);
}

// The header only declares the template, so each selector needs its instance here to link. A new
// one also needs a case in ReadValue and a constant in the header.
template HRESULT UmeSlgGetCharacterParam_Common<0>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT UmeSlgGetCharacterParam_Common<1>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT UmeSlgGetCharacterParam_Common<2>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT UmeSlgGetCharacterParam_Common<3>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT UmeSlgGetCharacterParam_Common<4>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT UmeSlgGetCharacterParam_Common<5>(CTaskInfo*, CTWork_Scenario*, bool*);
