#include "Common/SoundControl/Make01_Sound.h"

#include "Common/AppFolders.h"
#include "Common/GameConstString.h"
#include "Common/Initial.h"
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
constexpr int kNoCodec = 0;
constexpr int kNoDirectSound = 1;
constexpr int kNoPrimary = 2;
constexpr int kNoWaveDevice = 3;

int StartDevice(HWND window)
{
    const UINT devices = waveOutGetNumDevs();
    ReportMessage(SRC_LOC, REPORT_INFO, "Wave out devices : num=%u", devices);
    if (devices == 0) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return kNoWaveDevice;
    }
    const UINT codecs = CountAcmCodecs();
    ReportMessage(SRC_LOC, REPORT_INFO, "ACM driver : num=%u", codecs);
    if (codecs == 0) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return kNoCodec;
    }
    if (!CDS2::CreateDevice(window)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return kNoDirectSound;
    }
    if (!CDS2::CreateBuffer(&PrimaryBuffer, 0, nullptr, DSBCAPS_PRIMARYBUFFER)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return kNoPrimary;
    }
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
    CDS2::ReleaseDevice();
    SoundAvailable = 0;
}
