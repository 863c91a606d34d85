#pragma once
// The skill card, rows and screens under test: skill records made in code,
// description pages in "SG001.zpak" by the character's key, and the card's
// pictures and digit sets loaded from the fixture's "SG000.zpak".

#include <deque>
#include <string>
#include <vector>

#include "Game/datachara/GodBeastInfo.h"
#include "Game/datachara/GameDataTable.h"
#include "Game/scrpart/SkillFeatures.h"
#include "Game/scrpart/SkillShow.h"
#include "Game/tsubomiutility/TsuNumberRender.h"
#include "Game/tsubomiutility/TsuTexture.h"
#include "fixtures/GameDataWriter.h"
#include "support/ExclScreenTest.h"

namespace skill_test {

constexpr DWORD kPageColours[3] = {0xFFC03030, 0xFF30C030, 0xFF3030C0};
constexpr int kPageWidth = 270;
constexpr int kPageHeight = 110;

// A skill of one page, description 12, with every value distinct.
inline CSkillInfo Skill(const char* name = "Flare")
{
    CSkillInfo skill;
    std::snprintf(skill.name, sizeof skill.name, "%s", name);
    skill.globalId = 5;
    skill.level = 3;
    skill.colour = 3;
    skill.maxUses = 9;
    skill.cost = 40;
    skill.targetLevel = 2;
    skill.materialPower = 120;
    skill.forcePower = 80;
    skill.type = 1;
    skill.ability = 1;
    skill.flags = 0x800;
    skill.timing = 2;
    skill.opponent.target = 0x1;
    skill.descriptionId = 12;
    skill.descriptionPages = 1;
    return skill;
}

// Pages 1 to count of the description in "SG001.zpak", page n in colour n - 1 (n to 3).
inline std::vector<ZpakContent> Pages(const std::string& key, int descriptionId, int count)
{
    std::vector<ZpakContent> pages;
    for (int page = 1; page <= count; ++page) {
        char name[64];
        std::snprintf(name, sizeof name, "skprof%s-%03d-%03d.png", key.substr(0, 3).c_str(), descriptionId, page);
        pages.push_back({name, FlatPicture(kPageWidth, kPageHeight, kPageColours[(page - 1) % 3]).Png()});
    }
    return pages;
}

// Pixels within the tolerance of the colour inside the box.
inline int CountNear(const screen_test::Picture& picture, const screen_test::Box& box, DWORD colour)
{
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            count += screen_test::Picture::Differs(picture.At(x, y), colour, 12) ? 0 : 1;
    return count;
}

}  // namespace skill_test

class SkillScreenTest : public ExclScreenTest {
protected:
    void TearDown() override
    {
        for (TsuTextureSlot& slot : pictures)
            TsuReleaseTextureSlot(slot);
        for (CTsuNumTexResouce& set : digits)
            set.Release();
        ExclScreenTest::TearDown();
    }
    void WritePages(const std::vector<ZpakContent>& pages)
    {
        BuildZpak(pages).main.Write(data.Host(SKILL_PAGE_ARCHIVE));
    }
    // The card and label pictures and the three digit sets, as the screens make them.
    void LoadCardPictures()
    {
        ASSERT_EQ(TsuLoadTextureSlotFromZpak(pictures[0], "SG000.zpak", 9), S_OK);
        ASSERT_EQ(TsuLoadTextureSlotFromZpak(pictures[1], "SG000.zpak", 10), S_OK);
        ASSERT_EQ(TsuLoadTextureSlotFromZpak(pictures[2], "SG000.zpak", 8), S_OK);
        constexpr UINT kSizes[3] = {16, 20, 24};
        for (UINT n = 0; n < 3; ++n) {
            ASSERT_EQ(TsuLoadTextureSlotFromZpak(pictures[3 + n], "SG000.zpak", n), S_OK);
            ASSERT_EQ(digits[n].Setup(pictures[3 + n].systemTexture.get(), kSizes[n], 2), S_OK);
        }
    }
    // One character, the screens' archive and the card's pictures.
    void PrepareCardPictures()
    {
        MakeCharacters(1);
        WriteArchive();
        LoadCardPictures();
    }
    CTexture* CardPicture() { return pictures[0].videoTexture; }
    CTexture* LabelPicture() { return pictures[1].videoTexture; }
    CTexture* BarPicture() { return pictures[2].videoTexture; }

    TsuTextureSlot pictures[6];
    CTsuNumTexResouce digits[3];
    std::deque<CSkillInfo> skills;
};

// The skill screen opened for the request's characters, with god beasts whose slots the test fills.
class SkillShowTest : public SkillScreenTest {
protected:
    void TearDown() override
    {
        SkillScreenTest::TearDown();
        for (CSkillArray& table : g_SkillArrays)
            table = CSkillArray();
        for (CSkillPermanentWillList& list : g_SkillPermanentWillLists)
            list = CSkillPermanentWillList();
    }
    CSkillShowWork* Show() { return Screen<CSkillShowWork>(); }
    // Character n's god beast (id n + 1, attribute) with the skills in its slots, by index type x 3 + slot.
    void GiveSkills(int n, const std::vector<int>& slots, int attribute = 2)
    {
        CGodBeastInfo& godBeast = characters[size_t(n)].godBeast;
        godBeast.id = static_cast<DWORD>(n + 1);
        godBeast.number = static_cast<DWORD>(attribute);
        for (const int index : slots) {
            skills.push_back(skill_test::Skill(("S" + std::to_string(index)).c_str()));
            skills.back().type = index / 3 + 1;
            godBeast.slots[index / 3][index % 3].Bind(&skills.back());
        }
    }
    // The god beast's skill table and its permanent wills' list, in "Info001.zpak".
    void SetSkillTable(DWORD id, const std::vector<SkillRow>& rows, const std::vector<SkillPermanentWillRow>& wills)
    {
        BuildZpak({{"skills.bin", TableOf(rows).Content()}, {"wills.bin", TableOf(wills).Content()}})
            .Write(data.Host("Info001.zpak"));
        ASSERT_EQ(g_SkillArrays[id - 1].LoadFromArchiveByIndex(0, 0), S_OK);
        ASSERT_EQ(g_SkillPermanentWillLists[id - 1].LoadFromArchiveByIndex(1, 0), S_OK);
    }
    // Frames until the screen takes input; with fast forward held unless said.
    void OpenSkillScreen(bool fast = true)
    {
        request.kind = EXCL_SCREEN_SKILL;
        ASSERT_EQ(Open(), S_OK);
        if (fast)
            InjectKey(window.handle, VK_CONTROL, true);
        for (int i = 0; i < 200 && !(Show() && Show()->stateFunction == &CSkillShowWork::Main); ++i)
            Step();
        if (fast)
            InjectKey(window.handle, VK_CONTROL, false);
        ASSERT_NE(Show(), nullptr);
        ASSERT_EQ(Show()->stateFunction, &CSkillShowWork::Main);
        Step();
        SystemSoundRequest = -1;
    }
    // The screen's question answered with its button, and the frames until the dialog has gone.
    void AnswerQuery(bool yes) { AnswerQueryIn(Show()->queryTask, yes); }
    // The same for the dialog in a screen's task slot.
    void AnswerQueryIn(CTaskInfo* const& slot, bool yes)
    {
        CTaskInfo* const query = slot;
        ASSERT_NE(query, nullptr);
        CTWork_QueryDialog* dialog = nullptr;
        for (int i = 0; i < 30 && !(dialog && dialog->State() == 4); ++i) {
            Step();
            dialog = ChildWork<CTWork_QueryDialog>(query);
        }
        ASSERT_NE(dialog, nullptr);
        const GsUIF::CItem* const item = dialog->GetButton(yes ? CTWork_QueryDialog::kYes : CTWork_QueryDialog::kNo).item;
        const int x = item->ScreenX() + 20;
        const int y = item->ScreenY() + 5;
        InjectMouseMove(window.handle, x, y);
        Step();
        InjectMouseButton(window.handle, VK_LBUTTON, true, x, y);
        Step();
        InjectMouseButton(window.handle, VK_LBUTTON, false, x, y);
        for (int i = 0; i < 30 && slot; ++i)
            Step();
        ASSERT_EQ(slot, nullptr);
        SetMouseInputMode(TSU_INPUT_MODE_KEYS);
    }
    // Frames until the state is reached, at most `limit`.
    bool StepUntil(CSkillShowWork::StateFunction state, int limit = 100)
    {
        for (int i = 0; i < limit && !(Show() && Show()->stateFunction == state); ++i)
            Step();
        return Show() && Show()->stateFunction == state;
    }
};
