#pragma once
// The table of the names that tie the program to its product, read by row.

#include "Platform/Win32Types.h"

enum GameConstStringRow : UINT {
    GCS_INSTANCE_KEY = 0,
    GCS_GAME_TITLE = 1,
    GCS_PROGRAM_NAME = 2,
    GCS_BACKGROUND_SET = 7,
    GCS_BUSTUP_SET = 8,
    GCS_SCENARIO_ARCHIVE = 9,
    GCS_SCENARIO_FILE = 10,
    GCS_SCENARIO_COMPANION = 11,
    GCS_VARIABLE_DEFINITIONS = 12,
    GCS_EUDC_DEFINITION = 13,
    GCS_SOUND_LIST = 14,
    GCS_NUMBERED_SOUND_LIST = 15,
    GCS_SYSTEM_SOUND_LIST = 16,
    GCS_VOICE_FOLDER = 17,
    GCS_SILENT_SOUND = 18,
    GCS_SAVE_FOLDER = 22,
    GCS_SETTINGS_FILE = 23,
    GCS_GLOBAL_SAVE_FILE = 24,
    GCS_SLOT_SAVE_FILE = 25,
    GCS_DEFAULT_TEXT_1 = 27,
    GCS_DEFAULT_TEXT_2 = 28,
    GCS_SETTINGS_WRITE_RETRY = 69,
    GCS_GLOBAL_SAVE_WRITE_RETRY = 70,
    GCS_SILENT_OPEN_WARNING = 74,
    GCS_SILENT_PLAY_WARNING = 75,
    GCS_ROW_COUNT = 76,
};

// Rows that hold nothing the program reads answer an empty text.
const char* GetGameConstString(UINT row);

// "HoshizueTrial": names the log, the save files and the save header's product id.
extern const char kProgramName[];
