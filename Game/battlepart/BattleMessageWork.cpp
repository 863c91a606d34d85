/*
 * Runs a message window as a small state machine and draws it. The work holds a pointer to its
 * current step, which the run task calls with the frame's milliseconds: idle, show a line, wait on
 * it, show the next or close, then idle again through the reset. Setup must come before the first
 * run, because it puts the idle step in place, and the words must be loaded before the start,
 * which leaves at once when it finds no entries. The draw task works from what the steps leave in
 * the work: the shown flag, the alpha, the face and the text field.
 */
#include "Game/battlepart/BattleMessageWork.h"

#include <string>

#include "Common/BackLogControl/TextRecord.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/main.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/SoundControl/VoicePlaybackFade.h"
#include "Common/TaskSystem/TaskWorkFunctions.h"
#include "Common/TextControl/Utility_Text.h"
#include "Common/Utilitys/4agUtility.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Game/battlepart/BattleCockpitPictures.h"
#include "Lib/app/File.h"
#include "Lib/app/Report.h"

namespace {

constexpr char kFaceArchive[] = "gd.arc";
constexpr char kFaceContainer[] = "BattleFace.4ag";
constexpr UINT kGlyphPageEdge = 256;
// The face covers x 11 to 131 (11 + 120), so text that starts at 150 stays clear of it.
constexpr LONG kTextX = 150;
constexpr LONG kTextY = 20;
constexpr LONG kTextWidth = 800;
constexpr LONG kTextHeight = 128;
constexpr LONG kLineSpace = 3;
constexpr DWORD kTextFace = 2;
constexpr WORD kTextSize = 20;
constexpr WORD kBold = 700;
// Width and height size both the face texture made in the setup and the rectangle drawn from it,
// so the two stay equal.
constexpr UINT kFaceWidth = 120;
constexpr UINT kFaceHeight = 75;
constexpr RECT kFrameSource = kCockpitMessageFrame.Rect();
constexpr POINT kFrameAt{0, 8};
constexpr RECT kFaceSource{0, 0, static_cast<LONG>(kFaceWidth), static_cast<LONG>(kFaceHeight)};
constexpr POINT kFaceAt{11, 16};
constexpr DWORD kWhite = 0xFFFFFF;
constexpr DWORD kMsPerCharacter = 40;
constexpr DWORD kLineBaseMs = 1000;
constexpr DWORD kHoldMs = 100;
constexpr DWORD kFadeMs = 250;
constexpr int kStopVoice = 0;

// White, or the speaker's own colour when the settings colour each character's text.
DWORD LineColour(const BattleWordEntry& entry)
{
    // A line with value 0 has no voice to find a character by, so it stays white whatever the
    // settings say.
    if (!g_SystemInf.IsCharacterTextColorEnabled() || entry.value == 0)
        return kWhite;
    const DWORD own = g_SystemInf.GetCharacterColor(VoiceIdToCharacter(entry.value), false);
    // All bits set stands for a character without a colour of its own.
    return own == 0xFFFFFFFFu ? kWhite : own;
}

std::string LineText(const BattleWordEntry& entry)
{
    std::string text;
    for (DWORD i = 0; i < entry.lineCount; ++i) {
        if (i > 0)
            text += '\n';
        text += entry.lines[i];
    }
    return text;
}

// Counted line by line, so the breaks that LineText adds cost no time: 20 characters give 40 * 20
// + 1000 = 1800 ms.
DWORD LineTime(const BattleWordEntry& entry)
{
    int characters = 0;
    for (DWORD i = 0; i < entry.lineCount; ++i)
        characters += CountMbcsChars(entry.lines[i], static_cast<int>(sizeof entry.lines[i]));
    return kMsPerCharacter * static_cast<DWORD>(characters) + kLineBaseMs;
}

HRESULT SetLineText(TextLabel& text, const BattleWordEntry& entry)
{
    STextCharAttr attribute{};
    attribute.colour = LineColour(entry);
    attribute.quality = static_cast<BYTE>(CSystemInf::GetAntialiasLevel());
    text.settings.faceId = kTextFace;
    text.settings.height = kTextSize;
    text.settings.weight = kBold;
    text.settings.attribute = attribute;
    return SetTextLabelText(text, LineText(entry).c_str());
}

// Picture number - 1 of the battle faces, uploaded; a picture that does not load leaves the face black.
void LoadFace(CTWork_BattleMessage& work, const int number)
{
    // Successive lines with the same face, even across messages, keep the texture and leave the
    // archive alone.
    if (number == work.faceNumber)
        return;
    CSTexture* const system = work.face.systemTexture.get();
    CPartialFile file;
    HRESULT hr = OpenArchiveContent(&file, kFaceArchive, kFaceContainer, nullptr);
    if (SUCCEEDED(hr))
        hr = Load4agPictureToTexture(system, nullptr, file.GetHandle(), static_cast<UINT>(number - 1), false, 0, 0,
                                     D3DFMT_UNKNOWN, kFaceContainer, nullptr, 0);
    if (SUCCEEDED(hr))
        work.faceNumber = number;
    else {
        ReportErrorHResult(SRC_LOC, hr);
        system->FillColor(0xFF000000);
        // Faces are asked for by numbers from 1 up, so 0 matches none and the next line with a
        // face tries the load again.
        work.faceNumber = 0;
    }
    // Uploaded after a failure too; otherwise the previous speaker's face would stay beside this
    // line.
    TsuUploadTexture(work.face.videoTexture, system);
}

}  // namespace

CTWork_BattleMessage::~CTWork_BattleMessage()
{
    BattleMessage_Reset(*this);
    TsuReleaseTextureSlot(face);
    ReleaseTextLabel(text);
    // A voice started by a line would otherwise play on after its window is gone.
    VoiceCommand(kStopVoice, 0, 0, false, 0);
}

HRESULT SetupBattleMessage(CTWork_BattleMessage& work, CTaskInfo* const task, CVTexture* const frame)
{
    if (!task || !frame)
        return ReportError(SRC_LOC, E_INVALIDARG);
    work.task = task;
    work.frame = frame;
    // Replaces the null step with the idle one, which BattleMessage_Run can call without a test.
    BattleMessage_Reset(work);
    const UINT pages[] = {kGlyphPageEdge};
    HRESULT hr = SetupTextLabel(work.text, &g_Graphics, 1, pages);
    if (SUCCEEDED(hr))
        hr = work.text.field.SetPosition(kTextX, kTextY);
    if (SUCCEEDED(hr))
        hr = work.text.field.SetSize(kTextWidth, kTextHeight);
    if (SUCCEEDED(hr))
        hr = work.text.field.SetLineSpace(kLineSpace);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    work.face.systemTexture = std::make_unique<CSTexture>();
    if (const HRESULT made = TsuCreateSystemTexture(work.face.systemTexture.get(), kFaceWidth, kFaceHeight,
                                                    D3DFMT_UNKNOWN);
        FAILED(made))
        return made;
    if (const HRESULT made =
            TsuCreateTextureCopy(&work.face.videoTexture, work.face.systemTexture.get(), D3DFMT_UNKNOWN, "BattleFace");
        FAILED(made))
        return made;
    work.faceNumber = 0;
    return S_OK;
}

// Ends a message both normally and after an error. The face number is kept, since the texture
// still holds that picture; alpha, line and elapsed time are set anew when the next message
// starts.
void BattleMessage_Reset(CTWork_BattleMessage& work)
{
    work.shown = false;
    work.busy = false;
    work.step = BattleMessage_Idle;
    work.words.Reset();
}

void BattleMessage_Start(CTWork_BattleMessage& work)
{
    if (work.words.EntryCount() == 0)
        return;
    work.shown = true;
    work.busy = true;
    work.alpha = 255;
    work.line = 0;
    work.step = BattleMessage_ShowLine;
}

HRESULT BattleMessage_Idle(CTWork_BattleMessage&, DWORD)
{
    return S_OK;
}

HRESULT BattleMessage_ShowLine(CTWork_BattleMessage& work, DWORD)
{
    if (work.line >= work.words.EntryCount()) {
        // Reported, but answered with S_OK: a failed step would be fatal in BattleMessage_Run,
        // while here just the message is dropped.
        ReportError(SRC_LOC);
        BattleMessage_Reset(work);
        return S_OK;
    }
    const BattleWordEntry& entry = work.words.Entry(work.line);
    if (const HRESULT hr = SetLineText(work.text, entry); FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        BattleMessage_Reset(work);
        return S_OK;
    }
    work.faceShown = entry.face > 0;
    if (work.faceShown)
        LoadFace(work, entry.face);
    if (entry.value > 0 && !IsSkipInput())
        PlayCharacterVoice(entry.value);
    work.lineTime = LineTime(entry);
    work.elapsed = 0;
    work.step = BattleMessage_WaitLine;
    return S_OK;
}

HRESULT BattleMessage_WaitLine(CTWork_BattleMessage& work, const DWORD elapsedMs)
{
    work.elapsed += elapsedMs;
    // A skip passes over both the line time and the voice; without one, both must be over before
    // the line changes.
    if (IsSkipInput())
        VoiceCommand(kStopVoice, 0, 0, false, 0);
    else if (work.elapsed < work.lineTime || IsVoicePlaying(0))
        return S_OK;
    if (++work.line < work.words.EntryCount())
        return BattleMessage_ShowLine(work, elapsedMs);
    // Not busy from here on, although the window stays visible through the hold and the fade.
    work.busy = false;
    work.elapsed = 0;
    work.step = BattleMessage_Close;
    return S_OK;
}

HRESULT BattleMessage_Close(CTWork_BattleMessage& work, const DWORD elapsedMs)
{
    work.elapsed += elapsedMs;
    if (work.elapsed >= kHoldMs + kFadeMs) {
        BattleMessage_Reset(work);
        return S_OK;
    }
    // The test also keeps the unsigned subtraction from wrapping during the hold. At 225 ms: 125 *
    // 255 / 250 = 127, so alpha is 128.
    if (work.elapsed > kHoldMs)
        work.alpha = 255 - static_cast<int>((work.elapsed - kHoldMs) * 255 / kFadeMs);
    return S_OK;
}

int* BattleMessage_Run(int* const result, CTaskInfo* const task)
{
    CTWork_BattleMessage* work = nullptr;
    HRESULT hr = GetTaskWorkAs(task, &work);
    if (SUCCEEDED(hr))
        hr = work->step(*work, g_FrameTimer.timeStep);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    return TaskAnswer(result, TaskContinue);
}

int* BattleMessage_Draw(int* const result, CTaskInfo* const task)
{
    CTWork_BattleMessage* work = nullptr;
    // Drawing problems never stop the task: without work, a visible window or a scene, this frame
    // is left out.
    if (GetTaskWorkAs(task, &work) != S_OK || !work->shown)
        return TaskAnswer(result, TaskContinue);
    if (FAILED(g_Graphics.BeginScreenScene()))
        return TaskAnswer(result, TaskContinue);
    // One alpha for frame, face and text, so they fade together; they are drawn in that order, the
    // text last and on top.
    const UINT alpha = static_cast<UINT>(work->alpha);
    GsDrawTexture(&g_Graphics, nullptr, kFrameAt.x, kFrameAt.y, work->frame, &kFrameSource, 0, 0, 1, 1, 0, kWhite,
                  alpha, 0);
    if (work->faceShown)
        GsDrawTexture(&g_Graphics, nullptr, kFaceAt.x, kFaceAt.y, work->face.videoTexture, &kFaceSource, 0, 0, 1, 1,
                      0, kWhite, alpha, 0);
    work->text.field.Draw(alpha);
    g_Graphics.EndScene();
    return TaskAnswer(result, TaskContinue);
}
