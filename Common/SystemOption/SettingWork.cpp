/*
 * Translates between CSystemInf and the flat record that the settings pages edit, and looks after
 * the mixer volumes for the time the sheet is open. Each page group has a load and most have a
 * matching store, which must undo each other's conversions: the flipped wheel value, the inverted
 * voice flag, the packed face bits. Loading follows a group mask so that one page can be reset
 * alone, while storing writes its groups together. The mixer part runs as snapshot, optional
 * restore, then close, with waveOutCount telling how many array entries may be used.
 */
#include "Common/SystemOption/SettingWork.h"

#include <new>

#include "Common/SoundControl/Make01_Sound.h"
#include "Lib/app/Report.h"

namespace {

// The record keeps antialiasing as on or off; this is the value StoreText writes for on.
constexpr UINT kAntialiasOn = 6;
// Subtracting from 11 mirrors 1..10 onto 10..1 and is its own inverse, so load and store share the
// constant: 3 is shown as 8, and 8 is stored as 3.
constexpr LONG kWheelFlip = 11;
// Drops the top byte so that just the 0xRRGGBB part reaches the record: 0xFF123456 becomes
// 0x123456.
constexpr DWORD kColorMask = 0x00FFFFFF;
constexpr UINT kEffectAnimationBit = 2;

bool Has(DWORD groups, DWORD group)
{
    return (groups & group) != 0;
}

// Packs the confirmation switches into one DWORD with the type as bit number, so types 0 and 9
// enabled give 0x201. The closing table row has control -1 and a type of 0 that is no entry of its
// own, so it is passed over.
DWORD LoadConfirmBits(const CSystemInf& settings)
{
    DWORD bits = 0;
    for (const ConfirmTypeRow& row : ConfirmTypeTable)
        if (row.control != -1 && settings.IsConfirmEnabled(row.type))
            bits |= 1u << row.type;
    return bits;
}

void LoadSound(SettingEditRecord* r, const CSystemInf& s, bool keepOpening)
{
    for (UINT type = 0; type < SETTING_VOLUME_COUNT; ++type)
        r->volumes[type] = s.GetVolume(type);
    // Reads the switches by index; StoreSound writes them through named setters, so the order 0
    // BGM, 1 sound effects, 2 voice, 3 system sounds has to agree in both.
    for (UINT n = 0; n < SETTING_PLAY_SWITCH_COUNT; ++n)
        r->play[n] = s.IsSoundFlagSet(n);
    r->bgmFadeOnVoice = s.IsBgmFadeOnVoice();
    r->voiceHeldUntilFadeEnds = s.IsVoiceWaitsForFade();
    r->bgmFadeTime = s.GetBgmFadeTime();
    r->beepOnSomeVoices = s.IsBleepEnabled();
    r->cgVoiceAutoPlay = s.IsGalleryVoiceAutoPlay();
    // Stored as "kept" but edited as "stop", so the flag is inverted here and inverted back in
    // StoreSound.
    r->stopVoiceOnPageAdvance = !s.IsVoiceKeptOnPageAdvance();
    // A reset ends here. Taking the opening values again would make Cancel return to the defaults
    // instead of what the user had when the sheet opened.
    if (!keepOpening)
        return;
    for (UINT type = 0; type < SETTING_VOLUME_COUNT; ++type)
        r->openingVolumes[type] = r->volumes[type];
    for (UINT n = 0; n < SETTING_PLAY_SWITCH_COUNT; ++n)
        r->openingPlay[n] = r->play[n];
}

void LoadText(SettingEditRecord* r, const CSystemInf& s)
{
    r->windowOpacity = static_cast<LONG>(s.GetWindowOpacity());
    r->textSpeed = static_cast<LONG>(s.GetTextSpeed());
    r->pageWait = static_cast<LONG>(s.GetPageWait());
    r->pageWaitPerChar = static_cast<LONG>(s.GetPageWaitPerChar());
    // Any nonzero level becomes 1; the level itself is not held in the record.
    r->antialias = CSystemInf::GetAntialiasLevel() != 0;
    r->textDecoration = s.IsTextDecorationEnabled();
    r->characterTextColor = s.IsCharacterTextColorEnabled();
    r->simpleTextOnFastForward = s.IsSimpleTextOnFastForward();
    r->skipCancelledByChoice = s.IsSkipCancelledByChoice();
    r->autoCancelledByChoice = s.IsAutoCancelledByChoice();
    r->skipCancelledByClick = s.IsSkipCancelledByClick();
    r->autoCancelledByClick = s.IsAutoCancelledByClick();
    r->skipUnread = s.IsSkipUnreadEnabled();
}

void LoadMisc(SettingEditRecord* r, const CSystemInf& s)
{
    r->menuPosition = s.GetMenuPosition();
    r->bootDialog = s.IsBootDialogEnabled();
    r->voiceFolderChoice = s.IsVoiceFolderChoice();
    r->storyChoiceMode = static_cast<BYTE>(s.GetMiscChoice());
    r->savePreview = s.IsSavePreviewEnabled();
    r->saveComment = s.IsSaveCommentEnabled();
    r->shortcutKeysShown = s.IsMenuShortcutKeysShown();
    r->autoSelectDefault = s.IsAutoSelectDefault();
    r->pauseWhenInactive = s.IsPauseWhenInactive();
    // Not read from the settings: the record starts at 0 here, and StoreMisc writes whatever it
    // holds by then.
    r->memorySaving = 0;
    r->gamePad = s.IsGamePadEnabled();
}

void LoadMouse(SettingEditRecord* r, const CSystemInf& s)
{
    r->wheelSensitivity = kWheelFlip - static_cast<LONG>(s.GetWheelSensitivity());
    r->wheelOpensHistory = s.IsWheelOpensHistory();
    r->wheelClosesHistory = s.IsWheelClosesHistory();
    r->wheelAdvancesText = s.IsWheelAdvancesText();
    r->cursorAutoHide = s.IsCursorAutoHide();
    r->cursorHideDelay = s.GetCursorHideDelay(true);
    r->cursorShape = static_cast<BYTE>(s.GetCursorShape());
}

void LoadFace(SettingEditRecord* r, const CSystemInf& s)
{
    // Unpacks the low three bits, one per box: flags of 5 give 1, 0, 1.
    for (UINT bit = 0; bit < SETTING_FACE_DISPLAY_COUNT; ++bit)
        r->faceDisplay[bit] = (s.GetFaceDisplayFlags() >> bit) & 1;
    r->faceEffect = s.GetFaceEffectFlags() & 1;
}

void LoadCharacters(SettingEditRecord* r, const CSystemInf& s)
{
    for (UINT n = 0; n < CAST_COUNT; ++n) {
        SettingCharacter& c = r->characters[n];
        c.colorSet = s.IsCharacterColorSet(n);
        // Masked so that the color compares and stores as plain 0xRRGGBB.
        c.color = s.GetCharacterColor(n, true) & kColorMask;
        c.voiceOn = s.IsCharacterVoiceEnabled(n);
        c.volume = static_cast<WORD>(s.GetCharacterVolume(n));
    }
}

void LoadScreen(SettingEditRecord* r, const CSystemInf& s)
{
    r->screenEffect = s.IsScreenEffectEnabled(false) & 1;
    r->imageEffect = s.IsImageEffectEnabled(false) & 1;
    // The same bit number is used in StoreScreen; both must change together.
    r->effectAnimation = s.IsAnimationEnabled(kEffectAnimationBit, true);
    r->interfaceAnimation = s.IsInterfaceAnimationEnabled();
}

void LoadSimulation(SettingEditRecord* r, const CSystemInf& s)
{
    r->mouseSnap = s.IsMouseSnapEnabled();
    r->unitSnapDisabled = s.IsUnitSnapDisabled();
    r->unitPointDisabled = s.IsUnitPointDisabled();
    r->autoScroll = s.IsAutoScrollEnabled();
    r->compassShown = s.IsCompassShown();
    r->compassOnlyWhenRotated = s.IsCompassOnlyWhenRotated();
    r->fastEnemyWait = s.IsFastEnemyWait();
}

void StoreSound(const SettingEditRecord& r, CSystemInf* s)
{
    for (UINT type = 0; type < SETTING_VOLUME_COUNT; ++type)
        s->SetVolume(type, r.volumes[type]);
    s->SetBgmEnabled(r.play[0]);
    s->SetSeEnabled(r.play[1]);
    s->SetVoiceEnabled(r.play[2]);
    s->SetSystemSeEnabled(r.play[3]);
    s->SetBgmFadeOnVoice(r.bgmFadeOnVoice);
    s->SetVoiceWaitsForFade(r.voiceHeldUntilFadeEnds);
    s->SetBgmFadeTime(r.bgmFadeTime);
    s->SetBleepEnabled(r.beepOnSomeVoices);
    s->SetGalleryVoiceAutoPlay(r.cgVoiceAutoPlay);
    s->SetVoiceKeptOnPageAdvance(!r.stopVoiceOnPageAdvance);
}

void StoreText(const SettingEditRecord& r, CSystemInf* s)
{
    s->SetWindowOpacity(static_cast<UINT>(r.windowOpacity));
    s->SetTextSpeed(static_cast<DWORD>(r.textSpeed));
    s->SetPageWait(static_cast<DWORD>(r.pageWait));
    s->SetPageWaitPerChar(static_cast<DWORD>(r.pageWaitPerChar));
    // On is written as one fixed value and off as 0, whatever nonzero level was set before.
    s->SetAntialiasSwitch(r.antialias ? kAntialiasOn : 0);
    s->SetTextDecorationEnabled(r.textDecoration);
    s->SetCharacterTextColorEnabled(r.characterTextColor);
    s->SetSimpleTextOnFastForward(r.simpleTextOnFastForward);
    s->SetSkipCancelledByChoice(r.skipCancelledByChoice);
    s->SetAutoCancelledByChoice(r.autoCancelledByChoice);
    s->SetSkipCancelledByClick(r.skipCancelledByClick);
    s->SetAutoCancelledByClick(r.autoCancelledByClick);
    s->SetSkipUnreadEnabled(r.skipUnread);
}

void StoreMisc(const SettingEditRecord& r, CSystemInf* s)
{
    s->SetMenuPosition(r.menuPosition);
    s->SetBootDialogEnabled(r.bootDialog);
    s->SetVoiceFolderChoice(r.voiceFolderChoice);
    s->SetMiscChoice(r.storyChoiceMode);
    s->SetSavePreviewEnabled(r.savePreview);
    s->SetSaveCommentEnabled(r.saveComment);
    s->SetMenuShortcutKeysShown(r.shortcutKeysShown);
    s->SetAutoSelectDefault(r.autoSelectDefault);
    s->SetPauseWhenInactive(r.pauseWhenInactive);
    s->SetMemorySaving(r.memorySaving);
    s->SetGamePadEnabled(r.gamePad);
}

void StoreMouse(const SettingEditRecord& r, CSystemInf* s)
{
    // Mirrors the page value back. The page range of 1..10 keeps the result within 10..1; a record
    // value above 11 would go negative and wrap in the cast to UINT.
    s->SetWheelSensitivity(static_cast<UINT>(kWheelFlip - r.wheelSensitivity));
    s->SetWheelOpensHistory(r.wheelOpensHistory);
    s->SetWheelClosesHistory(r.wheelClosesHistory);
    s->SetWheelAdvancesText(r.wheelAdvancesText);
    s->SetCursorAutoHide(r.cursorAutoHide);
    s->SetCursorHideDelay(r.cursorHideDelay);
    s->SetCursorShape(r.cursorShape);
}

void StoreFace(const SettingEditRecord& r, CSystemInf* s)
{
    // Starts from the stored flags so that bits above the three boxes survive. With flags 0x13 and
    // boxes 0, 1, 0, bit 0 is cleared and bit 1 kept, giving 0x12. The cast is needed because the
    // bit operations widen the byte.
    BYTE flags = s->GetFaceDisplayFlags();
    for (UINT bit = 0; bit < SETTING_FACE_DISPLAY_COUNT; ++bit)
        flags = static_cast<BYTE>(r.faceDisplay[bit] ? flags | (1u << bit) : flags & ~(1u << bit));
    s->SetFaceDisplayFlags(flags);
    s->SetFaceEffectFlags(1, r.faceEffect);
}

void StoreCharacters(const SettingEditRecord& r, CSystemInf* s)
{
    for (UINT n = 0; n < CAST_COUNT; ++n) {
        const SettingCharacter& c = r.characters[n];
        s->SetCharacterColorOwn(n, c.colorSet);
        s->SetCharacterColor(n, c.color);
        s->SetCharacterVoiceEnabled(n, c.voiceOn);
        s->SetCharacterVolume(n, c.volume);
    }
}

void StoreScreen(const SettingEditRecord& r, CSystemInf* s)
{
    s->SetScreenEffectEnabled(r.screenEffect);
    s->SetImageEffectEnabled(r.imageEffect);
    s->SetAnimationEnabled(kEffectAnimationBit, r.effectAnimation);
    s->SetInterfaceAnimation(r.interfaceAnimation);
}

void StoreSimulation(const SettingEditRecord& r, CSystemInf* s)
{
    s->SetMouseSnapEnabled(r.mouseSnap);
    s->SetUnitSnapDisabled(r.unitSnapDisabled);
    s->SetUnitPointDisabled(r.unitPointDisabled);
    s->SetAutoScrollEnabled(r.autoScroll);
    s->SetCompassShown(r.compassShown);
    s->SetCompassOnlyWhenRotated(r.compassOnlyWhenRotated);
    s->SetFastEnemyWait(r.fastEnemyWait);
}

// The wave-out lines of the mixer, each with its volume when it has a control.
void SnapshotWaveOutLines(SettingMixerSnapshot* mixer)
{
    const int count = static_cast<int>(CMixerHandy::CountLines(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT));
    // Set to 0 before the first return, so that the restore and close loops find nothing to do
    // when there are no lines or no memory.
    mixer->waveOutCount = 0;
    if (count == 0)
        return;
    // The nothrow form yields null instead of throwing, which the check below relies on. The
    // volumes and kept flags start zeroed, so a line counts as not kept until its volume has been
    // read.
    mixer->waveOutVolumes.reset(new (std::nothrow) DWORD[count]());
    mixer->waveOutLines.reset(new (std::nothrow) CMixerHandy[count]);
    mixer->waveOutKept.reset(new (std::nothrow) bool[count]());
    // All three arrays or none: the loops index them side by side, so a partial allocation is
    // released as a whole. The sheet goes on without wave-out volumes to restore.
    if (!mixer->waveOutVolumes || !mixer->waveOutLines || !mixer->waveOutKept) {
        mixer->waveOutVolumes.reset();
        mixer->waveOutLines.reset();
        mixer->waveOutKept.reset();
        ReportMessage(SRC_LOC, REPORT_INFO, "Page1OnInitDialog( wave out 用にメモリを確保出来ません )\n");
        return;
    }
    // Published after the allocations have succeeded, since a positive count promises that all
    // three arrays exist.
    mixer->waveOutCount = count;
    // A line that fails to open, or has no readable volume, keeps its false flag, and
    // RestoreMixerVolumes skips it instead of writing a volume of 0.
    for (int i = 0; i < count; ++i)
        if (mixer->waveOutLines[i].Init(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 0))
            mixer->waveOutKept[i] = mixer->waveOutLines[i].GetVolume(&mixer->waveOutVolumes[i]) != FALSE;
}

}  // namespace

// Each group is tested separately, so a mask may name one page or many. Resetting the text page
// passes 1 << 2, and LoadText alone runs; fields of the other groups keep their edits. keepOpening
// matters to the sound group alone.
void LoadSettingGroups(SettingEditRecord* record, const CSystemInf& settings, DWORD groups, bool keepOpening)
{
    if (Has(groups, SETTING_GROUP_SOUND))
        LoadSound(record, settings, keepOpening);
    if (Has(groups, SETTING_GROUP_TEXT))
        LoadText(record, settings);
    if (Has(groups, SETTING_GROUP_MISC))
        LoadMisc(record, settings);
    // The chapter overwrite switch sits in the confirmation group when loading, though
    // StoreSettingGroups writes it and StoreConfirmBits does not.
    if (Has(groups, SETTING_GROUP_CONFIRM)) {
        record->confirmBits = LoadConfirmBits(settings);
        record->chapterOverwrite = settings.IsChapterAutoOverwrite();
    }
    if (Has(groups, SETTING_GROUP_MOUSE))
        LoadMouse(record, settings);
    if (Has(groups, SETTING_GROUP_FACE))
        LoadFace(record, settings);
    if (Has(groups, SETTING_GROUP_CHARACTER))
        LoadCharacters(record, settings);
    if (Has(groups, SETTING_GROUP_SCREEN))
        LoadScreen(record, settings);
    if (Has(groups, SETTING_GROUP_SIMULATION))
        LoadSimulation(record, settings);
}

// Takes no mask: the record must have been loaded with the full set of groups first, or zeroed
// fields would overwrite good settings. The caller follows it with the key assignment and
// StoreConfirmBits, which are not covered here.
void StoreSettingGroups(const SettingEditRecord& record, CSystemInf* settings)
{
    StoreSound(record, settings);
    StoreText(record, settings);
    StoreMisc(record, settings);
    settings->SetChapterAutoOverwrite(record.chapterOverwrite);
    StoreMouse(record, settings);
    StoreFace(record, settings);
    StoreCharacters(record, settings);
    StoreScreen(record, settings);
    StoreSimulation(record, settings);
}

// Bits of 0x200 switch type 9 on and type 10 off in both objects. The other types go to the edited
// settings alone.
void StoreConfirmBits(const CSettingWork& work)
{
    for (const ConfirmTypeRow& row : ConfirmTypeTable)
        if (row.control != -1)
            work.settings->SetConfirmEnabled(row.type, (work.record.confirmBits >> row.type) & 1);
    for (const UINT type : {CONFIRM_SETTINGS_OK, CONFIRM_SETTINGS_CANCEL})
        g_SystemInf.SetConfirmEnabled(type, (work.record.confirmBits >> type) & 1);
}

// Leaves the snapshot untouched when it returns early, so a fresh work keeps a count of -1 and the
// later loops do not run. Called again after a snapshot, it needs CloseMixerLines first.
void SnapshotMixerVolumes(CSettingWork* work)
{
    if (work->settingsOnly) {
        ReportMessage(SRC_LOC, REPORT_INFO, "設定のみの起動なので、ミキサは使用しません。");
        return;
    }
    if (!SoundAvailable || mixerGetNumDevs() == 0) {
        ReportMessage(SRC_LOC, REPORT_WARNING, "ミキサデバイスは存在しません( g_bWave = %d )\n", SoundAvailable);
        return;
    }
    // Opened just to learn whether the mixer answers at all, before any line is kept; it is closed
    // again once the snapshot is taken.
    CMixerHandy probe;
    if (!probe.Init(0, 0)) {
        ReportMessage(SRC_LOC, REPORT_WARNING, "ミキサから情報を取得できません\n");
        return;
    }
    SettingMixerSnapshot& mixer = work->mixer;
    // The volume is marked as kept when both the line opened and its volume could be read.
    if (mixer.speakers.Init(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, 0))
        mixer.speakersKept = mixer.speakers.GetVolume(&mixer.speakersVolume) != FALSE;
    SnapshotWaveOutLines(&mixer);
    probe.Close();
}

// Works through the lines still open from the snapshot, so it must run before CloseMixerLines,
// which drops them. With a count of -1 or 0 it does nothing.
void RestoreMixerVolumes(CSettingWork* work)
{
    SettingMixerSnapshot& mixer = work->mixer;
    for (int i = 0; i < mixer.waveOutCount; ++i)
        if (mixer.waveOutKept[i])
            mixer.waveOutLines[i].SetVolume(mixer.waveOutVolumes[i]);
}

// Lines are closed in reverse order while the array still exists, then the arrays go and the count
// drops to 0. That makes a second call find no wave-out lines, and lets a new snapshot start from
// an empty state.
void CloseMixerLines(CSettingWork* work)
{
    SettingMixerSnapshot& mixer = work->mixer;
    mixer.speakers.Close();
    mixer.speakersKept = false;
    for (int i = mixer.waveOutCount - 1; i >= 0; --i)
        mixer.waveOutLines[i].Close();
    mixer.waveOutVolumes.reset();
    mixer.waveOutLines.reset();
    mixer.waveOutKept.reset();
    mixer.waveOutCount = 0;
}
