/*
 * Runs the script commands that style the coming message text. FontStyle sets the scene's font
 * size and colours in g_LocalSceneParam, while the other handlers work on the current window's
 * CAdvTextInfoPack and fail when there is none. A handler polls the reader's skip, reads its
 * arguments, checks or translates them where needed, stores the result and completes the command
 * in the same call. Ruby and UmeFont place their records through PlaceInComingText, relative to
 * where the page's text stands when the command runs, so they have to come before the message they
 * decorate.
 */
#include "Game/AdvPart/ScriptHandlers/AdvTextStyleCommands.h"

#include <array>

#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/ScenarioControl/AdvTextAccess.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/TextControl/AdvTextInfoPack.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/main.h"
#include "Game/AdvPart/ScriptHandlers/AdvCommandFrame.h"
#include "Game/AdvPart/ScriptHandlers/AdvMessageCommands.h"
#include "Platform/Window/MessageBox.h"

namespace AdvPart {

namespace {

// Ruby skips this many bytes at the front of the stream's data, so AddRuby gets a pointer to what
// follows them.
constexpr DWORD kRecordLengthSize = 4;
// Inclusive upper bound for Ruby's line, column and base count, which keeps the numbers taken from
// the script small enough for a WORD.
constexpr LONG kPositionMax = 30000;
constexpr WORD kRubyTypeOther = 3;
constexpr LONG kFaceIds[] = {2, 0x2000000};

// Size values 1 to 7 in percent.
constexpr std::array<LONG, 7> kSizeLevels = {25, 50, 75, 100, 150, 200, 300};
// The negative codes lie outside the levels 1 to 7, so one argument can carry either a level or a
// code.
constexpr SHORT kSizeKeep = -1;
constexpr SHORT kSizeDefault = -2;
constexpr SHORT kSizeCurrent = -3;
constexpr LONG kSizeDefaultPercent = 100;
constexpr DWORD kColourMax = 0xFFFFFF;
// The three codes lie above kColourMax, so no 24-bit colour can be mistaken for one. As a script
// integer they are negative: -16777216 becomes 0xFF000000.
constexpr DWORD kColourKeep = 0xFF000000;
constexpr DWORD kColourDefault = 0xFF000001;
constexpr DWORD kColourCurrent = 0xFF000002;
constexpr DWORD kTextColourDefault = 0xFFFFFF;
constexpr DWORD kSubColourDefault = 0;

// A size value in percent (0: no change); false when it is none of the values.
bool SizePercent(const SHORT value, LONG* const percent)
{
    if (value >= 1 && value <= static_cast<SHORT>(kSizeLevels.size())) {
        *percent = kSizeLevels[static_cast<size_t>(value - 1)];
        return true;
    }
    *percent = value == kSizeDefault || value == kSizeCurrent ? kSizeDefaultPercent : 0;
    // Zero percent has two meanings that the result separates: kSizeKeep gives true with 0, while
    // a value of 0 or 8 gives false with 0. A level such as 5 has already returned 150 above.
    return value == kSizeKeep || *percent != 0;
}

// A colour value as a colour; false for no change or an invalid value (*valid tells which).
bool ColourOf(const DWORD value, const DWORD defaultColour, DWORD* const colour, bool* const valid)
{
    *valid = true;
    if (value <= kColourMax) {
        *colour = value;
        return true;
    }
    // Default and current give the same colour here, the one the caller passes in.
    if (value == kColourDefault || value == kColourCurrent) {
        *colour = defaultColour;
        return true;
    }
    *valid = value == kColourKeep;
    // *colour is left untouched on this path, so a caller may use it only after true.
    return false;
}

// The page position of (line, column) of the coming text, both from 1: line 1
// is the one the next message starts on, its columns after the current column.
void PlaceInComingText(const CAdvTextInfoPack& pack, const LONG line, const LONG column, WORD* const textLine,
                       WORD* const textColumn)
{
    WORD currentLine = 0;
    WORD currentColumn = 0;
    GetPageTextStart(pack, &currentLine, &currentColumn);
    *textColumn = static_cast<WORD>((line == 1 ? column + currentColumn : column) - 1);
    *textLine = static_cast<WORD>(currentLine + line - 1);
}

// Reads the command's `count` arguments and the current window's text state.
HRESULT BeginTextCommand(CParamCtrl3* arguments, CTWork_Scenario* scenario, DWORD count, CAdvTextInfoPack** pack)
{
    PollCommandSkip();
    const HRESULT hr = SetupCommandArguments(arguments, scenario, count);
    if (FAILED(hr))
        return hr;
    *pack = GetCurrentAdvText();
    // Callers dereference the pack without a check of their own, so a missing one has to end the
    // command here.
    if (!*pack)
        return ReportError(SRC_LOC, E_FAIL);
    return S_OK;
}

// The command's one argument and the current window's text state.
HRESULT BeginOneArgumentCommand(CTWork_Scenario* scenario, LONG* value, CAdvTextInfoPack** pack)
{
    CParamCtrl3 arguments(&scenario->Params());
    HRESULT hr = BeginTextCommand(&arguments, scenario, 1, pack);
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(0, value);
    return hr;
}

HRESULT GetInts(const CParamCtrl3& arguments, LONG* const values, const DWORD count)
{
    // Stops at the first argument that fails, leaving the later values as the caller set them.
    for (DWORD i = 0; i < count; ++i) {
        const HRESULT hr = arguments.GetInt(i, &values[i]);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

}  // namespace

// Adds ruby text over a run of base characters in the coming text. Nothing is stored until the
// arguments have been read and the three numbers have passed their range check, so a refused
// command leaves the pack's rubies as they were.
HRESULT Ruby(CTaskInfo* const task, CTWork_Scenario* const scenario, bool* const done)
{
    enum { kLine, kColumn, kBaseCount, kType, kText, kTarget, kCount };
    CParamCtrl3 arguments(&scenario->Params());
    CAdvTextInfoPack* pack = nullptr;
    HRESULT hr = BeginTextCommand(&arguments, scenario, kCount, &pack);
    if (FAILED(hr))
        return hr;
    // Arguments 0 to 3 are integers and are read in one pass; the text at 4 breaks the run, so the
    // target at 5 is read on its own.
    LONG values[kType + 1] = {};
    LONG target = 0;
    const char* text = nullptr;
    if (FAILED(hr = GetInts(arguments, values, kType + 1)) || FAILED(hr = arguments.GetString(kText, &text)) ||
        FAILED(hr = arguments.GetInt(kTarget, &target)))
        return hr;

    constexpr const char* kRangeMessages[] = {"開始行の範囲は 1 ～ 30000 の間にしてください。",
                                              "開始列の範囲は 1 ～ 30000 の間にしてください。",
                                              "ベース文字数は 1 ～ 30000 の間にしてください。"};
    bool inRange = true;
    // The loop runs on after a bad value, so a script with both line and column wrong gets both
    // messages before the command fails. The messages are indexed by the enum and must keep its
    // order.
    for (int i = kLine; i <= kBaseCount; ++i) {
        if (values[i] >= 1 && values[i] <= kPositionMax)
            continue;
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, "", "%s", kRangeMessages[i]);
        inRange = false;
    }
    if (!inRange)
        return E_FAIL;

    WORD line = 0;
    WORD column = 0;
    PlaceInComingText(*pack, values[kLine], values[kColumn], &line, &column);
    // Types 0 to 2 pass through; 5 or -1, for example, is stored as 3.
    const WORD type = values[kType] >= 0 && values[kType] <= 2 ? static_cast<WORD>(values[kType]) : kRubyTypeOther;
    // The stream has to outlive the AddRuby call, which gets a pointer into its data.
    CUbtsStream rubyText;
    if (FAILED(hr = rubyText.AppendPlainText(text)))
        return ReportErrorHResult(SRC_LOC, hr);
    hr = pack->RubyA().AddRuby(static_cast<DWORD>(target), line, column, static_cast<WORD>(values[kBaseCount]), type,
                               rubyText.GetData() + kRecordLengthSize);
    if (FAILED(hr)) {
        DebugMessageBox(SRC_LOC, g_MainWindow, MB_ICONERROR, "", "ルビ追加に失敗しました。");
        return hr;
    }
    pack->RubyA().SetAllShown();
    return CompleteScenarioCommand(task, done);
}

// Works in two stages: target 7 takes its own records out of the coming rubies, or 0 empties the
// whole buffer, and then a marker record with the same target goes in. With base count 0 and no
// text, the marker can't be confused with a record from Ruby, which demands a count of at least 1.
HRESULT RubyClear(CTaskInfo* const task, CTWork_Scenario* const scenario, bool* const done)
{
    CAdvTextInfoPack* pack = nullptr;
    LONG target = 0;
    HRESULT hr = BeginOneArgumentCommand(scenario, &target, &pack);
    if (FAILED(hr))
        return hr;
    CTextRubyInfoBuffer& coming = pack->RubyA();
    // The removal has to precede the AddRuby below, or it would take the new marker out as well.
    if (target != 0)
        coming.RemoveOwner(static_cast<DWORD>(target));
    else
        coming.Clear();
    // A record of the target alone: appended to a message's rubies, it removes the target's earlier ones.
    if (FAILED(hr = coming.AddRuby(static_cast<DWORD>(target), 0, 0, 0, 0, nullptr))) {
        DebugMessageBox(SRC_LOC, g_MainWindow, MB_ICONERROR, "", "削除情報の追加に失敗しました。");
        return hr;
    }
    coming.SetAllShown();
    return CompleteScenarioCommand(task, done);
}

// Needs no current window text. The three arguments are handled independently: an invalid one
// brings up a message and leaves its setting alone, while the others still take effect and the
// command completes.
HRESULT FontStyle(CTaskInfo* const task, CTWork_Scenario* const scenario, bool* const done)
{
    PollCommandSkip();
    CParamCtrl3 arguments(&scenario->Params());
    LONG values[3] = {};
    HRESULT hr = SetupCommandArguments(&arguments, scenario, 3);
    if (FAILED(hr) || FAILED(hr = GetInts(arguments, values, 3)))
        return hr;

    LONG percent = 0;
    // The value is narrowed to 16 bits first, so both -1 and 65535 mean no change. 5 asks for 150
    // percent, and 0 is reported as invalid.
    if (!SizePercent(static_cast<SHORT>(values[0]), &percent))
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, "", "サイズの指定が不正です。");
    else if (percent > 0)
        g_LocalSceneParam.SetFontSize(percent);  // a size it refuses is ignored

    DWORD colour = 0;
    bool valid = true;
    if (ColourOf(static_cast<DWORD>(values[1]), kTextColourDefault, &colour, &valid))
        g_LocalSceneParam.SetFontColor(colour);
    else if (!valid)
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, "", "フォントカラーの指定が不正です。");

    // One argument drives both sub colours. ColourOf sets valid afresh, so the text colour's
    // result doesn't carry over.
    if (ColourOf(static_cast<DWORD>(values[2]), kSubColourDefault, &colour, &valid)) {
        g_LocalSceneParam.SetFontSubColor(colour);
        g_LocalSceneParam.SetFontSubColor2(colour);
    } else if (!valid) {
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, "", "フォントサブカラーの指定が不正です。");
    }
    return CompleteScenarioCommand(task, done);
}

// Maps index 0 to face 2 and index 1 to face 0x2000000, and stores the face in the pack.
HRESULT FontFace(CTaskInfo* const task, CTWork_Scenario* const scenario, bool* const done)
{
    CAdvTextInfoPack* pack = nullptr;
    LONG index = 0;
    const HRESULT hr = BeginOneArgumentCommand(scenario, &index, &pack);
    if (FAILED(hr))
        return hr;
    // A negative index is as far out of the two faces as a large one.
    if (static_cast<DWORD>(index) >= std::size(kFaceIds))
        return FailScriptError(SRC_LOC, E_FAIL, MB_ICONERROR, "", "フォントフェイスＩＤが不正です。");
    pack->SetFontFace(kFaceIds[index]);
    return CompleteScenarioCommand(task, done);
}

// Adds a font change over a run of characters in the coming text. The size and colour codes go
// into the record as given, without SizePercent or ColourOf; a size of -1, for instance, is stored
// as 0xFFFF.
HRESULT UmeFont(CTaskInfo* const task, CTWork_Scenario* const scenario, bool* const done)
{
    enum { kLine, kColumn, kCharCount, kSize, kColour, kSubColour, kCount };
    CParamCtrl3 arguments(&scenario->Params());
    CAdvTextInfoPack* pack = nullptr;
    LONG values[kCount] = {};
    HRESULT hr = BeginTextCommand(&arguments, scenario, kCount, &pack);
    if (FAILED(hr) || FAILED(hr = GetInts(arguments, values, kCount)))
        return hr;
    STextFontInfo record{TEXT_FACE_KEEP,
                         0,
                         0,
                         static_cast<WORD>(values[kCharCount]),
                         static_cast<WORD>(values[kSize]),
                         static_cast<DWORD>(values[kColour]),
                         static_cast<DWORD>(values[kSubColour])};
    // The line and column were zero in the initialiser and get their real values here, before Add
    // sees the record.
    PlaceInComingText(*pack, values[kLine], values[kColumn], &record.textLine, &record.column);
    if (FAILED(hr = pack->FontA().Add(&record)))
        return ReportErrorHResult(SRC_LOC, hr);
    return CompleteScenarioCommand(task, done);
}

// Stores the speaker number as the pack's text colour: 4 is kept as 4, and a negative number
// becomes ADV_TEXT_DEFAULT.
HRESULT Speaker(CTaskInfo* const task, CTWork_Scenario* const scenario, bool* const done)
{
    CAdvTextInfoPack* pack = nullptr;
    LONG speaker = 0;
    const HRESULT hr = BeginOneArgumentCommand(scenario, &speaker, &pack);
    if (FAILED(hr))
        return hr;
    pack->SetTextColor(speaker < 0 ? ADV_TEXT_DEFAULT : speaker);
    return CompleteScenarioCommand(task, done);
}

}  // namespace AdvPart
