/*
 * Starts and ends the sound device and turns numbered sound commands into calls on
 * GlobalSoundManager. InitSound probes the machine step by step and records the outcome in
 * SoundAvailable, which the sound manager also reads to decide whether a kind is silenced. The
 * BGM, SE and voice commands share one path through SoundCommand, which builds the object id from
 * kind and number; the state queries find objects by the same id.
 */
#include "Common/SoundControl/Make01_Sound.h"

#include "Common/AppFolders.h"
#include "Common/GameConstString.h"
#include "Common/Initial.h"
#include "Common/main.h"
#include "Common/SoundControl/SoundObjectScript.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Lib/app/Report.h"
#include "Platform/Media/Media.h"
#include "Platform/Text/Text.h"
#include "Platform/Window/MessageBox.h"

BOOL SoundAvailable = 0;
COV SilentPlayer;

namespace {

IDirectSoundBuffer* PrimaryBuffer = nullptr;

// Failure code 0x80000000 + index.
const char* const kSoundOffReason[] = {
    "オーディオ圧縮（ADPCM コーデック）がインストールされていない",
    "DirectSound の初期化に失敗しました",
    "ＤＳプライマリーの作成に失敗しました",
    "ＷＡＶＥデバイスがありません",
};
// Indexes into kSoundOffReason, so their values must follow the order of that table.
constexpr int kNoCodec = 0;
constexpr int kNoDirectSound = 1;
constexpr int kNoPrimary = 2;
constexpr int kNoWaveDevice = 3;

// Answers -1 when every step succeeds, otherwise the reason index of the first step that failed;
// hence the caller's test for 0 or above.
int StartDevice(HWND window)
{
    const UINT devices = waveOutGetNumDevs();
    ReportMessage(SRC_LOC, REPORT_INFO, "Wave out devices : num=%u", devices);
    if (devices == 0)
        return ReportError(SRC_LOC, kNoWaveDevice);
    const UINT codecs = CountAcmCodecs();
    ReportMessage(SRC_LOC, REPORT_INFO, "ACM driver : num=%u", codecs);
    if (codecs == 0)
        return ReportError(SRC_LOC, kNoCodec);
    if (!CDS2::CreateDevice(window)) {
        return ReportError(SRC_LOC, kNoDirectSound);
    }
    if (!CDS2::CreateBuffer(&PrimaryBuffer, 0, nullptr, DSBCAPS_PRIMARYBUFFER))
        return ReportError(SRC_LOC, kNoPrimary);
    return -1;
}

}  // namespace

bool InitSound(HWND window)
{
    if (const int reason = StartDevice(window); reason >= 0) {
        SoundAvailable = 0;
        ReportMessage(SRC_LOC, REPORT_ERROR, "下記の理由により音の再生を行いません。\n%s", kSoundOffReason[reason]);
        MessageBoxFormat(window, MB_ICONINFORMATION, GetGameConstString(GCS_GAME_TITLE),
                         "下記の理由により音の再生を行いません。\n%s。", kSoundOffReason[reason]);
        return true;
    }
    CDS2::SetPrimaryFormat(PrimaryBuffer);
    SoundAvailable = 1;

    char path[MAX_PATH];
    wsprintfA(path, GetGameConstString(GCS_SILENT_SOUND), GetAppFolder(AppFolder::HdData));
    // Trouble with the silent stream is just logged: SoundAvailable is already 1 and stays so.
    SilentPlayer.SetLoopRequest(TRUE);
    if (SilentPlayer.Open(path, 0) != 0)
        ReportMessage(SRC_LOC, REPORT_INFO, "%s", GetGameConstString(GCS_SILENT_OPEN_WARNING));
    else if (SilentPlayer.Play() != 0)
        ReportMessage(SRC_LOC, REPORT_INFO, "%s", GetGameConstString(GCS_SILENT_PLAY_WARNING));
    ReportMessage(SRC_LOC, REPORT_INFO, "サウンドの再生が可能です。");
    return true;
}

void ShutdownSound()
{
    // The thread has to be over before the stream is released below, as it may still be using it.
    if (SilentPlayer.IsThreadRunning()) {
        SilentPlayer.Stop();
        SilentPlayer.WaitForThread();
    }
    // A stream that opened but never played has no thread to release it.
    SilentPlayer.Release();
    if (PrimaryBuffer) {
        PrimaryBuffer->Release();
        PrimaryBuffer = nullptr;
    }
    // Comes after the stream and the primary buffer are released, since the buffer was created on
    // this device.
    CDS2::ReleaseDevice();
    SoundAvailable = 0;
}

HRESULT SoundCommand(int operation, int number, DWORD param, bool loop, DWORD time, LONG volume, DWORD kind)
{
    using namespace AdvSound;
    const DWORD id = MakeSoundId(kind, number);
    HRESULT hr = S_OK;
    switch (operation) {
    case 0:
        // For number 0 or below the id built above has no meaning, and the kind alone selects what
        // stops.
        hr = number > 0 ? StopSound(&GlobalSoundManager, id, time) : StopSoundKind(&GlobalSoundManager, kind, time);
        break;
    case 1:
        if (number <= 0)
            return ReportError(SRC_LOC, E_INVALIDARG);
        hr = PlaySound(&GlobalSoundManager, id, id, param, time, volume, loop);
        break;
    case 2: {
        if (number <= 0)
            return ReportError(SRC_LOC, E_INVALIDARG);
        CSndObject* const object = GlobalSoundManager.FindObject(id);
        if (!object) {
            DebugMessageBox(SRC_LOC, g_MainWindow, MB_ICONEXCLAMATION, GetGameConstString(GCS_GAME_TITLE),
                            "SoundObject %u は存在していません。コマンドを無視します。", id);
            // S_FALSE counts as success, so a caller testing with FAILED carries on after the
            // message.
            return S_FALSE;
        }
        // With a time the change runs as a fade; without one the volume is set at once, and a
        // refusal becomes E_FAIL.
        if (time > 0)
            hr = FadeSoundTo(&GlobalSoundManager, object, time, volume, false);
        else if (!object->SetVolume(volume))
            hr = E_FAIL;
        if (FAILED(hr))
            return ReportError(SRC_LOC, hr);
        return S_OK;
    }
    default:
        return ReportError(SRC_LOC, E_INVALIDARG);
    }
    if (FAILED(hr))
        ReportError(SRC_LOC, hr);
    return hr;
}

HRESULT BgmCommand(int operation, int number, bool loop, DWORD time, LONG volume)
{
    return SoundCommand(operation, number, 0, loop, time, volume, AdvSound::SOUND_KIND_BGM);
}

HRESULT SeCommand(int operation, int number, bool loop, DWORD time, LONG volume)
{
    return SoundCommand(operation, number, 0, loop, time, volume, AdvSound::SOUND_KIND_SE);
}

HRESULT VoiceCommand(int operation, int number, DWORD speaker, bool loop, DWORD time)
{
    // The caller gives no volume: voices get 256, the top of the range, and the speaker travels as
    // param.
    return SoundCommand(operation, number, speaker, loop, time, 256, AdvSound::SOUND_KIND_VOICE);
}

int GetSoundState(int number, DWORD kind)
{
    using namespace AdvSound;
    if (number < 0)
        return 0;
    // One object of the kind with play requested is enough for 2. A kind without objects answers
    // 1, and a fade is not told apart here.
    if (number == 0) {
        for (CSndObject* object = GlobalSoundManager.GetFirstObject(); object; object = GlobalSoundManager.GetNextObject())
            if (object->GetKind() == kind && object->IsPlayRequested())
                return 2;
        return 1;
    }
    CSndObject* const object = GlobalSoundManager.FindObject(MakeSoundId(kind, number));
    if (!object)
        return 0;
    // Tested before the play request, so a sound with a fade module answers 3 whether or not play
    // is requested.
    if (object->FindModule(SOUND_FADE_KEY))
        return 3;
    return object->IsPlayRequested() ? 2 : 1;
}

bool IsBgmPlaying(int number)
{
    // The threshold of 2 takes in state 3, so a fading sound still counts as playing.
    return GetSoundState(number, AdvSound::SOUND_KIND_BGM) >= 2;
}

bool IsSePlaying(int number)
{
    return GetSoundState(number, AdvSound::SOUND_KIND_SE) >= 2;
}

bool IsVoicePlaying(int number)
{
    return GetSoundState(number, AdvSound::SOUND_KIND_VOICE) >= 2;
}

// Only voice objects are stopped: a BGM or SE that shares the spared voice's number is no voice.
HRESULT StopOtherVoices(int keep, DWORD time)
{
    using namespace AdvSound;
    for (CSndObject* object = GlobalSoundManager.GetFirstObject(); object; object = GlobalSoundManager.GetNextObject()) {
        // Recovers the command number from the low 24 bits of the id: low bits of 4 mean number 5.
        // The result is at least 1, which is why a `keep` of 0 matches no voice.
        const int number = static_cast<int>(object->GetId() & 0xFFFFFF) + 1;
        if (object->GetKind() != SOUND_KIND_VOICE || number == keep)
            continue;
        const HRESULT hr = SoundCommand(0, number, 0, false, time, 0, SOUND_KIND_VOICE);
        if (FAILED(hr))
            return ReportError(SRC_LOC, hr);
    }
    return S_OK;
}
