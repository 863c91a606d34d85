#pragma once
// The sample's first battle: its background scene, the characters' effects
// and the control files that name them, their battle words, the cockpit,
// name and face pictures, and the computer's role-change routine.

#include <string>
#include <vector>

#include "fixtures/ZpakWriter.h"
#include "sample/SampleCanvas.h"

// The file-name codes of the characters who fight: the player's three, then the enemy party's.
const std::vector<std::string>& SampleBattleCodes();

// The meadow's picture: a sky over a ground.
CSampleCanvas SampleMeadowPicture();
// The pictures of fighter `fighter` (an index into the codes): its name in the cockpit, its face
// in the battle message window and its figure as it strikes.
CSampleCanvas SampleBattleNamePicture(size_t fighter);
CSampleCanvas SampleBattleFacePicture(size_t fighter);
CSampleCanvas SampleBattleStrikingPicture(size_t fighter);
// "bf.arc": the meadow scene with its picture set, a sky over a ground.
ZpakArchive SampleBattleScenes();
// "Info010.zpak": each character's effects, a picture object each: standing and fallen at its role
// slot's place, struck at its anchor and striking from the field's middle, where the battle puts them.
ZpakArchive SampleBattleEffects();
// "EG/EsoGraph.zpak": the figure pictures those effects name, in each character's colour.
ZpakArchive SampleBattleEffectPictures();
// "Info020.zpak": each character's control file per motion and skill effect, and the default one.
ZpakArchive SampleBattleControls();
// "bw.bin": each character's greeting, reactions, fall and skill words.
ZpakArchive SampleBattleWords();
// "BattleCockpit.4ag", "BattleName.4ag" and "BattleFace.4ag" for "gd.arc".
std::vector<ZpakContent> SampleBattleScreenContents();
// "type000.bin" with the role-change routines of "rcai.bin".
ZpakArchive SampleRoleChangeRoutines();
// The cockpit picture, every piece at the rectangle the cockpit cuts it from.
CSampleCanvas SampleCockpitPicture();
// The colour of the cockpit's number popups, which no fighter, sky or ground carries.
DWORD SampleBattlePopupColour();
