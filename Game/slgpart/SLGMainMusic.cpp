// The strategy map's music: one number plays at a time.

#include "Common/SoundControl/Make01_Sound.h"
#include "Game/slgpart/SLGMain.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"

namespace {

// Switches the strategy map's music and keeps the requested number in g_SLGCtrl.bgm, stored as 0
// for zero or less, before any command is sent.
constexpr DWORD kStopFadeMs = 500;
constexpr LONG kFullVolume = 256;
constexpr int kLastMusic = 39;

}  // namespace

HRESULT SLGChangeBGM(const int music)
{
    g_SLGCtrl.bgm = music > 0 ? music : 0;
    if (music <= 0) {
        if (const HRESULT hr = BgmCommand(0, 0, false, kStopFadeMs, 0); FAILED(hr)) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "ＢＧＭを停止することが出来ませんでした。");
            return hr;
        }
        return S_OK;
    }
    if (IsBgmPlaying(music))
        return S_OK;
    // Starting comes before stopping, so a failed start returns with the old music untouched. With
    // 3 playing and 5 requested, 5 starts first, then the loop fades out 3.
    if (const HRESULT hr = BgmCommand(1, music, true, 0, kFullVolume); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "ＢＧＭを再生することが出来ませんでした。 BGM = %d", music);
        return hr;
    }
    for (int other = 1; other <= kLastMusic; ++other) {
        if (other == music || !IsBgmPlaying(other))
            continue;
        if (const HRESULT hr = BgmCommand(0, other, false, kStopFadeMs, 0); FAILED(hr)) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "ＢＧＭを停止することが出来ませんでした。 BGM = %d", other);
            return hr;
        }
    }
    return S_OK;
}
