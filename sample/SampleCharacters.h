#pragma once
// The sample's characters: their rows of "CharaInfo.bin" and "GodBeast.bin",
// and "SG000.zpak" with the character screens' shared pictures and each
// character's status, full, g, low, face, profile and god-beast pictures.

#include <string>
#include <vector>

#include "fixtures/GameDataWriter.h"
#include "fixtures/ZpakWriter.h"
#include "sample/SampleCanvas.h"

// The tables of the characters and their god beasts, beside the start-up tables.
std::vector<ZpakContent> SampleCharacterTables();
ZpakArchive SampleScreenArchive();
// The status sheet's picture of the character of the key ("stn<key>.png"): a plate framed in its colour.
CSampleCanvas SampleStatusPicture(const std::string& key);
// Content 7 of "SG000.zpak": the status screen's frames, gauges, labels, tabs and page buttons.
CSampleCanvas StatusPartsPicture();
// The name of the sample's character or enemy character of that number; empty for a number it does not make.
std::string SampleCharacterName(int number);
// The characters' profile pages and their god beasts' profile pages, for "SG001.zpak".
std::vector<ZpakContent> SampleProfilePages();
