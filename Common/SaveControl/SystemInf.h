#pragma once
// The user settings: the settings record with the boot record at its head, the
// accessors with their ranges, and the process-wide values kept beside it.

#include "Common/GameRes/GameRes.h"
#include "Platform/Win32Types.h"

// The boot record: what the boot settings dialog chose for the device.
struct SystemBootSetting {
    GUID deviceIdentifier;  // the adapter's device identifier
    DWORD deviceType;       // Direct3D device type
    DWORD screenFormat;     // 0 windowed, else the full-screen format
    DWORD textureFormat;
    DWORD textureFilter;  // index of the device survey's filter list
    BYTE hardwareVertexProcessing;
    BYTE verticalSync;
    BYTE pixelShader;
    BYTE vertexShader;
    BYTE mipMap;
};

constexpr UINT SOUND_TYPE_COUNT = 5;

// In memory order; the file holds the same fields in an order of its own.
struct SystemInfRecord {
    SystemBootSetting boot;
    LONG windowLeft;
    LONG windowTop;
    BYTE cursorShape;
    BYTE windowed;
    BYTE reserved15;
    WORD windowOpacity;
    DWORD screenEffect;  // bit 0
    DWORD imageEffect;   // bit 0
    DWORD animationFlags;
    DWORD confirmFlags;
    DWORD soundFlags;
    LONG volumes[SOUND_TYPE_COUNT];
    DWORD characterVoiceFlags;
    SHORT characterVolumes[CAST_COUNT];
    LONG bgmFadeTime;
    BYTE voiceWaitsForFade;
    BYTE bleep;
    DWORD textSpeed;
    DWORD pageWait;
    DWORD pageWaitPerChar;
    BYTE antialias;
    BYTE textDecoration;
    BYTE characterTextColor;
    BYTE simpleTextOnFastForward;
    BYTE skipCancelledByChoice;
    BYTE autoCancelledByChoice;
    BYTE skipCancelledByClick;
    BYTE autoCancelledByClick;
    BYTE skipUnread;
    DWORD characterColors[CAST_COUNT];  // top byte 0: own colour; 0xFF: the default applies
    BYTE faceDisplayFlags;
    BYTE faceEffectFlags;
    LONG lastSettingPage;
    DWORD saveCursor;
    LONG lastSavedSlot;
    BYTE saveComment;
    BYTE reserved47;
    BYTE menuPosition;
    BYTE reserved49;
    DWORD reserved50;
    BYTE wheelSensitivity;
    BYTE wheelOpensHistory;
    BYTE wheelClosesHistory;
    BYTE wheelAdvancesText;
    DWORD cursorHide;  // bits 0 to 23 the delay, bit 24 auto-hide on
    BYTE pauseWhenInactive;
    BYTE autoSelectDefault;
    BYTE reserved58;
    BYTE displayKeptOn;
    BYTE suspendRefused;
    BYTE memorySaving;
    BYTE gamePad;
    BYTE bootDialog;
    BYTE galleryVoiceAutoPlay;
    BYTE voiceFolderChoice;
    BYTE voiceKeptOnPageAdvance;
    BYTE miscChoice;
    BYTE savePreview;
    BYTE menuShortcutKeys;
    BYTE systemTrayAutoHide;
    BYTE chapterAutoOverwrite;
    BYTE mouseSnap;
    BYTE unitSnapDisabled;
    BYTE unitPointDisabled;
    BYTE autoScroll;
    BYTE compassShown;
    BYTE compassOnlyWhenRotated;
    BYTE fastEnemyWait;
};

// The record's size in the game's own layout.
constexpr UINT SYSTEM_INF_RECORD_SIZE = 304;
static_assert(sizeof(SystemInfRecord) == SYSTEM_INF_RECORD_SIZE);

// Ranges the accessors keep and loading enforces.
constexpr UINT TEXTURE_FILTER_COUNT = 7;
constexpr WORD WINDOW_OPACITY_MAX = 255;
constexpr LONG VOLUME_MAX = 255;
constexpr LONG BGM_FADE_TIME_MIN = 500;
constexpr LONG BGM_FADE_TIME_MAX = 5000;
constexpr DWORD TEXT_SPEED_MAX = 100;
constexpr DWORD PAGE_WAIT_MAX = 5000;
constexpr DWORD PAGE_WAIT_PER_CHAR_MAX = 200;
constexpr UINT WHEEL_SENSITIVITY_MIN = 1;
constexpr UINT WHEEL_SENSITIVITY_MAX = 10;
constexpr DWORD CURSOR_HIDE_DELAY_MIN = 1000;
constexpr DWORD CURSOR_HIDE_DELAY_MAX = 10000;
constexpr DWORD CURSOR_HIDE_DELAY_MASK = 0x00FFFFFF;
constexpr DWORD CURSOR_AUTO_HIDE_BIT = 0x01000000;
constexpr UINT MISC_CHOICE_COUNT = 4;
constexpr UINT ANIMATION_SWITCH_COUNT = 4;
constexpr UINT CONFIRM_TYPE_COUNT = 15;  // types 0 to 14 are switches
constexpr UINT CONFIRM_NEVER = 16;
constexpr UINT CONFIRM_ALWAYS = 17;
constexpr DWORD CHARACTER_COLOR_DEFAULT = 0xFF000000;  // top byte: the cast's default applies

class CSystemInf {
public:
    CSystemInf() = default;

    const SystemInfRecord& GetRecord() const { return m_record; }
    void SetRecord(const SystemInfRecord& record) { m_record = record; }

    // Fields 1 to 10. A null block or the record's own is refused.
    const SystemBootSetting& GetBootSetting() const { return m_record.boot; }
    bool SetBootSetting(const SystemBootSetting* boot);

    LONG GetWindowLeft() const { return m_record.windowLeft; }
    LONG GetWindowTop() const { return m_record.windowTop; }
    void SetWindowPosition(LONG left, LONG top);

    UINT GetCursorShape() const { return m_record.cursorShape; }
    // Bounded by the cursor table; a larger shape is refused.
    bool SetCursorShape(UINT shape);

    bool IsWindowed() const { return m_record.windowed != 0; }
    void SetWindowed(bool on) { m_record.windowed = on; }

    UINT GetWindowOpacity() const { return m_record.windowOpacity; }
    void SetWindowOpacity(UINT opacity);

    // The switch word when its bit 0 is set or when forced, else 0.
    DWORD IsScreenEffectEnabled(bool force) const;
    void SetScreenEffectEnabled(bool on) { m_record.screenEffect = on; }
    DWORD IsImageEffectEnabled(bool force) const;
    void SetImageEffectEnabled(bool on) { m_record.imageEffect = on; }

    bool IsInterfaceAnimationEnabled() const { return (m_record.animationFlags & 3) != 0; }
    void SetInterfaceAnimation(bool on);
    // Switch n (0 to 3) only while the live settings' screen effects are on, or when forced.
    bool IsAnimationEnabled(UINT n, bool force) const;
    bool SetAnimationEnabled(UINT n, bool on);

    // Types 0 to 14 read their switch, 16 is never and 17 always on.
    bool IsConfirmEnabled(UINT type) const;
    bool SetConfirmEnabled(UINT type, bool on);

    BYTE GetFaceDisplayFlags() const { return m_record.faceDisplayFlags; }
    void SetFaceDisplayFlags(BYTE flags) { m_record.faceDisplayFlags = flags; }
    BYTE GetFaceEffectFlags() const { return m_record.faceEffectFlags; }
    void SetFaceEffectFlags(BYTE bits, bool on);

    bool IsSoundFlagSet(UINT n) const;
    void SetSoundFlag(UINT n, bool on);
    bool IsBgmEnabled() const { return IsSoundFlagSet(0); }
    void SetBgmEnabled(bool on) { SetSoundFlag(0, on); }
    bool IsSeEnabled() const { return IsSoundFlagSet(1); }
    void SetSeEnabled(bool on) { SetSoundFlag(1, on); }
    bool IsVoiceEnabled() const { return IsSoundFlagSet(2); }
    void SetVoiceEnabled(bool on) { SetSoundFlag(2, on); }
    bool IsSystemSeEnabled() const { return IsSoundFlagSet(3); }
    void SetSystemSeEnabled(bool on) { SetSoundFlag(3, on); }
    bool IsBgmFadeOnVoice() const { return IsSoundFlagSet(4); }
    void SetBgmFadeOnVoice(bool on) { SetSoundFlag(4, on); }

    // The type is taken modulo 5; the value is clamped to 0..255.
    LONG GetVolume(UINT type) const { return m_record.volumes[type % SOUND_TYPE_COUNT]; }
    void SetVolume(UINT type, LONG value);

    bool IsCharacterVoiceEnabled(UINT n) const;
    void SetCharacterVoiceEnabled(UINT n, bool on);
    LONG GetCharacterVolume(UINT n) const { return n < CAST_COUNT ? m_record.characterVolumes[n] : 0; }
    bool SetCharacterVolume(UINT n, LONG value);

    LONG GetBgmFadeTime() const { return m_record.bgmFadeTime; }
    void SetBgmFadeTime(LONG milliseconds);
    bool IsVoiceWaitsForFade() const { return m_record.voiceWaitsForFade != 0; }
    void SetVoiceWaitsForFade(bool on) { m_record.voiceWaitsForFade = on; }
    bool IsBleepEnabled() const { return m_record.bleep != 0; }
    void SetBleepEnabled(bool on) { m_record.bleep = on; }

    // The text renderer always draws with level 6 whatever the switch holds.
    static UINT GetAntialiasLevel() { return 6; }
    void SetAntialiasSwitch(BYTE value) { m_record.antialias = value; }
    bool IsTextDecorationEnabled() const { return m_record.textDecoration != 0; }
    void SetTextDecorationEnabled(bool on) { m_record.textDecoration = on; }
    bool IsCharacterTextColorEnabled() const { return m_record.characterTextColor != 0; }
    void SetCharacterTextColorEnabled(bool on) { m_record.characterTextColor = on; }
    bool IsSimpleTextOnFastForward() const { return m_record.simpleTextOnFastForward != 0; }
    void SetSimpleTextOnFastForward(bool on) { m_record.simpleTextOnFastForward = on; }

    DWORD GetTextSpeed() const { return m_record.textSpeed; }
    void SetTextSpeed(DWORD speed) { m_record.textSpeed = speed; }
    DWORD GetPageWait() const { return m_record.pageWait; }
    void SetPageWait(DWORD milliseconds) { m_record.pageWait = milliseconds; }
    DWORD GetPageWaitPerChar() const { return m_record.pageWaitPerChar; }
    void SetPageWaitPerChar(DWORD milliseconds) { m_record.pageWaitPerChar = milliseconds; }

    bool IsSkipCancelledByChoice() const { return m_record.skipCancelledByChoice != 0; }
    void SetSkipCancelledByChoice(bool on) { m_record.skipCancelledByChoice = on; }
    bool IsAutoCancelledByChoice() const { return m_record.autoCancelledByChoice != 0; }
    void SetAutoCancelledByChoice(bool on) { m_record.autoCancelledByChoice = on; }
    bool IsSkipCancelledByClick() const { return m_record.skipCancelledByClick != 0; }
    void SetSkipCancelledByClick(bool on) { m_record.skipCancelledByClick = on; }
    bool IsAutoCancelledByClick() const { return m_record.autoCancelledByClick != 0; }
    void SetAutoCancelledByClick(bool on) { m_record.autoCancelledByClick = on; }
    bool IsSkipUnreadEnabled() const { return m_record.skipUnread != 0; }
    void SetSkipUnreadEnabled(bool on) { m_record.skipUnread = on; }

    // 0xFFFFFFFF for n of 19 or more, or (unless raw) while the default colour applies.
    DWORD GetCharacterColor(UINT n, bool raw) const;
    bool IsCharacterColorSet(UINT n) const;
    bool SetCharacterColor(UINT n, DWORD colour);
    bool SetCharacterColorOwn(UINT n, bool own);

    LONG GetLastSettingPage() const { return m_record.lastSettingPage; }
    void SetLastSettingPage(LONG page) { m_record.lastSettingPage = page; }
    DWORD GetSaveCursor() const { return m_record.saveCursor; }
    void SetSaveCursor(DWORD cursor) { m_record.saveCursor = cursor; }
    LONG GetLastSavedSlot() const { return m_record.lastSavedSlot; }
    void SetLastSavedSlot(LONG slot) { m_record.lastSavedSlot = slot; }
    bool IsSaveCommentEnabled() const { return m_record.saveComment != 0; }
    void SetSaveCommentEnabled(bool on) { m_record.saveComment = on; }
    BYTE GetMenuPosition() const { return m_record.menuPosition; }
    void SetMenuPosition(BYTE position) { m_record.menuPosition = position; }

    UINT GetWheelSensitivity() const { return m_record.wheelSensitivity; }
    void SetWheelSensitivity(UINT step);
    bool IsWheelOpensHistory() const { return m_record.wheelOpensHistory != 0; }
    void SetWheelOpensHistory(bool on) { m_record.wheelOpensHistory = on; }
    bool IsWheelClosesHistory() const { return m_record.wheelClosesHistory != 0; }
    void SetWheelClosesHistory(bool on) { m_record.wheelClosesHistory = on; }
    bool IsWheelAdvancesText() const { return m_record.wheelAdvancesText != 0; }
    void SetWheelAdvancesText(bool on) { m_record.wheelAdvancesText = on; }

    // The delay while auto-hide is on or when forced, else 0xFFFFFFFF (never).
    DWORD GetCursorHideDelay(bool force) const;
    bool IsCursorAutoHide() const { return (m_record.cursorHide & CURSOR_AUTO_HIDE_BIT) != 0; }
    void SetCursorHideDelay(DWORD milliseconds);
    void SetCursorAutoHide(bool on);

    bool IsPauseWhenInactive() const { return m_record.pauseWhenInactive != 0; }
    void SetPauseWhenInactive(bool on) { m_record.pauseWhenInactive = on; }
    bool IsAutoSelectDefault() const { return m_record.autoSelectDefault != 0; }
    void SetAutoSelectDefault(bool on) { m_record.autoSelectDefault = on; }
    bool IsDisplayKeptOn() const { return m_record.displayKeptOn != 0; }
    bool IsSuspendRefused() const { return m_record.suspendRefused != 0; }
    void SetMemorySaving(bool on) { m_record.memorySaving = on; }
    bool IsGamePadEnabled() const { return m_record.gamePad != 0; }
    void SetGamePadEnabled(bool on) { m_record.gamePad = on; }
    bool IsBootDialogEnabled() const { return m_record.bootDialog != 0; }
    void SetBootDialogEnabled(bool on) { m_record.bootDialog = on; }
    bool IsGalleryVoiceAutoPlay() const { return m_record.galleryVoiceAutoPlay != 0; }
    void SetGalleryVoiceAutoPlay(bool on) { m_record.galleryVoiceAutoPlay = on; }
    bool IsVoiceFolderChoice() const { return m_record.voiceFolderChoice != 0; }
    void SetVoiceFolderChoice(bool on) { m_record.voiceFolderChoice = on; }
    BYTE IsVoiceKeptOnPageAdvance() const { return m_record.voiceKeptOnPageAdvance; }
    void SetVoiceKeptOnPageAdvance(BYTE value) { m_record.voiceKeptOnPageAdvance = value; }
    UINT GetMiscChoice() const { return m_record.miscChoice; }
    bool SetMiscChoice(UINT choice);

    bool IsSavePreviewEnabled() const { return m_record.savePreview != 0; }
    void SetSavePreviewEnabled(bool on) { m_record.savePreview = on; }
    bool IsMenuShortcutKeysShown() const { return m_record.menuShortcutKeys != 0; }
    void SetMenuShortcutKeysShown(bool on) { m_record.menuShortcutKeys = on; }
    bool IsSystemTrayAutoHide() const { return m_record.systemTrayAutoHide != 0; }
    void SetSystemTrayAutoHide(bool on) { m_record.systemTrayAutoHide = on; }
    bool IsChapterAutoOverwrite() const { return m_record.chapterAutoOverwrite != 0; }
    void SetChapterAutoOverwrite(bool on) { m_record.chapterAutoOverwrite = on; }

    bool IsMouseSnapEnabled() const { return m_record.mouseSnap != 0; }
    void SetMouseSnapEnabled(bool on) { m_record.mouseSnap = on; }
    bool IsUnitSnapDisabled() const { return m_record.unitSnapDisabled != 0; }
    void SetUnitSnapDisabled(bool on) { m_record.unitSnapDisabled = on; }
    bool IsUnitPointDisabled() const { return m_record.unitPointDisabled != 0; }
    void SetUnitPointDisabled(bool on) { m_record.unitPointDisabled = on; }
    bool IsAutoScrollEnabled() const { return m_record.autoScroll != 0; }
    void SetAutoScrollEnabled(bool on) { m_record.autoScroll = on; }
    bool IsCompassShown() const { return m_record.compassShown != 0; }
    void SetCompassShown(bool on) { m_record.compassShown = on; }
    bool IsCompassOnlyWhenRotated() const { return m_record.compassOnlyWhenRotated != 0; }
    void SetCompassOnlyWhenRotated(bool on) { m_record.compassOnlyWhenRotated = on; }
    bool IsFastEnemyWait() const { return m_record.fastEnemyWait != 0; }
    void SetFastEnemyWait(BYTE value) { m_record.fastEnemyWait = value; }

    static DWORD GetFrameInterval() { return 33; }

private:
    SystemInfRecord m_record{};
};

// The live settings.
extern CSystemInf g_SystemInf;

// When the confirmation is on and the do-not-ask-again box is ticked, switches
// it off. Types 0 to 14, 16 and 17 answer true; others are refused.
bool SuppressConfirmation(UINT type, bool ticked);

// While the configuration mode is open the settings file is not saved.
void BeginConfigMode();
void EndConfigMode();
bool IsConfigModeOpen();

bool SetMultiUserInstall(bool multiUser);
bool IsMultiUserInstall();
// A loose file on disk is used in place of the archive content of the same name.
UINT GetArchiveAccessMode();
