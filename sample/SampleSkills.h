#pragma once
// The sample's skills: the god beasts' skill tables and permanent wills
// ("Info001.zpak"), the skill screen's pictures of "SG000.zpak" and the
// description pages of "SG001.zpak".

#include <string>
#include <vector>

#include "fixtures/ExclScreenArchive.h"
#include "fixtures/ZpakWriter.h"

ZpakArchive SampleSkillData();
// The effect names of god beast n's skills, in their table's order.
std::vector<std::string> SampleSkillAnimations(int godBeast);
// Contents 8, 9, 10, 19 and the ability pictures from 21 into the shared pictures.
void AddSampleSkillPictures(ExclSharedPictures& shared);
ZpakArchive SampleSkillPages();
