/*
 * Runs the script's message command, from reading its records to clearing the finished page.
 * Message parses the command into a CUmeWork_Text and hands over to DisplayStep, which puts the
 * lines on the current page and window, records them in the text history and starts the voice.
 * TypingWait then holds until the window has shown the text in full, and PageWait holds until the
 * reader, auto mode or skipping turns the page. The steps are chained through the scenario's
 * handlers and share the command's work, the current text pack, and the skip and auto flags.
 * PageWait alone marks the text as read and advances the script.
 */
#include "Game/AdvPart/ScriptHandlers/AdvMessageCommands.h"

#include <cstring>

#include "Common/BackLogControl/TextRecord.h"
#include "Common/GameRes/GameRes.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/ScenarioControl/AdvTextAccess.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/SoundControl/VoicePlaybackFade.h"
#include "Common/TextControl/AdvTextInfoPack.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/Utilitys/Utility.h"
#include "Common/WindowControl/AdvWindow.h"
#include "Common/WindowControl/MessageDialogInter.h"
#include "Common/WindowControl/SystemTray.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/AdvPart/ScriptHandlers/AdvCommandFrame.h"
#include "Platform/Window/MessageBox.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/user/SkipText.h"

namespace AdvPart {

namespace {

// Serves two 4-byte fields: the one at the front of a stream's data, passed over with GetData() +
// 4, and the length in front of a record's bytes, which GetLineSpeaker reads.
constexpr DWORD kRecordLengthSize = 4;
constexpr DWORD kDataAtCursor = 0xFFFFFFFF;
// The data record of item 0: the text number and the voice id.
constexpr DWORD kTextDataSize = 8;
// A ruby record's head: line, column, base count, type, text length.
constexpr DWORD kRubyHeadSize = 12;
constexpr WORD kRubyTypeOther = 3;
constexpr DWORD kVoiceFadeMs = 400;
constexpr DWORD kStopOperation = 0;
// The confirmation of skipping unread text.
constexpr UINT kConfirmUnreadSkip = 0;
// The read-text memory of the story's lines.
CBitSwitchDynamic& ReadTextMemory()
{
    return g_ReadTextMemory[0];
}

// Both refusals take the scenario name for %s and an unsigned number for %u, in that order;
// DisplayStep passes the same arguments whichever one it picks.
constexpr char kNameModeRefused[] =
    "現在のテキストモードではネームの表示はできません。\nネームを強制解除します。\nfile=%s, line=%u";
constexpr char kNamePageRefused[] =
    "テキストクリア直後でなければネームを表示することはできません。\nネームを強制解除します。\nfile=%s, line=%u";
constexpr char kUnreadSkip[] = "未読テキストをスキップすることはできません。";

// Declared ahead because DisplayStep and PageWaitAgain name them as handlers before their
// definitions.
HRESULT TypingWait(CTaskInfo* task, CTWork_Scenario* scenario, bool* done);
HRESULT PageWait(CTaskInfo* task, CTWork_Scenario* scenario, bool* done);

// The adventure task of the scenario task; a failure is reported.
HRESULT FindAdventure(CTaskInfo* const task, CTWork_Adventure** const adventure)
{
    AdventureWorkSet set{};
    const HRESULT hr = GetAdventureWork(task, &set);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    *adventure = set.adventure;
    return S_OK;
}

// The skip request, the skip mode or the held fast-forward.
bool IsHurried()
{
    return IsSkipRequested() || SkipModeFlag != 0 || IsFastForwardHeld();
}

// `size` unmasked bytes of the data block from `offset` (-1: the data cursor).
// Damaged data when the block does not hold them.
HRESULT ReadData(CCdReader31& reader, const DWORD offset, char* const bytes, const DWORD size)
{
    // The callers' buffers hold one byte more than size, and ReadRubyRecord passes its text on as
    // a C string, so keep that extra byte when adding a caller.
    if (offset != kDataAtCursor && !reader.SeekData(offset)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : data offset 0x%08x past the data block", offset);
        return E_DAMAGED_DATA;
    }
    if (!reader.ReadString(bytes, size)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : %u bytes past the data block at 0x%08x", size,
                      reader.DataOffset());
        return E_DAMAGED_DATA;
    }
    return S_OK;
}

struct MessageRuby {
    WORD line;  // from 1
    WORD column;  // from 1
    WORD baseCount;
    WORD type;
    CUbtsStream text;
};

// Reads the fixed head at the offset, then the text that follows it directly, through the data
// cursor the first read leaves behind. With offset 0x40 the head takes 0x40 to 0x4B and the text
// starts at 0x4C. No other read of the data block may come between the two.
HRESULT ReadRubyRecord(CCdReader31& reader, const DWORD offset, MessageRuby* const ruby)
{
    // ReadData takes this value as "read at the cursor", so as a record's offset it would yield
    // whatever follows the previous read; it is refused instead.
    if (offset == kDataAtCursor)
        return ReportError(SRC_LOC, E_FAIL);
    char head[kRubyHeadSize + 1];
    HRESULT hr = ReadData(reader, offset, head, kRubyHeadSize);
    if (FAILED(hr))
        return hr;
    const BYTE* const bytes = reinterpret_cast<const BYTE*>(head);
    ruby->line = LoadLe16(bytes);
    ruby->column = LoadLe16(bytes + 2);
    ruby->baseCount = LoadLe16(bytes + 4);
    ruby->type = LoadLe16(bytes + 6);
    // Taken as signed, so a stored length of 0x80000000 or more turns negative and fails the test
    // below. That test has to come before the text is read, since the buffer there holds
    // UME_RUBY_TEXT_MAX bytes and a terminator.
    const LONG length = static_cast<LONG>(LoadLe32(bytes + 8));
    if (ruby->line == 0 || ruby->column == 0 || ruby->baseCount == 0 || length <= 0 ||
        length > static_cast<LONG>(UME_RUBY_TEXT_MAX)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : ruby record at 0x%08x: line=%u column=%u count=%u length=%d",
                      offset, ruby->line, ruby->column, ruby->baseCount, length);
        return E_DAMAGED_DATA;
    }
    char text[UME_RUBY_TEXT_MAX + 1];
    hr = ReadData(reader, kDataAtCursor, text, static_cast<DWORD>(length));
    if (SUCCEEDED(hr))
        hr = ruby->text.AppendPlainText(text);
    return hr;
}

// Fills the work from the item records behind the command: item 0 is the head with text number and
// voice, then come the lines, then the rubies. The work is emptied first and gets UME_TEXT_FILLED
// only at the very end, so a read that fails part way never passes as a filled one.
HRESULT ReadMessageArguments(CUmeWork_Text* const work, CTWork_Scenario* const scenario)
{
    work->itemCount = 0;
    work->flags = 0;
    work->voiceId = 0;
    work->textNumber = 0;
    work->text.Clear();
    work->ruby.Clear();

    CCdReader31& reader = scenario->Reader();
    const DWORD commandOffset = reader.CodeOffset();
    const CdRecord command = reader.Current();
    const DWORD items = command.ArgumentCount();
    const DWORD lines = command.Mode();
    const DWORD rubies = command.Word3();
    // The 1 is the head item. Two lines and one ruby need at least 4 items: 0 for the head, 1 and
    // 2 for the lines, 3 for the ruby. Surplus items are accepted and still counted in itemCount.
    if (1 + lines + rubies > items) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "damaged message : %s(0x%08x) items=%u lines=%u rubies=%u",
                      scenario->FileName(), commandOffset, items, lines, rubies);
        return E_DAMAGED_DATA;
    }
    work->itemCount = items;
    CParamCtrl3 arguments(&scenario->Params());
    HRESULT hr = arguments.Setup(items);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);

    // Item i's own record, the cursor on it.
    const auto item = [&](const DWORD i) {
        // The added 1 steps over the command's own record, so item 0 is the record right behind
        // it.
        reader.SeekCode(commandOffset + Cd3Format::kRecordSize * (1 + i));
        return reader.Current();
    };
    const CdRecord head = item(0);
    char data[kTextDataSize + 1];
    if (FAILED(hr = ReadData(reader, head.Value(), data, kTextDataSize)))
        return hr;
    work->textNumber = LoadLe32(reinterpret_cast<const BYTE*>(data));
    work->voiceId = LoadLe32(reinterpret_cast<const BYTE*>(data) + 4);
    if (head.Word() != 0) {
        // The name is the first line: a named message without lines has none.
        if (lines == 0) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "damaged message : %s(0x%08x) named without lines",
                          scenario->FileName(), commandOffset);
            return E_DAMAGED_DATA;
        }
        work->flags |= UME_TEXT_NAMED;
    }

    for (DWORD i = 1; i <= lines; ++i) {
        // Called only to move the code cursor onto the line's record; the returned record is not
        // used.
        item(i);
        const char* text = nullptr;
        if (FAILED(hr = arguments.GetString(i, &text)))
            return hr;
        // Only lines after the first open a new record, so a message of three lines calls
        // NewRecord twice.
        if (i > 1) {
            if (FAILED(hr = work->text.NewRecord()))
                return ReportErrorHResult(SRC_LOC, hr);
            work->text.SaveMark();
        }
        if (FAILED(hr = work->text.AppendPlainText(text)))
            return ReportErrorHResult(SRC_LOC, hr);
        work->text.SaveMark();
    }
    for (DWORD i = 1 + lines; i < 1 + lines + rubies; ++i) {
        MessageRuby ruby{};
        if (FAILED(hr = ReadRubyRecord(reader, item(i).Value(), &ruby)))
            return hr;
        // Types 0 to 2 pass unchanged and anything higher becomes 3, so a stored 7 is kept as 3.
        // The line and column go from counting from 1 to counting from 0; the zero check in
        // ReadRubyRecord keeps the subtraction from wrapping.
        const WORD type = ruby.type <= 2 ? ruby.type : kRubyTypeOther;
        hr = work->ruby.AddRuby(0, static_cast<WORD>(ruby.line - 1), static_cast<WORD>(ruby.column - 1),
                                ruby.baseCount, type, ruby.text.GetData() + kRecordLengthSize);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    work->flags |= UME_TEXT_FILLED;
    return S_OK;
}

// Looks up the cast by the name in the first text record, and falls back on the voice's character
// when the message is unnamed or the name is not found. Returns -1 when neither gives a speaker;
// cast 0 is a valid result.
int GetLineSpeaker(const CUmeWork_Text& work)
{
    if ((work.flags & UME_TEXT_FILLED) != UME_TEXT_FILLED)
        return -1;
    if (work.flags & UME_TEXT_NAMED) {
        const BYTE* const record = work.text.GetData() + kRecordLengthSize;
        DWORD length = LoadLe32(record);
        // An overlong name is reported and cut to the buffer's size rather than failing the
        // message; the lookup then runs on the cut name.
        if (length > UME_RUBY_TEXT_MAX) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "error : name of %u bytes", length);
            length = UME_RUBY_TEXT_MAX;
        }
        char name[UME_RUBY_TEXT_MAX + 1];
        std::memcpy(name, record + kRecordLengthSize, length);
        name[length] = '\0';
        if (const int cast = FindCastByName(name); cast >= 0)
            return cast;
    }
    return work.voiceId != 0 ? static_cast<int>(VoiceIdToCharacter(work.voiceId)) : -1;
}

// Once the page-open flag is cleared this answers false without asking the window.
bool IsAnyWindowTyping(const CTWork_Adventure* adventure, const CAdvTextInfoPack& pack)
{
    return (pack.RuntimeFlags() & ADV_TEXT_PAGE_OPEN) && !AdvWindowIsTextComplete(adventure->GetWindowTask(0));
}

void ReleaseWindowInUse()
{
    g_AdvTextInfoPack.SetRuntimeFlags(g_AdvTextInfoPack.RuntimeFlags() & ~ADV_TEXT_PAGE_OPEN);
}

// Whether the line's voice is left out, deciding how skip mode meets the line.
HRESULT DecideSkip(CTWork_Adventure* adventure, const bool read, bool* silenced)
{
    *silenced = false;
    // Outside skip mode the read state plays no part: only a held fast-forward or running skipping
    // leaves the voice out.
    if (SkipModeFlag == 0) {
        *silenced = IsFastForwardHeld() || IsSkipping();
        return S_OK;
    }
    // Skip mode carries on only over a line that counts as read and without an advance press.
    if (read && !IsAdvanceInputPressed()) {
        *silenced = true;
        return S_OK;
    }
    // Reached by an unread line or by a press. Both end skip mode and let the voice play, but only
    // the unread line brings up the notice, and only while its confirmation is enabled.
    SkipModeFlag = 0;
    if (!read && g_SystemInf.IsConfirmEnabled(kConfirmUnreadSkip)) {
        const HRESULT hr = CreateMessageDialogInter(nullptr, nullptr, kUnreadSkip, kConfirmUnreadSkip);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return adventure->SetFastTextStyle(false);
}

// The message's lines onto the page after its mark and into the window from `line` on.
HRESULT AddToPage(CAdvTextInfoPack& pack, CTaskInfo* const window, const CUmeWork_Text& work,
                  CTextRubyInfoBuffer& ruby, const WORD line, const bool startsPage)
{
    // Only the message that starts a page decides whether the page is named; later messages on it
    // leave the flags alone, so the name line stays marked.
    if (startsPage)
        pack.SetPageFlags((work.flags & UME_TEXT_NAMED) ? ADV_TEXT_PAGE_NAMED : 0);
    HRESULT hr = pack.PageText().ReplaceFromMark(work.text.GetRecordCount(), work.text.GetData() + kRecordLengthSize);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    const SAdvTextInfoSets sets{&pack.FontA(), &ruby, &pack.HyperlinkA(), &pack.Indent(), &pack.CharDefColor()};
    const BYTE* const page = pack.PageText().GetData();
    hr = AdvWindowSetText(window, static_cast<int>(work.textNumber), line, pack.LineInfo().lastLineBytes,
                          (pack.PageFlags() & ADV_TEXT_PAGE_NAMED) != 0, pack.PageText().GetRecordCount(),
                          page + kRecordLengthSize, sets, pack.RevealMode());
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Must follow AdvWindowSetText, which is given lastLineBytes as it stood before this message.
    // Updated earlier, it would already describe the new text.
    pack.UpdateLineInfo();
    return S_OK;
}

// Takes the start position on the page first, then adds speaker colour and rubies there, writes
// the history, settles skipping, and only then shows the text and starts the voice. A restored
// page leaves out just the additions that it already holds; history, read test, voice and the
// waits run as for a new message.
HRESULT DisplayStep(CTaskInfo* const task, CTWork_Scenario* const scenario, bool* const done)
{
    CUmeWork_Text* work = nullptr;
    HRESULT hr = GetCommandWork(scenario, &work);
    if (FAILED(hr))
        return hr;
    PollCommandSkip();
    CTWork_Adventure* adventure = nullptr;
    if (FAILED(hr = FindAdventure(task, &adventure)))
        return hr;
    if (adventure->GetCurrentWindowIndex() == -1)
        return ReportError(SRC_LOC, E_FAIL);
    CAdvTextInfoPack* const pack = GetCurrentAdvText();
    if (!pack)
        return ReportError(SRC_LOC, E_FAIL);
    CTaskInfo* const window = adventure->GetCurrentWindowTask();

    // A page restored from a slot already holds the message it resumes at, in the window too.
    const bool restored = adventure->TakeRestoredPage();
    const bool heldText = pack->PageText().GetRecordCount() > 0;
    WORD line = 0;
    WORD column = 0;
    // Read before AddToPage, which moves the line info on to the end of this message.
    GetPageTextStart(*pack, &line, &column);
    if (work->flags & UME_TEXT_NAMED) {
        const char* const refusal =
            !pack->IsNameAllowed() ? kNameModeRefused : heldText && !restored ? kNamePageRefused : nullptr;
        if (refusal) {
            DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, "", refusal, g_LocalSceneParam.GetScenarioName(),
                            g_LocalSceneParam.GetRecord().positionCompanion);
            // Only the flag goes. The name stays the first record of the text and is shown as an
            // ordinary line, and GetLineSpeaker no longer looks it up but goes by the voice.
            work->flags &= ~UME_TEXT_NAMED;
        }
    }
    const bool named = (work->flags & UME_TEXT_NAMED) != 0;

    pack->SetVoiceId(work->voiceId);
    if (FAILED(hr = pack->SetTextSource(work->textNumber, scenario->FileName())))
        return hr;
    pack->SetRuntimeFlags(pack->RuntimeFlags() | ADV_TEXT_PAGE_OPEN);

    // A colour set on the pack takes precedence over the speaker. With neither a colour nor a
    // known speaker, the -1 is stored as 0xFFFFFFFF.
    const LONG speaker = pack->TextColor() != ADV_TEXT_DEFAULT ? pack->TextColor() : GetLineSpeaker(*work);
    if (!restored && FAILED(hr = pack->CharDefColor().Add(line, column, static_cast<DWORD>(speaker))))
        return ReportErrorHResult(SRC_LOC, hr);

    // The line's rubies move onto the page; the window gets them with the ruby commands' ones.
    CTextRubyInfoBuffer ruby;
    hr = ruby.Assign(&work->ruby);
    if (SUCCEEDED(hr)) {
        ruby.Shift(line, column);
        if (!restored)
            hr = pack->RubyB().AppendShifted(&ruby, 0, 0);
    }
    // Joined in only after the copy into RubyB, so the entries of RubyA reach the history and the
    // window without being duplicated into RubyB.
    if (SUCCEEDED(hr))
        hr = ruby.AppendShifted(&pack->RubyA(), 0, 0);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);

    // The window is asked for its message font only when the pack sets none; the name font always
    // comes from the window.
    LONG messageFace = pack->FontFace();
    LONG nameFace = 0;
    if (messageFace == ADV_TEXT_DEFAULT)
        hr = AdvWindowGetMessageFontFace(window, &messageFace);
    if (SUCCEEDED(hr))
        hr = AdvWindowGetNameFontFace(window, &nameFace);
    const BYTE* const records = work->text.GetData() + kRecordLengthSize;
    const DWORD recordCount = work->text.GetRecordCount();
    if (SUCCEEDED(hr))
        hr = AddTextHistoryLine(records, recordCount, work->voiceId, static_cast<DWORD>(messageFace),
                                static_cast<DWORD>(nameFace), named, {&ruby, line, column});
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (work->voiceId != 0)
        SetCharacterKnown(VoiceIdToCharacter(work->voiceId));

    // PageWait records the text only when the page is turned, so a line shown for the first time
    // still tests as unread here. With skipping of unread text enabled, each line counts as read,
    // both for DecideSkip and for the tray's skip button.
    const bool read =
        ReadTextMemory().Test(scenario->FileName(), work->textNumber) || g_SystemInf.IsSkipUnreadEnabled();
    bool silenced = false;
    // Comes before the IsHurried call further down because it may end skip mode; asked earlier,
    // IsHurried would still rush past a line at which skipping has just stopped.
    if (FAILED(hr = DecideSkip(adventure, read, &silenced)))
        return hr;

    if (!restored && FAILED(hr = AddToPage(*pack, window, *work, ruby, line, !heldText)))
        return hr;
    if (FAILED(hr = AdvWindowShow(window, true)))
        return ReportErrorHResult(SRC_LOC, hr);

    // TypingWait runs next; PageWait is kept as the one ResumeNextHandler switches to once the
    // text is complete.
    scenario->SetHandler(TypingWait, PageWait);
    *done = IsHurried();
    if (FAILED(hr = adventure->SetWaitIconState(false, WAIT_KIND_NO_ICON)))
        return hr;
    SystemTraySetSkipEnabled(adventure->TrayTask(), read);

    if (work->voiceId != 0) {
        // Message may already have added a playback fade for this voice. A voice that is left out
        // takes it back, while a played one sets its entry to be dropped when done.
        if (silenced) {
            RemoveVoicePlaybackFade(work->voiceId);
        } else {
            if (FAILED(hr = PlayCharacterVoice(work->voiceId)))
                return ReportErrorHResult(SRC_LOC, hr);
            SetVoicePlaybackFadeState(work->voiceId, VPFVS_DROP_WHEN_DONE);
        }
    }
    return S_OK;
}

// Called again until the text is complete: it returns without changing the handler while the
// window is moving or still typing.
HRESULT TypingWait(CTaskInfo* const task, CTWork_Scenario* const scenario, bool* const done)
{
    CTWork_Adventure* adventure = nullptr;
    HRESULT hr = FindAdventure(task, &adventure);
    if (FAILED(hr))
        return hr;
    PollCommandSkip();
    // The text waits for the window's motion. Skipping or a press finishes the motion at once and
    // the step goes on in the same call instead of returning.
    if (adventure->IsWindowInMotion()) {
        if (!IsSkipping() && !IsAdvanceInputPressed())
            return S_OK;
        adventure->FinishWindowMotion();
    }
    // A click on the tray does not advance the text.
    bool trayTook = false;
    if (FAILED(hr = adventure->IsTrayCommandPending(&trayTook)))
        return hr;
    CAdvTextInfoPack* const pack = GetCurrentAdvText();
    if (!pack)
        return ReportError(SRC_LOC, E_FAIL);

    // PollCommandSkip has already let the press end skip or auto mode.
    const bool advance = IsAdvanceInputPressed() && !trayTook;
    CTaskInfo* const window = adventure->GetCurrentWindowTask();
    // Text speed 0 means no typing at all. A tray click holds back the press and the text
    // fast-forward, but not speed 0 or skip mode.
    if (g_SystemInf.GetTextSpeed() == 0 || advance || SkipModeFlag || (IsTextFastForward() && !trayTook)) {
        if (FAILED(hr = AdvWindowShowAllText(window)))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    if (IsAnyWindowTyping(adventure, *pack))
        return adventure->SetWaitIconState(false, WAIT_KIND_NO_ICON);

    // The message is shown whole: a further text on the page continues after it.
    pack->SetAllShown();
    // The auto-mode wait starts only now, so the time spent typing does not count towards it.
    if (AutoModeFlag && FAILED(hr = adventure->StartAutoWait()))
        return hr;
    if (FAILED(hr = scenario->ResumeNextHandler()))
        return ReportErrorHResult(SRC_LOC, hr);
    // The press that showed the whole page does not also turn it.
    *done = advance ? SkipModeFlag != 0 || IsFastForwardHeld() : IsHurried();
    return S_OK;
}

// PageWait hands this to PollSystemMenu as a handler. It puts PageWait back in place, so the same
// message goes on waiting without being read or displayed a second time.
HRESULT PageWaitAgain(CTaskInfo*, CTWork_Scenario* const scenario, bool* const done)
{
    scenario->SetHandler(PageWait, nullptr);
    *done = true;
    return S_OK;
}

// Keeps the finished page up until something turns it, then ends the page in a fixed order: stop
// the voice, mark the text as read, clear pack and window, advance the script.
HRESULT PageWait(CTaskInfo* const task, CTWork_Scenario* const scenario, bool* const done)
{
    CTWork_Adventure* adventure = nullptr;
    HRESULT hr = FindAdventure(task, &adventure);
    if (FAILED(hr))
        return hr;
    CUmeWork_Text* work = nullptr;
    if (FAILED(hr = GetCommandWork(scenario, &work)))
        return hr;
    // Drops a skip request left from the typing step, so that it cannot turn the page as well. For
    // the same reason the test below covers only skip mode and the held fast-forward, not the
    // request that IsHurried includes.
    SetSkipRequested(false);
    const bool fast = SkipModeFlag != 0 || IsFastForwardHeld();
    if (FAILED(hr = adventure->SetWaitIconState(true, WAIT_KIND_PAGE_END)))
        return hr;
    SystemTraySetButtonMask(adventure->TrayTask(), fast ? ADV_TRAY_BUTTONS_BUSY : TRAY_ALL_BUTTONS);

    HRESULT menuResult = S_OK;
    // When the menu takes over, the page is left untouched: nothing is marked as read or cleared,
    // and the menu's own result is returned.
    if (adventure->PollSystemMenu(&menuResult, scenario, false, PageWaitAgain, nullptr)) {
        if (FAILED(menuResult))
            ReportErrorHResult(SRC_LOC, menuResult);
        adventure->SetFastTextStyle(false);
        return menuResult;
    }
    // Still waiting: the handler and the page stay as they are. Everything below runs once, when
    // the page is turned.
    if (!IsTextFastForward() && AutoModeFlag == 0 && !fast)
        return adventure->SetFastTextStyle(false);

    if (FAILED(hr = adventure->SetWaitIconState(false, WAIT_KIND_PLAIN)))
        return hr;
    SystemTraySetButtonMask(adventure->TrayTask(), ADV_TRAY_BUTTONS_BUSY);
    CAdvTextInfoPack* const pack = GetCurrentAdvText();
    if (!pack)
        return ReportError(SRC_LOC, E_FAIL);
    // A colour or font face set on the pack lasts to the end of the page; the next message starts
    // from the defaults again.
    pack->SetTextColor(ADV_TEXT_DEFAULT);
    pack->SetFontFace(ADV_TEXT_DEFAULT);
    // The voice fades out over 400 ms unless the setting lets it play on into the next page.
    if (IsVoicePlaying(0) && !g_SystemInf.IsVoiceKeptOnPageAdvance()) {
        if (FAILED(hr = VoiceCommand(kStopOperation, 0, 0, false, kVoiceFadeMs)))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    // The file name and text number come from the pack, so this has to precede ClearAdvText. A
    // message left before its page is turned stays unread.
    if (FAILED(hr = ReadTextMemory().Set(pack->GetFileName(), pack->TextNumber())))
        return ReportErrorHResult(SRC_LOC, hr);
    g_TextRecord.CommitLineAttributes();
    ReleaseWindowInUse();
    ClearAdvText(adventure->GetCurrentWindowIndex());
    if (FAILED(hr = AdvWindowRequestClear(adventure->GetCurrentWindowTask())))
        return ReportErrorHResult(SRC_LOC, hr);
    // Passes the full item count, surplus items included, so the script moves past all the records
    // of this message: for a head, two lines and one ruby that is 4.
    if (FAILED(hr = AdvanceScenarioCommand(task, nullptr, work->itemCount)))
        return ReportErrorHResult(SRC_LOC, hr);
    *done = fast;
    return S_OK;
}

}  // namespace

// Gives the place where the next text on the page begins. Lines are counted without the name line:
// a last line of 2 gives 2 on an unnamed page and 1 on a named one. The name is deducted only when
// the page holds text, since an empty page has no name line to leave out.
void GetPageTextStart(const CAdvTextInfoPack& pack, WORD* const line, WORD* const column)
{
    const bool nameLine = pack.PageText().GetRecordCount() > 0 && (pack.PageFlags() & ADV_TEXT_PAGE_NAMED);
    *line = static_cast<WORD>(pack.LineInfo().lastLine - (nameLine ? 1 : 0));
    *column = pack.LineInfo().lastLineChars;
}

// First step of the command: it only reads the message and prepares voice and text style. Nothing
// is displayed until DisplayStep, which relies on the work installed and filled here.
HRESULT Message(CTaskInfo* const task, CTWork_Scenario* const scenario, bool* const done)
{
    PollCommandSkip();
    CTWork_Adventure* adventure = nullptr;
    HRESULT hr = FindAdventure(task, &adventure);
    if (FAILED(hr))
        return hr;
    CUmeWork_Text* work = nullptr;
    if (FAILED(hr = InstallCommandWork(scenario, &work)))
        return hr;
    // Cleared after the poll, so a request made during the previous message does not hurry this
    // one; skip mode and a held fast-forward still do.
    SetSkipRequested(false);
    if (!GetCurrentAdvText())
        return ReportError(SRC_LOC, E_FAIL);
    if (FAILED(hr = ReadMessageArguments(work, scenario)))
        return ReportErrorHResult(SRC_LOC, hr);

    // Other voices are faded out before the new one is registered. Nothing is registered while
    // skipping; DisplayStep later decides whether the voice is really played.
    if (work->voiceId != 0) {
        if (IsVoicePlaying(0) && FAILED(hr = StopOtherVoices(0, kVoiceFadeMs)))
            return ReportErrorHResult(SRC_LOC, hr);
        if (!IsSkipping())
            AddVoicePlaybackFade(work->voiceId);
    }
    scenario->SetHandler(DisplayStep, nullptr);
    // Taken once, so the text style and the returned flag agree.
    const bool hurried = IsHurried();
    if (FAILED(hr = adventure->SetFastTextStyle(hurried)))
        return ReportErrorHResult(SRC_LOC, hr);
    *done = hurried;
    return S_OK;
}

}  // namespace AdvPart
