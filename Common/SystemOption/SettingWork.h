#pragma once
// The settings sheet's edited copy: the record the pages edit, filled from a
// settings object page group by page group and written back on OK, with what
// the open pages share (the tooltip window, the mixer snapshot, the preview).

#include <memory>

#include "Common/GameRes/GameRes.h"
#include "Common/SaveControl/KeyAssignInfo.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SystemOption/KeyEditBox.h"
#include "Lib/user/Mixer01.h"

// A page's group bit is 1 << its page id.
constexpr DWORD SETTING_GROUP_SOUND = 1u << 1;
constexpr DWORD SETTING_GROUP_TEXT = 1u << 2;
constexpr DWORD SETTING_GROUP_MISC = 1u << 3;
constexpr DWORD SETTING_GROUP_KEY = 1u << 5;
constexpr DWORD SETTING_GROUP_CONFIRM = 1u << 6;
constexpr DWORD SETTING_GROUP_MOUSE = 1u << 8;
constexpr DWORD SETTING_GROUP_FACE = 1u << 12;
constexpr DWORD SETTING_GROUP_CHARACTER = 1u << 13;
constexpr DWORD SETTING_GROUP_SCREEN = 1u << 14;
constexpr DWORD SETTING_GROUP_SIMULATION = 1u << 15;
constexpr DWORD SETTING_GROUP_ALL = 0xFFFFFFFFu;

// The sound types of CSystemInf::GetVolume, in that order.
constexpr UINT SETTING_VOLUME_COUNT = SOUND_TYPE_COUNT;
constexpr UINT SETTING_PLAY_SWITCH_COUNT = 4;
constexpr UINT SETTING_VOLUME_AFTER_FADE = 4;
constexpr UINT SETTING_FACE_DISPLAY_COUNT = 3;

// The confirmation page's boxes and the types they switch; types 9 and 10 rule
// the sheet's own OK and Cancel questions.
struct ConfirmTypeRow {
    int control;
    UINT type;
};
constexpr UINT CONFIRM_SETTINGS_OK = 9;
constexpr UINT CONFIRM_SETTINGS_CANCEL = 10;
constexpr ConfirmTypeRow ConfirmTypeTable[] = {
    {1145, 0}, {1146, 1}, {1050, 2}, {1051, 3},  {1054, 4},  {1055, 5}, {1060, 6},
    {1061, 13}, {1062, 14}, {1056, 9}, {1057, 10}, {1058, 7}, {1059, 8}, {-1, 0},
};

struct SettingCharacter {
    BYTE colorSet;
    DWORD color;  // 0xRRGGBB
    BYTE voiceOn;
    WORD volume;
};

struct SettingEditRecord {
    CKeyAssignInfo keyAssign;

    LONG volumes[SETTING_VOLUME_COUNT];
    BYTE play[SETTING_PLAY_SWITCH_COUNT];
    BYTE bgmFadeOnVoice;
    BYTE voiceHeldUntilFadeEnds;
    LONG bgmFadeTime;
    BYTE beepOnSomeVoices;
    BYTE cgVoiceAutoPlay;
    BYTE stopVoiceOnPageAdvance;  // the inverse of the settings' kept flag
    LONG openingVolumes[SETTING_VOLUME_COUNT];
    BYTE openingPlay[SETTING_PLAY_SWITCH_COUNT];

    LONG windowOpacity;  // 0..256 on the page
    LONG textSpeed;
    LONG pageWait;
    LONG pageWaitPerChar;
    BYTE antialias;
    BYTE textDecoration;
    BYTE characterTextColor;
    BYTE simpleTextOnFastForward;
    BYTE skipCancelledByChoice;
    BYTE autoCancelledByChoice;
    BYTE skipCancelledByClick;
    BYTE autoCancelledByClick;
    BYTE skipUnread;

    BYTE menuPosition;
    BYTE bootDialog;
    BYTE voiceFolderChoice;
    BYTE storyChoiceMode;
    BYTE savePreview;
    BYTE saveComment;
    BYTE shortcutKeysShown;
    BYTE autoSelectDefault;
    BYTE pauseWhenInactive;
    BYTE memorySaving;
    BYTE gamePad;

    DWORD confirmBits;
    BYTE chapterOverwrite;

    LONG wheelSensitivity;  // 1..10 on the page: 11 - the stored value
    BYTE wheelOpensHistory;
    BYTE wheelClosesHistory;
    BYTE wheelAdvancesText;
    BYTE cursorAutoHide;
    DWORD cursorHideDelay;
    BYTE cursorShape;

    BYTE faceDisplay[SETTING_FACE_DISPLAY_COUNT];
    BYTE faceEffect;

    SettingCharacter characters[CAST_COUNT];

    BYTE screenEffect;
    BYTE imageEffect;
    BYTE effectAnimation;
    BYTE interfaceAnimation;

    BYTE mouseSnap;
    BYTE unitSnapDisabled;
    BYTE unitPointDisabled;
    BYTE autoScroll;
    BYTE compassShown;
    BYTE compassOnlyWhenRotated;
    BYTE fastEnemyWait;
};

// The text page's preview of the text speed and the page wait.
struct SettingSpeedSample {
    int phase;  // 0 pause before typing, 1 typing, 2 page wait, 3 pause after the page
    int length;
    DWORD interval;
    DWORD baseWait;
    DWORD perCharWait;
    int shown;
    DWORD elapsed;
};

// The character page's list and the row and speaker it edits (-1: none).
struct CharacterPageState {
    HWND list = nullptr;
    int row = -1;
    int speaker = -1;
};

// The key page's key box and its own pads; its own DirectInput holder
// serves when the game's input does not exist yet.
struct SettingKeyPage {
    CKeyEditBox keyBox;
    CJoyStick pads[KEY_EDIT_PAD_SLOTS];
    CDI ownInput;
    bool ownInputUsed = false;
    CDI* input = nullptr;
};

// The Windows mixer's volumes when the sheet opened, put back by Cancel.
struct SettingMixerSnapshot {
    CMixerHandy speakers;
    bool speakersKept = false;
    DWORD speakersVolume = 0;
    int waveOutCount = -1;
    std::unique_ptr<DWORD[]> waveOutVolumes;
    std::unique_ptr<CMixerHandy[]> waveOutLines;
    std::unique_ptr<bool[]> waveOutKept;
};

class CSettingWork {
public:
    CSettingWork() = default;
    virtual ~CSettingWork() = default;
    CSettingWork(const CSettingWork&) = delete;
    CSettingWork& operator=(const CSettingWork&) = delete;

    bool settingsOnly = false;
    CSystemInf* settings = nullptr;
    HWND toolTip = nullptr;
    SettingMixerSnapshot mixer;
    SettingEditRecord record{};
    SettingSpeedSample speedSample{};
    SettingKeyPage keyPage;
    std::unique_ptr<CharacterPageState> characterPage;
};

// Copies the groups of the mask from the settings into the record; with the
// flag the volumes and play switches at opening too. The key group is not copied.
void LoadSettingGroups(SettingEditRecord* record, const CSystemInf& settings, DWORD groups, bool keepOpening);
// Writes every group but the key and confirmation groups into the settings.
void StoreSettingGroups(const SettingEditRecord& record, CSystemInf* settings);
// The confirmation bits into the edited settings, and types 9 and 10 also into
// the live ones, so that the sheet's own questions follow the new choice.
void StoreConfirmBits(const CSettingWork& work);

// The mixer's volumes as the sheet found them; nothing in settings-only mode
// or without a sound device.
void SnapshotMixerVolumes(CSettingWork* work);
void RestoreMixerVolumes(CSettingWork* work);
void CloseMixerLines(CSettingWork* work);
