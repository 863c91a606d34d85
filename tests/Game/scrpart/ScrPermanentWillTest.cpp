/*
 * Runs the permanent will screen frame by frame with injected keys and checks where focus,
 * pictures and windows end up. Prepare must come before the screen is opened, since it makes the
 * characters, writes the picture archives the screen loads from and sets the request's kind.
 * OpenWill then holds Ctrl to hurry through the opening and hands over in the Input state with no
 * sound pending. From there a test presses keys and reads the screen's work object, the shared
 * request and the last requested sound.
 */
#include "Game/scrpart/ScrPermanentWill.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/SkillScreenTest.h"

namespace {

// Each picture is one flat colour, so counting pixels near that colour tells whether it was drawn.
constexpr DWORD kBeastColour = 0xFF70A030;
constexpr DWORD kNameColour = 0xFFA03070;

class ScrPermanentWillTest : public SkillShowTest {
protected:
    void SetUp() override
    {
        SkillShowTest::SetUp();
        BuildInfo000({{"PermanentWill.bin",
                       TableOf<PermanentWillRow>({{1, "Dawn"}, {2, "Dusk"}, {3, "Noon"}}).Content()}})
            .main.Write(data.Host("Info000.zpak"));
        // The table is read from Info000.zpak, so the archive has to be written first.
        ASSERT_EQ(LoadPermanentWillTable(), S_OK);
    }
    // Gives null while this screen is not the running one, which is why StepUntil tests it before
    // every use.
    CScrPermanentWillWork* Will() { return Screen<CScrPermanentWillWork>(); }
    // Characters with the keys; a page count above 0 gives god beast 1 with those profile pages and the wills.
    void Prepare(const std::vector<std::string>& keys, const std::vector<int>& pages, const std::vector<int>& wills)
    {
        MakeCharacters(static_cast<int>(keys.size()));
        std::vector<ExclNamedPicture> named;
        std::vector<ZpakContent> profile;
        // Pictures are named by the first three characters of a key, so "abc1" and "abc2" share
        // one set. This set remembers which prefixes already have theirs and keeps the same name
        // from entering an archive twice.
        std::set<std::string> pictured;
        for (size_t n = 0; n < keys.size(); ++n) {
            CSLGCharacter& c = characters[n];
            c.SetSubName(keys[n].c_str());
            const std::string key3 = keys[n].substr(0, 3);
            const bool first = pictured.insert(key3).second;
            if (first) {
                named.push_back({"pw" + key3 + ".png", FlatPicture(150, 200, kBeastColour).Png()});
                named.push_back({"gbName" + key3 + ".png", FlatPicture(100, 30, kNameColour).Png()});
            }
            // Without pages the character keeps the god beast MakeCharacters gave it, which is
            // what the refusal test relies on.
            if (pages[n] <= 0)
                continue;
            c.godBeast.id = 1;
            c.godBeast.values[0] = static_cast<DWORD>(pages[n]);
            for (size_t w = 0; w < wills.size(); ++w)
                c.godBeast.learnedWills[w] = wills[w];
            // Only the first character with a prefix adds page pictures, so its page count decides
            // how many exist for all who share it. Key "k0" with 2 pages gives gbpr-k0-001.png and
            // gbpr-k0-002.png.
            for (int page = 1; first && page <= pages[n]; ++page) {
                char name[32];
                std::snprintf(name, sizeof name, "gbpr-%s-%03d.png", key3.c_str(), page);
                profile.push_back({name, FlatPicture(200, 100, skill_test::kPageColours[page - 1]).Png()});
            }
        }
        WriteArchive(named);
        BuildZpak(profile).main.Write(data.Host("SG001.zpak"));
        request.kind = EXCL_SCREEN_PERMANENT_WILL;
    }
    // Takes no step if the state is already reached. The result is tested again after the loop
    // because the loop also ends at the limit.
    bool StepUntil(CScrPermanentWillWork::StateFunction state, int limit = 200)
    {
        for (int i = 0; i < limit && !(Will() && Will()->stateFunction == state); ++i)
            Step();
        return Will() && Will()->stateFunction == state;
    }
    void OpenWill()
    {
        ASSERT_EQ(Open(), S_OK);
        InjectKey(window.handle, VK_CONTROL, true);
        ASSERT_TRUE(StepUntil(&CScrPermanentWillWork::Input));
        InjectKey(window.handle, VK_CONTROL, false);
        // One frame with Ctrl released, so that fast forward no longer acts on the test's own key
        // presses.
        Step();
        // With -1 stored here, any other value seen later comes from the test's own input.
        SystemSoundRequest = -1;
    }
};

TEST_F(ScrPermanentWillTest, FastForwardEndsTheRevealsAndSlidesInTheFirstFrame)
{
    Prepare({"k0"}, {2}, {1});
    ASSERT_EQ(Open(), S_OK);
    ASSERT_TRUE(StepUntil(&CScrPermanentWillWork::Opening));
    InjectKey(window.handle, VK_CONTROL, true);
    // Exactly one frame runs with Ctrl down, so all the end values below must be reached in that
    // frame.
    Step();
    InjectKey(window.handle, VK_CONTROL, false);
    CScrPermanentWillWork& will = *Will();
    EXPECT_EQ(will.stateFunction, &CScrPermanentWillWork::Input);
    // The test pictures are 150 by 200 for the god beast and 100 by 30 for the name. A bottom of
    // 200 and a span from 0 to 100 therefore mean that both are fully revealed.
    EXPECT_EQ(will.beast.SrcRect().bottom, 200.0f);
    EXPECT_EQ(will.name.SrcRect().left, 0.0f);
    EXPECT_EQ(will.name.SrcRect().right, 100.0f);
    EXPECT_EQ(will.prof.param.x, 539);
    EXPECT_EQ(will.skill.param.x, 21);
    EXPECT_EQ(will.list.param.x, 536);
    EXPECT_EQ(will.beast.param.x, 82) << "god beast 1's row";
    const screen_test::Picture shown = Step();
    EXPECT_GT(skill_test::CountNear(shown, screen_test::Box{90, 100, 120, 130}, kBeastColour), 0);
}

TEST_F(ScrPermanentWillTest, OneProfilePageGivesNoButtonsAndUpWithoutEntriesStaysOnTheIcons)
{
    Prepare({"k0"}, {1}, {});
    OpenWill();
    EXPECT_FALSE(Will()->prof.controls.HasPages());
    Press(VK_UP);
    EXPECT_EQ(Will()->group, CScrPermanentWillWork::GROUP_ICONS);
}

TEST_F(ScrPermanentWillTest, AnEntryWhoseWillGrantsNothingEmptiesTheSkillWindow)
{
    SkillRow granted;
    granted.globalId = 7;
    granted.localId = 1;
    granted.name = "Granted";
    granted.type = 1;
    granted.timing = 2;
    // Will 1 grants skill 1 and will 2 grants none.
    SetSkillTable(1, {granted}, {{0, 1}, {0, 0}});
    Prepare({"k0"}, {1}, {1, 2});
    OpenWill();
    CScrPermanentWillWork& will = *Will();
    // Up from the icons enters the list at its lower end, which is index 1 with two wills. The
    // next Up reaches the first entry.
    Press(VK_UP);
    ASSERT_EQ(will.group, CScrPermanentWillWork::GROUP_LIST);
    EXPECT_EQ(will.current, 1) << "the last shown entry";
    Press(VK_UP);
    Press(VK_RETURN);
    Steps(2);
    ASSERT_NE(will.skill.skill, nullptr);
    EXPECT_STREQ(will.skill.skill->name, "Granted");
    EXPECT_EQ(will.skill.committed, will.skill.skill);
    Press(VK_DOWN);
    Press(VK_RETURN);
    Steps(2);
    EXPECT_EQ(will.list.cursor, 1);
    EXPECT_EQ(will.skill.skill, nullptr) << "frame and title only";
}

TEST_F(ScrPermanentWillTest, LeavingToTheSkillScreenFadesTheSheetInDimmed)
{
    Prepare({"k0"}, {1}, {});
    OpenWill();
    Press(VK_DOWN);
    Press(VK_RIGHT);
    // The focused tab's index is compared with a screen kind, so tabs and kinds share their
    // numbering.
    ASSERT_EQ(Will()->current, EXCL_SCREEN_SKILL);
    Press(VK_RETURN);
    Step();
    EXPECT_EQ(Will()->stateFunction, &CScrPermanentWillWork::Fade);
    EXPECT_EQ(request.kind, EXCL_SCREEN_SKILL);
    EXPECT_EQ(request.status, EXCL_STATUS_REQUESTED);
    // The dimmed mode may sit in any of these three fields in this frame, and one of them is
    // enough.
    EXPECT_TRUE(Sheet()->transitionMode == EXCL_TRANSITION_SHOW_DIMMED ||
                Pictures()->mode == EXCL_TRANSITION_SHOW_DIMMED ||
                Pictures()->transitionMode == EXCL_TRANSITION_SHOW_DIMMED);
}

TEST_F(ScrPermanentWillTest, CharactersSharingAKeyKeepTheGodBeastPicturesLoaded)
{
    Prepare({"abc1", "abc2"}, {1, 1}, {});
    OpenWill();
    CScrPermanentWillWork& will = *Will();
    // The entry pointers are kept to compare identity later: the same address after the switch
    // means the picture stayed loaded, while an equal name alone could also be a new load.
    const TsuLoadEntry* const beast = will.loader.FindEntryByName("SG000.zpak", "pwabc.png");
    const TsuLoadEntry* const page = will.prof.loader.FindEntryByName("SG001.zpak", "gbpr-abc-001.png");
    ASSERT_NE(beast, nullptr);
    ASSERT_NE(page, nullptr);
    const size_t entries = will.loader.Entries().size();
    Press(VK_RIGHT);
    SystemSoundRequest = -1;
    Press(VK_RETURN);
    // Sound 1 goes with an accepted choice, sound 2 with a refused one as in the next test.
    EXPECT_EQ(SystemSoundRequest, 1);
    EXPECT_EQ(request.current, 1);
    ASSERT_TRUE(StepUntil(&CScrPermanentWillWork::Input));
    Step();
    EXPECT_FALSE(will.characterChanged);
    EXPECT_EQ(will.loader.FindEntryByName("SG000.zpak", "pwabc.png"), beast) << "not queued again";
    EXPECT_EQ(will.prof.loader.FindEntryByName("SG001.zpak", "gbpr-abc-001.png"), page);
    EXPECT_EQ(will.loader.Entries().size(), entries);
    EXPECT_NE(will.beast.Texture(), nullptr);
    EXPECT_NE(will.prof.pages.pages[0].Texture(), nullptr);
}

TEST_F(ScrPermanentWillTest, ACharacterWithoutGodBeastPagesIsRefused)
{
    // The second character has no pages, so choosing its icon must leave the current character at
    // 0.
    Prepare({"k0", "k1"}, {1, 0}, {});
    OpenWill();
    Press(VK_RIGHT);
    SystemSoundRequest = -1;
    Press(VK_RETURN);
    EXPECT_EQ(SystemSoundRequest, 2);
    EXPECT_EQ(request.current, 0);
    EXPECT_FALSE(Will()->characterChanged);
}

}  // namespace
