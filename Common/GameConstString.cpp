/*
 * Builds the product's string table at compile time and answers lookups by row number. MakeTable
 * first fills the whole table with empty texts and then sets the rows in use, so gaps in the row
 * numbers never leave a null pointer. GetGameConstString gives the same empty answer beyond the
 * table.
 */
#include "Common/GameConstString.h"

#include <array>

namespace {

constexpr std::array<const char*, GCS_ROW_COUNT> MakeTable()
{
    std::array<const char*, GCS_ROW_COUNT> rows{};
    rows.fill("");
    rows[GCS_INSTANCE_KEY] = "VelkCorp|HoshizueTrial|{3A7C0E21-6B4D-4F18-9E25-7D0B1C94A6F3}";
    rows[GCS_GAME_TITLE] = "ほしのつえ（体験版）";
    rows[GCS_PROGRAM_NAME] = "Hoshizue trial";
    // Rows with percent marks are printf formats, so a caller's arguments must match them in order
    // and type: here a string, then an integer padded to four digits, so 7 gives bg0007.4ag.
    rows[GCS_BACKGROUND_SET] = "%sbg%04d.4ag";
    rows[GCS_BUSTUP_SET] = "%sbu%04d.4ag";
    rows[GCS_SCENARIO_ARCHIVE] = "CDFiles.arc";
    rows[GCS_SCENARIO_FILE] = "%s.cd3";
    rows[GCS_SCENARIO_COMPANION] = "%s.db3";
    rows[GCS_VARIABLE_DEFINITIONS] = "ほしづえ.vr3";
    rows[GCS_EUDC_DEFINITION] = "%seudd";
    rows[GCS_SOUND_LIST] = "%sBM0000.bin";
    rows[GCS_NUMBERED_SOUND_LIST] = "%sK%04d.bin";
    rows[GCS_SYSTEM_SOUND_LIST] = "%sk0000.bin";
    rows[GCS_VOICE_FOLDER] = "%sBV%04d";
    rows[GCS_SILENT_SOUND] = "%ssilent.bin";
    rows[GCS_SAVE_FOLDER] = "SaveData\\";
    rows[GCS_SETTINGS_FILE] = "HoshizueTrialSys.bin";
    rows[GCS_GLOBAL_SAVE_FILE] = "HoshizueTrial000.bin";
    rows[GCS_SLOT_SAVE_FILE] = "HoshizueTrial%03u.bin";
    rows[GCS_DEFAULT_TEXT_1] = "--";
    rows[GCS_DEFAULT_TEXT_2] = "--";
    rows[GCS_SETTINGS_WRITE_RETRY] =
        "システム設定ファイルに書き込めませんでした。\n［はい］で再度、書き込み。［いいえ］で終了。";
    rows[GCS_GLOBAL_SAVE_WRITE_RETRY] =
        "グローバルセーブファイルに書き込めませんでした。\n［はい］で再度、書き込み。［いいえ］で終了。";
    rows[GCS_SILENT_OPEN_WARNING] = "警告: 無音を開くことが出来ません。\n";
    rows[GCS_SILENT_PLAY_WARNING] = "警告: 無音を再生できません。\n";
    return rows;
}

constexpr std::array<const char*, GCS_ROW_COUNT> kRows = MakeTable();

}  // namespace

const char kProgramName[] = "HoshizueTrial";

const char* GetGameConstString(UINT row)
{
    return row < kRows.size() ? kRows[row] : "";
}
