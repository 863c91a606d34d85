/*
 * Builds the sample installation from its source folder into temporary folders and checks the
 * result: the exact set of files, what the archives hold, how a changed source carries through,
 * and how a broken recipe fails. An empty string from BuildSampleInstallation means success and
 * other text is the failure message, so tests assert on "" before looking inside a target.
 * Archives are read back through the Zpak functions, and whole folders are compared through the
 * map that Digests makes. One test also sets the HD data folder and the difficulty, which outlive
 * it unless they are reset at its end.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "Common/AppFolders.h"
#include "Common/SaveControl/GameDifficulty.h"
#include "Game/missionresult/MissionResult.h"
#include "Lib/app/MD5.h"
#include "Lib/app/Zpak.h"
#include "Platform/Kernel/Kernel.h"
#include "sample/SampleBattle.h"
#include "sample/SampleInstallation.h"
#include "sample/SampleMissionResult.h"
#include "sample/SampleSkills.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// HOSHIZUE_SOURCE_DIR has to be a string literal, because "/sample" is joined to it by the
// compiler as a neighbouring literal.
const fs::path kSources = HOSHIZUE_SOURCE_DIR "/sample";

// Every file under the folder by its relative path, with its digest.
std::map<std::string, std::string> Digests(const fs::path& folder)
{
    // The map sorts by path, so two folders compare equal whatever order the file system lists
    // them in.
    std::map<std::string, std::string> digests;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        // The recursive walk also yields the folders themselves. They are skipped, so an empty
        // folder leaves no trace in the map.
        if (!entry.is_regular_file())
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        CMD5 md5;
        md5.Init();
        md5.Update(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
        // Paths are kept relative to the folder, since two builds in different temporary folders
        // could not have equal keys otherwise.
        digests[fs::relative(entry.path(), folder).string()] = md5.GetHexDigest();
    }
    return digests;
}

// A copy of the sample's sources that a test may change.
void CopySources(const fs::path& to)
{
    fs::create_directories(to);
    // This goes one level deep and expects plain files: copy_file throws on a subfolder, and also
    // on a file that already exists in the target.
    for (const fs::directory_entry& entry : fs::directory_iterator(kSources))
        fs::copy_file(entry.path(), to / entry.path().filename());
}

void Append(const fs::path& path, const std::string& text)
{
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the next build reads it.
    std::ofstream(path, std::ios::app) << text;
}

// Equal maps mean equal names and equal contents, so a time stamp or an unstable order written
// into any file would fail the comparison.
TEST(SampleInstallationTest, TwoBuildsWriteTheSameFilesAndNothingElse)
{
    TempFolder first;
    TempFolder second;
    ASSERT_EQ(BuildSampleInstallation(kSources, first.Path()), "");
    ASSERT_EQ(BuildSampleInstallation(kSources, second.Path()), "");
    const std::map<std::string, std::string> digests = Digests(first.Path());
    EXPECT_EQ(digests, Digests(second.Path()));

    // The names come out in the map's byte order, capitals before small letters: HD/WED.arc stands
    // before HD/bf.arc. A new output file must be entered in the expected text at its sorted
    // place, with the space that follows each name.
    std::string names;
    for (const auto& [name, digest] : digests)
        names += name + " ";
    EXPECT_EQ(names,
              "HD/BM0000.bin HD/CDFiles.arc HD/EG/EsoGraph.zpak HD/Info000.zpak HD/Info001.zpak HD/Info010.zpak HD/Info020.zpak "
              "HD/MRBin.arc HD/SEso/DamageEf.eso HD/SG000.zpak HD/SG001.zpak HD/SIt.4ag HD/SSE.arc HD/WED.arc HD/bf.arc "
              "HD/bg0000.4ag HD/bu0000.4ag HD/bw.bin HD/cur/cur.def HD/cur/cur01.ani HD/cur/cur02.ani "
              "HD/cur/cur03.ani HD/eudc1.bin HD/eudc2.bin HD/eudd.def HD/gd.arc HD/info.arc HD/k0000.bin "
              "HD/mmai.arc HD/silent.bin HD/skin.def HD/type000.bin HD/wnd.arc ");
}

TEST(SampleInstallationTest, TheWindowArchiveHoldsThePicturesOfEveryScreenTheSampleReaches)
{
    TempFolder target;
    ASSERT_EQ(BuildSampleInstallation(kSources, target.Path()), "");
    const std::string archive = target.Game("HD/wnd.arc");
    // The message window, the dialogs, the adventure menu, the choices, the tray, the back log, the
    // save/load screen and the configuration screen.
    for (const char* name : {"Window.4ag", "dialog.4ag", "MenuBase.png", "MenuItemAdv.png", "Dest.4ag",
                             "SystemTray.4ag", "Log.4ag", "Save.4ag", "Load.4ag", "Config.4ag"})
        EXPECT_EQ(ZpakContains(archive.c_str(), name), ZPAK_OK) << name;
}

TEST(SampleInstallationTest, TheMapArchivesHoldTheEffectPictureSetsThePlaceMarkersAndTheNameSets)
{
    TempFolder target;
    ASSERT_EQ(BuildSampleInstallation(kSources, target.Path()), "");
    const std::string archive = target.Game("HD/WED.arc");
    for (const char* name : {"MoveEF0000.4ag", "ArtifactEF0000.4ag", "placePoint.wed", "placePoint0000.4ag",
                             "sample01.wed", "sample010000.4ag", "Artifact.wed", "Artifact0000.4ag"})
        EXPECT_EQ(ZpakContains(archive.c_str(), name), ZPAK_OK) << name;
    EXPECT_EQ(ZpakContains(target.Game("HD/mmai.arc").c_str(), "mmai.bin"), ZPAK_OK);
    for (const char* name : {"PlaceName.4ag", "OccupationName.4ag", "training.4ag", "PartyInfo.4ag",
                             "PartyInfoFace.4ag", "CharaName18.4ag", "Construction.4ag", "BuildingPreview.4ag",
                             "BuildingNameB.4ag", "BuildingExpl.4ag"})
        EXPECT_EQ(ZpakContains(target.Game("HD/gd.arc").c_str(), name), ZPAK_OK) << name;
    EXPECT_EQ(ZpakContains(target.Game("HD/info.arc").c_str(), "Training01.bin"), ZPAK_OK);
}

TEST(SampleInstallationTest, TheScreensArchiveHoldsTheSharedPicturesAndEachCharactersOwn)
{
    TempFolder target;
    ASSERT_EQ(BuildSampleInstallation(kSources, target.Path()), "");
    const std::string archive = target.Game("HD/SG000.zpak");
    // Two keys by four formats make eight names; mira gives stnmira.png, mira.png, miralow.png and
    // fcmira.png.
    for (const char* key : {"mira", "sora"})
        for (const char* format : {"stn%s.png", "%s.png", "%slow.png", "fc%s.png"}) {
            char name[32];
            std::snprintf(name, sizeof name, format, key);
            EXPECT_EQ(ZpakContains(archive.c_str(), name), ZPAK_OK) << name;
        }
    // These names carry just the first three letters of the key, so they do not fit the formats
    // above.
    for (const char* name : {"gmir.png", "gmirlow.png", "gsor.png", "gsorlow.png"})
        EXPECT_EQ(ZpakContains(archive.c_str(), name), ZPAK_OK) << name;
    // The shared pictures by number, up to the energy-jump window: drawn, not the filler of unused numbers.
    const auto info = [&](const DWORD n) {
        // The record starts zeroed and the handle invalid, so neither holds stray data if the open
        // fails. The check is an EXPECT because a fatal assertion cannot stand in a lambda that
        // returns a value. The handle is closed here, as only the record is needed afterwards.
        HANDLE file = INVALID_HANDLE_VALUE;
        ZpakContentInfo content{};
        EXPECT_EQ(ZpakOpenByNumber(&file, archive.c_str(), n, nullptr, &content), ZPAK_OK) << n;
        CloseHandle(file);
        return content;
    };
    EXPECT_EQ(info(16).number, 16u);
    EXPECT_EQ(info(20).number, 20u);
    // Size tells a drawn picture from the filler: number 3 is unused, so picture 20 has to be
    // larger than it.
    EXPECT_GT(info(20).size, info(3).size) << "content 3 is the filler";
}

TEST(SampleInstallationTest, TheMissionResultArchiveRatesTheSampleMissionOnEachDifficulty)
{
    TempFolder target;
    ASSERT_EQ(BuildSampleInstallation(kSources, target.Path()), "");
    const std::string archive = target.Game("HD/MRBin.arc");
    for (const char* name : {"MRBin_N.bin", "MRBin_H.bin", "MRBin_SH.bin", "missionResult0000.4ag"})
        EXPECT_EQ(ZpakContains(archive.c_str(), name), ZPAK_OK) << name;
    EXPECT_EQ(SampleMissionResultPictures().size(), 41u);
    // GetRunk takes no path, so the HD data folder is pointed at the fresh build before it is
    // called.
    SetAppFolder(AppFolder::HdData, target.Game("HD/").c_str());
    // 62 IT steps, the mission with a building and a training: the first rank but on the hardest difficulty.
    const int ranks[] = {0, 0, 1};
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
        SetGameDifficulty(difficulty);
        // Starting from -1 keeps a call that leaves the rank unset from passing as rank 0.
        int rank = -1;
        int reward = 0;
        EXPECT_EQ(CWork_MissionResult::GetRunk(&rank, &reward, SAMPLE_MISSION, 62), S_OK);
        EXPECT_EQ(rank, ranks[difficulty]) << difficulty;
    }
    // The checks in the loop are EXPECTs, so a failed one still reaches these resets and later
    // tests in the process do not inherit this folder or the hardest difficulty.
    SetGameDifficulty(0);
    SetAppFolder(AppFolder::HdData, "");
}

TEST(SampleInstallationTest, TheProfileAndGodBeastPicturesOfTheCharacters)
{
    TempFolder target;
    ASSERT_EQ(BuildSampleInstallation(kSources, target.Path()), "");
    const std::string screens = target.Game("HD/SG000.zpak");
    for (const char* name : {"profmira.png", "profsora.png", "pwmir.png", "gbNamemir.png", "pwsor.png",
                             "gbNamesor.png"})
        EXPECT_EQ(ZpakContains(screens.c_str(), name), ZPAK_OK) << name;
    // Mira: profile 1 of two pages, a god beast of two; sora: profile 2 of one page, no god-beast pages.
    const std::string pages = target.Game("HD/SG001.zpak");
    // Profile pages are named by profile number and page, so pr-001-002.png is page 2 of profile
    // 1. God-beast pages use the three-letter key and the page.
    for (const char* name : {"pr-001-001.png", "pr-001-002.png", "pr-002-001.png", "gbpr-mir-001.png",
                             "gbpr-mir-002.png"})
        EXPECT_EQ(ZpakContains(pages.c_str(), name), ZPAK_OK) << name;
    // Any result but ZPAK_OK passes here, even that of an unreadable archive; the loop above has
    // already shown that this archive can be read.
    EXPECT_NE(ZpakContains(pages.c_str(), "gbpr-sor-001.png"), ZPAK_OK);
}

TEST(SampleInstallationTest, TheBattleArchivesHoldEveryFightersMotionsWordsAndNamePicture)
{
    TempFolder target;
    ASSERT_EQ(BuildSampleInstallation(kSources, target.Path()), "");
    const std::string controls = target.Game("HD/Info020.zpak");
    const std::string effects = target.Game("HD/Info010.zpak");
    const std::string pictures = target.Game("HD/EG/EsoGraph.zpak");
    const std::string words = target.Game("HD/bw.bin");
    EXPECT_EQ(ZpakContains(controls.c_str(), "001_攻撃1.cd"), ZPAK_OK);
    for (const std::string& code : SampleBattleCodes()) {
        SCOPED_TRACE(code);
        // Players 1 and 3 and every enemy use their god beast's skills by these effect names.
        const int godBeast = code == "mira" || code == "rin" ? 1 : 2;
        // Four motions are common to all fighters, and the skills of the fighter's god beast are
        // added to them. The control file is then named code, underscore, motion, as in
        // mira_待機.CD.
        std::vector<std::string> motions = {"待機", "ダメージ", "死亡", "セットアップ"};
        for (const std::string& skill : SampleSkillAnimations(godBeast))
            motions.push_back(skill);
        for (const std::string& motion : motions)
            EXPECT_EQ(ZpakContains(controls.c_str(), (code + "_" + motion + ".CD").c_str()), ZPAK_OK) << motion;
        // Each effect is a picture object named like its effect file, the picture in the effect pictures.
        for (const std::string& picture : {code, code + "_hit", code + "_hurt"}) {
            // For mira this asks for mira.eso, mira_hit.eso and mira_hurt.eso here, and for the
            // .png of the same names in the other archive.
            EXPECT_EQ(ZpakContains(effects.c_str(), (picture + ".eso").c_str()), ZPAK_OK) << picture;
            EXPECT_EQ(ZpakContains(pictures.c_str(), (picture + ".png").c_str()), ZPAK_OK) << picture;
        }
        // The fall shows the struck picture at the role slot's place.
        EXPECT_EQ(ZpakContains(effects.c_str(), (code + "_down.eso").c_str()), ZPAK_OK);
        // The words are filed by code with a bw prefix: bwmira.cd for mira.
        EXPECT_EQ(ZpakContains(words.c_str(), ("bw" + code + ".cd").c_str()), ZPAK_OK);
    }
    EXPECT_EQ(ZpakContains(target.Game("HD/bf.arc").c_str(), "草原.wed"), ZPAK_OK);
    EXPECT_EQ(ZpakContains(target.Game("HD/bf.arc").c_str(), "草原0000.4ag"), ZPAK_OK);
    EXPECT_EQ(ZpakContains(target.Game("HD/type000.bin").c_str(), "rcai.bin"), ZPAK_OK);
    for (const char* name : {"BattleCockpit.4ag", "BattleName.4ag", "BattleFace.4ag"})
        EXPECT_EQ(ZpakContains(target.Game("HD/gd.arc").c_str(), name), ZPAK_OK) << name;
    for (const char* name : {"CharaInfo.bin", "Growthrin.bin", "EMCharaInfoE01.bin", "mp001.bin"})
        EXPECT_EQ(ZpakContains(target.Game("HD/Info000.zpak").c_str(), name), ZPAK_OK) << name;
}

TEST(SampleInstallationTest, AChangedSourceRewritesTheInstallation)
{
    TempFolder sources;
    TempFolder target;
    CopySources(sources.Path());
    ASSERT_EQ(BuildSampleInstallation(sources.Path(), target.Path()), "");
    // Taken before the source changes, as the second build writes over the same target.
    const std::string before = Digests(target.Path())["HD/skin.def"];
    Append(sources.Path() / "skin.def", "# changed\n");
    ASSERT_EQ(BuildSampleInstallation(sources.Path(), target.Path()), "");
    const std::vector<BYTE> skin = target.ReadBytes("HD/skin.def");
    EXPECT_NE(Digests(target.Path())["HD/skin.def"], before);
    // "# changed\n" is ten characters long, so the last ten bytes of the installed file must be
    // exactly the appended line.
    EXPECT_EQ(std::string(skin.end() - 10, skin.end()), "# changed\n");
}

TEST(SampleInstallationTest, AnIncompleteRecipeNamesItsFileAndKeepsThePreviousInstallation)
{
    // The additions break one rule each: a font that is not among the sources, a variable line
    // with a value but no name, and a character of four UTF-8 bytes that has no place in code page
    // 932.
    const struct {
        const char* source;
        const char* addition;  // null: the source is removed
        const char* message;
    } cases[] = {
        {"skin.def", nullptr, "HD/skin.def: the source file"},
        {"main.txt", nullptr, "HD/CDFiles.arc: the source file"},
        {"eudd.def", "{md5 eudc3.bin}", "HD/eudd.def: no font file for {md5 eudc3.bin}"},
        {"variables.txt", "5\n", "HD/CDFiles.arc: variables.txt: a variable without a name"},
        {"main.txt", "; \xF0\x9F\x98\x80\n", "code page 932 cannot hold"},
    };
    // Every case has its own pair of folders, so one broken source cannot spoil the next. A good
    // build comes first, because the failing one must have something to leave untouched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        TempFolder sources;
        TempFolder target;
        CopySources(sources.Path());
        ASSERT_EQ(BuildSampleInstallation(sources.Path(), target.Path()), "");
        const std::map<std::string, std::string> previous = Digests(target.Path());
        if (c.addition)
            Append(sources.Path() / c.source, c.addition);
        else
            fs::remove(sources.Path() / c.source);
        const std::string failure = BuildSampleInstallation(sources.Path(), target.Path());
        // The message is searched for, not compared whole, since the table gives just the part
        // that identifies the fault.
        EXPECT_NE(failure.find(c.message), std::string::npos) << failure;
        EXPECT_EQ(Digests(target.Path()), previous);
    }
}

TEST(SampleInstallationTest, TheBuilderExitsNonZeroWithTheMessage)
{
    TempFolder target;
    // The quotes keep a path with spaces in one argument, and 2>&1 brings error output into the
    // pipe, which would otherwise carry standard output alone.
    const std::string command = std::string(SAMPLE_BUILDER_PATH) + " '" + target.Host("none") + "' '" +
                                target.Path().string() + "' 2>&1";
    FILE* const pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    // The pipe is read to its end before pclose, so the builder is not cut off while still
    // writing.
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    const int status = pclose(pipe);
    // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is asked first; a builder
    // ended by a signal fails the check.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(output.find("HD/CDFiles.arc: the source file"), std::string::npos) << output;
    // A failed first build must not leave even the HD folder behind.
    EXPECT_FALSE(fs::exists(target.Path() / "HD"));
}

}  // namespace
