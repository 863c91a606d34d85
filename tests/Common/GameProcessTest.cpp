#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Common/GameConstString.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/SystemInfFile.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Game/battlepart/BattleEffectFile.h"
#include "Game/slgpart/slgctrl/SLGSave.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Zpak.h"
#include "Lib/user/SkipText.h"
#include "fixtures/LogReader.h"
#include "fixtures/SystemSettingsFile.h"
#include "fixtures/ZpakWriter.h"
#include "sample/SampleInstallation.h"
#include "sample/SampleWaitLogo.h"
#include "support/TempFolder.h"

namespace {

// The leaks of the system libraries the game loads are not the game's.
const std::string kLeakOptions = "LSAN_OPTIONS=suppressions=" HOSHIZUE_SOURCE_DIR "/tests/support/GameLeaks.supp";

// Has to match the logged text exactly. Two tests check that it is absent, and they would pass
// unnoticed if the wording differed; the test without private fonts counts it and so guards the
// wording.
constexpr char kFontTableWarning[] = "フォントテーブルの構築に失敗しました。";

// exitCode is that of the shell that ran the program, or -1 when the pipe did not open or the
// shell did not exit normally. output joins the program's standard output and standard error.
struct GameRun {
    int exitCode;
    std::string output;
};

// The game copied into an installation folder of its own, started there headless.
class GameProcessTest : public ::testing::Test {
protected:
    void SetUp() override { Install(HOSHIZUE_GAME_PATH); }

    // The program under the game's name, with a runtime folder of its own so
    // that the single-instance lock of another run does not end this one.
    void Install(const char* program) const
    {
        // copy_file throws when the target exists, so Install can run once per folder. That is why
        // the SetUp of InstalledGameTest calls it directly instead of calling this class's SetUp
        // first.
        std::filesystem::copy_file(program, install.Host("HoshizueTrial"));
        std::filesystem::permissions(install.Host("HoshizueTrial"), std::filesystem::perms::owner_all);
        std::filesystem::create_directory(install.Host("run"));
        // The XDG convention wants a runtime folder that its owner alone can enter, which is mode
        // 0700.
        std::filesystem::permissions(install.Host("run"), std::filesystem::perms::owner_all);
    }

    // `environment`: further NAME=value words.
    GameRun Start(const std::string& arguments, const std::string& environment = "") const
    {
        // The assignments stand before the program's name, so the shell sets them for that one
        // process. Words from the environment argument come last and therefore win over the fixed
        // ones. After a failed cd the program is not started at all.
        const std::string command = "cd '" + install.Path().string() +
                                    "' && XDG_RUNTIME_DIR='" + install.Host("run") + "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                    kLeakOptions + " " + environment + " ./HoshizueTrial " + arguments + " 2>&1";
        GameRun run{-1, {}};
        FILE* const pipe = popen(command.c_str(), "r");
        if (!pipe)
            return run;
        char buffer[512];
        // Reading to the end of the output before pclose keeps the program from blocking on a full
        // pipe. A line longer than 511 characters arrives in pieces, which are joined again here.
        while (fgets(buffer, sizeof buffer, pipe))
            run.output += buffer;
        const int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    // Starts the program in the background, as a desktop does; its id.
    pid_t Launch(std::vector<std::string> environment) const
    {
        // The inherited variables go behind the caller's, so a search from the front meets the
        // test's value of a name first.
        for (char** variable = environ; *variable; ++variable)
            environment.emplace_back(*variable);
        // These point into the strings of environment, so they are collected after its last
        // emplace_back, which could have moved the strings. execve finds the end of the list by
        // the null pointer.
        std::vector<char*> pointers;
        for (std::string& variable : environment)
            pointers.push_back(variable.data());
        pointers.push_back(nullptr);
        // Built before the fork because the child must not allocate: another thread might have
        // held the heap's lock at that moment.
        const std::string folder = install.Path().string();
        char program[] = "./HoshizueTrial";
        char* const arguments[] = {program, nullptr};
        // Between fork and exec the child calls only what is safe there.
        const pid_t child = fork();
        if (child == 0) {
            if (chdir(folder.c_str()) == 0)
                execve(program, arguments, pointers.data());
            // Reached when chdir or execve fails. _exit skips the exit handlers and the stdio
            // buffers copied from the test process, which exit would run and flush a second time.
            // 127 is the shell's usual code for a command that could not be run.
            _exit(127);
        }
        return child;
    }
    // Waits, looking at the log, until a record holds the text; false after a minute.
    bool WaitForLogged(const std::string& text) const
    {
        // 1200 looks, 50 ms apart, make the minute; the time spent reading the log comes on top.
        // The end of the program is not noticed here, so after an early exit the wait still runs
        // its full length.
        for (int look = 0; look < 1200; ++look) {
            if (Logged(text))
                return true;
            usleep(50000);
        }
        return false;
    }
    // The texts logged at the error level, a line each.
    std::string LoggedErrors() const
    {
        std::string errors;
        // The level is the upper half of levelWord and 0 means error: 0x00000005 would be listed,
        // 0x00010005 would not.
        for (const LogRecord& record : ReadLogFile(install.Host("HoshizueTrial.log")).records)
            if ((record.levelWord >> 16) == 0)
                errors += record.file + ":" + std::to_string(record.line) + " " + record.text + "\n";
        return errors;
    }

    // Record 0 is a hit too, so the comparison is with 0 and not a plain truth test.
    bool Logged(const std::string& text) const { return LoggedAt(text) >= 0; }
    // Counts records, not occurrences: a text that stands twice in one record counts once.
    size_t LoggedCount(const std::string& text) const
    {
        size_t count = 0;
        for (const LogRecord& record : ReadLogFile(install.Host("HoshizueTrial.log")).records)
            count += record.text.find(text) != std::string::npos;
        return count;
    }
    // Every logged text, a line each, to show with a failure.
    std::string LogText() const
    {
        std::string text;
        for (const LogRecord& record : ReadLogFile(install.Host("HoshizueTrial.log")).records)
            text += record.file + ":" + std::to_string(record.line) + " " + record.text + "\n";
        return text;
    }
    // The number of the first record that holds the text, or -1.
    int LoggedAt(const std::string& text) const
    {
        // Later records with the same text are ignored, so an order check compares first
        // appearances.
        const std::vector<LogRecord> records = ReadLogFile(install.Host("HoshizueTrial.log")).records;
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].text.find(text) != std::string::npos)
                return static_cast<int>(i);
        return -1;
    }

    // GoogleTest makes a new fixture object for each test, so the log and the saves of one test
    // are not seen by the next.
    TempFolder install;
};

TEST_F(GameProcessTest, WithoutDataItLogsFailsOnTheScenarioArchiveAndReportsADamagedInstallation)
{
    const GameRun run = Start("");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(Logged("\"HoshizueTrial\" boot."));
    EXPECT_TRUE(Logged("app initialization start."));
    EXPECT_TRUE(Logged("ExitErrorReprot entry"));
    EXPECT_FALSE(Logged("window was created."));
    EXPECT_TRUE(std::filesystem::is_directory(install.Host("SaveData")));
    // The last digit is left open, so both 80070002, file not found, and 80070003, path not found,
    // are accepted.
    EXPECT_NE(run.output.find("[ hr8007000"), std::string::npos) << run.output;
}

TEST_F(GameProcessTest, SettingRunsOnlyTheSettingsSheetAndWritesTheSettings)
{
    const GameRun run = Start("setting");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(Logged("command line option : setting"));
    // The folder is fresh and holds no settings yet, so this run has to create them.
    EXPECT_TRUE(Logged("system setting is newly created.\n"));
    EXPECT_FALSE(Logged("app initialization start."));
    EXPECT_TRUE(std::filesystem::exists(install.Host("SaveData/HoshizueTrialSys.bin")));
}

// The game on the sample installation, whose files are made once per run.
class InstalledGameTest : public GameProcessTest {
protected:
    void SetUp() override
    {
        Install(Program());
        // Tests damage the copies written into their own folder and not this list, so it can serve
        // the following tests unchanged.
        static const std::vector<SampleFile> files = MakeSampleInstallation(HOSHIZUE_SOURCE_DIR "/sample");
        for (const SampleFile& file : files) {
            // A sample path may name subfolders, which fopen in Write would not create.
            std::filesystem::create_directories(std::filesystem::path(install.Host("HD/" + file.path)).parent_path());
            Write("HD/" + file.path, file.bytes);
        }
    }

    // SetUp copies whatever this names, so a derived fixture changes the program by overriding
    // this alone.
    virtual const char* Program() const { return CLOSING_GAME_PATH; }

    // An existing file is replaced. The assertion leaves just this function: the test is marked as
    // failed but its caller goes on.
    void Write(const std::string& name, const std::vector<BYTE>& bytes) const
    {
        FILE* const file = std::fopen(install.Host(name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
};

TEST_F(InstalledGameTest, RunsThroughTheLogoToTheTitleAndSavesBothFilesWhenClosed)
{
    const GameRun run = Start("");
    ASSERT_EQ(run.exitCode, 0) << run.output << LogText();
    EXPECT_TRUE(std::filesystem::exists(install.Host("SaveData/HoshizueTrialSys.bin")));
    EXPECT_TRUE(std::filesystem::exists(install.Host("SaveData/HoshizueTrial000.bin")));
    // The steps in their order.
    const std::vector<std::string> steps = {"\"HoshizueTrial\" boot.", "app initialization start.",
                                            "window was created.",    "main massage loop - enter",
                                            "logo part : start",        "title part : start",
                                            "worker thread stopped.",
                                            "main massage loop - leave"};
    // LoggedAt gives -1 for a missing step, which is not greater than any previous value, so a
    // missing step fails just as a misplaced one does.
    int previous = -1;
    for (const std::string& step : steps) {
        const int at = LoggedAt(step);
        EXPECT_GT(at, previous) << step;
        previous = at;
    }
    EXPECT_FALSE(Logged("ExitErrorReprot entry"));
    // Every font row registered: the four standard faces resolved to the
    // installed faces, the two private fonts without a word.
    EXPECT_FALSE(Logged(kFontTableWarning));
    EXPECT_FALSE(Logged("フォントの登録に失敗"));
    for (const char* id : {"id=0x00000000", "id=0x00000001", "id=0x00000002", "id=0x00000003"})
        EXPECT_TRUE(Logged(std::string("異なるフォントが選択されました\n") + id)) << id;
    // The skins and the system sounds loaded: the start-up job would stop the game before the logo part.
    EXPECT_FALSE(Logged("load failed : static se"));
    // The one box is the quit question of the closing.
    EXPECT_EQ(run.output.find("message box:"), run.output.rfind("message box:")) << run.output;
    EXPECT_NE(run.output.find("message box: " + std::string(GetGameConstString(GCS_GAME_TITLE)) + ": ゲームを終了します。"),
              std::string::npos)
        << run.output;
    // Sound through SDL's dummy driver, with the silent stream looping.
    EXPECT_TRUE(Logged("サウンドの再生が可能です。"));
    EXPECT_FALSE(Logged("警告: 無音を"));
    EXPECT_TRUE(Logged("pc spec.\n  active processor mask = 0x"));
    EXPECT_EQ(LoggedErrors(), "");

    // The logo part comes no sooner than a second after the boot line.
    const std::vector<LogRecord> records = ReadLogFile(install.Host("HoshizueTrial.log")).records;
    // The time of day without the date. Adding a day of 86400000 ms before the remainder keeps a
    // span right across midnight: from 23:59:59.500 to 00:00:01.000 the difference is -86398500,
    // which becomes 1500.
    const auto milliseconds = [&records](const int at) {
        const SYSTEMTIME& t = records[static_cast<size_t>(at)].time;
        return ((t.wHour * 60 + t.wMinute) * 60 + t.wSecond) * 1000 + t.wMilliseconds;
    };
    const int boot = LoggedAt("\"HoshizueTrial\" boot.");
    const int logo = LoggedAt("logo part : start");
    // The lambda uses the position as an index, and -1 cast to size_t would lie far outside the
    // records, so these have to be assertions that stop the test.
    ASSERT_GE(boot, 0);
    ASSERT_GE(logo, 0);
    EXPECT_GE((milliseconds(logo) - milliseconds(boot) + 86400000) % 86400000, 1000);
    // The wait screen fades out, then the logo fades in, holds and fades out.
    const int title = LoggedAt("title part : start");
    ASSERT_GE(title, 0);
    EXPECT_GE((milliseconds(title) - milliseconds(logo) + 86400000) % 86400000, 5000);
}

TEST_F(InstalledGameTest, ADamagedScreenPictureEndsTheGameWithTheExitReport)
{
    std::vector<BYTE> logo = LogoPicture().Png();
    // Inverting one byte in the middle damages the content while the length and the start of the
    // file stay as they were.
    logo[logo.size() / 2] ^= 0xFF;
    const struct {
        const char* file;
        std::vector<BYTE> bytes;
        bool logoStarts;
    } cases[] = {{"HD/gd/WaitScreen.4ag", {'G', 'A', 'F', '?'}, false}, {"HD/gd/logo.png", logo, true}};
    // The files are written loose into this folder, beside gd.arc, and the game takes them from
    // here, so the archive needs no change.
    std::filesystem::create_directories(install.Host("HD/gd"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Without this, Logged would also find the records of the case before.
        std::filesystem::remove(install.Host("HoshizueTrial.log"));
        Write(c.file, c.bytes);
        const GameRun run = Start("");
        // Taken away before the checks, so the next case has its own damage and no other.
        std::filesystem::remove(install.Host(c.file));
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(Logged("ExitErrorReprot entry")) << LogText();
        // The wait screen is needed before the logo part begins, while the logo picture is refused
        // after that part has logged its start.
        EXPECT_EQ(Logged("logo part : start"), c.logoStarts);
        EXPECT_FALSE(Logged("title part : start"));
        EXPECT_NE(run.output.find("[ hr8007049c ]"), std::string::npos) << run.output;
    }
}

// The archive rebuilt from its contents, read through the game's reader, with one content's bytes replaced.
std::vector<BYTE> ArchiveWith(const TempFolder& install, const std::string& archive, const std::string& content,
                              const std::vector<BYTE>& bytes)
{
    const std::vector<BYTE> original = install.ReadBytes(archive);
    const std::string path = install.Game(archive);
    std::vector<ZpakContent> contents;
    // 1 lets the loop begin; the first ZpakOpenByNumber then stores the archive's real count,
    // which ends it.
    DWORD count = 1;
    for (DWORD n = 0; n < count; ++n) {
        HANDLE handle = nullptr;
        ZpakContentInfo info{};
        // One unreadable entry makes the whole result empty rather than an archive that lacks a
        // content.
        if (ZpakOpenByNumber(&handle, path.c_str(), n, &count, &info) != ZPAK_OK)
            return {};
        CloseHandle(handle);
        // The handle was needed for the entry's data alone. The bytes are cut from the archive
        // file itself, where they lie at info.offset from its start, and name, attributes and time
        // are carried over unchanged. A content name that matches no entry leaves the contents as
        // they were.
        const auto first = original.begin() + static_cast<std::ptrdiff_t>(info.offset);
        ZpakContent entry{info.name, {first, first + info.size}, 0, info.attributes, info.time};
        if (entry.name == content)
            entry.bytes = bytes;
        contents.push_back(std::move(entry));
    }
    return BuildZpak(contents).main.bytes;
}

// The global save read as the game reads it, with the installation's variables defined.
HRESULT ReadInstalledGlobalSave(const TempFolder& install)
{
    const std::string archive = install.Game(std::string("HD/") + GetGameConstString(GCS_SCENARIO_ARCHIVE));
    HANDLE handle = nullptr;
    ZpakContentInfo info{};
    if (ZpakOpenByName(&handle, archive.c_str(), GetGameConstString(GCS_VARIABLE_DEFINITIONS), nullptr, &info) !=
        ZPAK_OK)
        return E_FAIL;
    CPartialFile definitions;
    HRESULT hr = definitions.Open(handle, static_cast<LONG>(info.size));
    // The definitions have to be loaded before the save that is read against them. Each step runs
    // only after the one before succeeded, so hr ends as the first failure.
    if (SUCCEEDED(hr))
        hr = LoadVariableDefinitions(&definitions);
    if (SUCCEEDED(hr))
        hr = ReadGlobalSaveFile(install.Game("SaveData/HoshizueTrial000.bin").c_str());
    // Reading fills globals of the test process. They are emptied after a failure as well, so that
    // a second read in the same process starts afresh.
    UnloadScenarioVariables();
    for (CBitSwitchDynamic& memory : g_ReadTextMemory)
        memory.Clear();
    return hr;
}

HRESULT ReadInstalledSettings(const TempFolder& install)
{
    // The values read are dropped; the callers look at the result code alone.
    CSystemInf settings;
    CKeyAssignInfo keys;
    return ReadSystemSettingsFile(install.Game("SaveData/HoshizueTrialSys.bin").c_str(), &settings, &keys);
}

// The bytes of one content of an installation's archive; empty when it cannot be read.
std::vector<BYTE> ArchiveContent(const TempFolder& install, const std::string& archive, const char* content)
{
    std::vector<BYTE> bytes;
    HANDLE handle = nullptr;
    ZpakContentInfo info{};
    if (ZpakOpenByName(&handle, install.Game(archive).c_str(), content, nullptr, &info) != ZPAK_OK)
        return bytes;
    bytes.resize(info.size);
    DWORD read = 0;
    ReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(handle);
    bytes.resize(read);
    return bytes;
}

std::vector<BYTE> BadPictureTag(std::vector<BYTE>)
{
    return {'G', 'A', 'F', '?'};
}

const std::vector<BYTE> kDamaged = {'?', '?', '?', '?'};

std::vector<BYTE> BadTag(std::vector<BYTE>)
{
    return kDamaged;
}

std::vector<BYTE> MiddleByteFlipped(std::vector<BYTE> bytes)
{
    bytes[bytes.size() / 2] ^= 0xFF;
    return bytes;
}

std::vector<BYTE> FirstHalf(std::vector<BYTE> bytes)
{
    bytes.resize(bytes.size() / 2);
    return bytes;
}

std::vector<BYTE> UnendedSkin(std::vector<BYTE>)
{
    const std::string skin = "Skin \"Normal\" {\n    ImageSet \"Window.4ag\";\n    MessageWindow {\n";
    return {skin.begin(), skin.end()};
}

// One file of the installation damaged, and the run that first reads it.
struct DamagedInstallationFile {
    const char* name;
    const char* archive;  // empty: the file itself
    const char* file;
    std::vector<BYTE> (*damage)(std::vector<BYTE> bytes);
    // The way through the game: the title's exit button is clicked again and again, so only the
    // damage may end the game with the report.
    const char* environment;
    const char* refusedBy;  // the reader whose error the log holds
    // The code the report shows: the damaged installation's, or the plain failure a scene file's
    // refusal gives.
    HRESULT reported = E_DAMAGED_DATA;
};

void PrintTo(const DamagedInstallationFile& file, std::ostream* out)
{
    *out << file.name;
}

class DamagedInstallationFileTest : public InstalledGameTest,
                                    public ::testing::WithParamInterface<DamagedInstallationFile> {};

// The game ends with the report of a damaged installation whose log names the data, and the files
// it saved still read.
TEST_P(DamagedInstallationFileTest, EndsTheGameWithTheExitReportAndReadableSaves)
{
    const DamagedInstallationFile& c = GetParam();
    const std::string target = *c.archive ? std::string("HD/") + c.archive : c.file;
    if (*c.archive) {
        const std::vector<BYTE> content = ArchiveContent(install, target, c.file);
        ASSERT_FALSE(content.empty());
        Write(target, ArchiveWith(install, target, c.file, c.damage(content)));
    } else {
        Write(target, c.damage(install.ReadBytes(target)));
    }
    const GameRun run = Start("", c.environment);
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Logged("ExitErrorReprot entry")) << LogText();
    char code[32];
    std::snprintf(code, sizeof code, "[ hr%08x ]", static_cast<unsigned>(c.reported));
    EXPECT_NE(run.output.find(code), std::string::npos) << run.output << LogText();
    EXPECT_EQ(run.output.find("インストールしたデータが破損している可能性があります。") != std::string::npos,
              c.reported == E_DAMAGED_DATA)
        << run.output;
    EXPECT_NE(LoggedErrors().find(c.refusedBy), std::string::npos) << LogText();
    if (std::filesystem::exists(install.Host("SaveData/HoshizueTrialSys.bin"))) {
        EXPECT_EQ(ReadInstalledSettings(install), S_OK);
    }
    if (std::filesystem::exists(install.Host("SaveData/HoshizueTrial000.bin"))) {
        EXPECT_EQ(ReadInstalledGlobalSave(install), S_OK);
    }
}

constexpr char kFromTitle[] = "CLOSING_GAME_FROM_TITLE=1";
constexpr char kToTheMap[] = "CLOSING_GAME_TO=map";

INSTANTIATE_TEST_SUITE_P(
    OneAtATime, DamagedInstallationFileTest,
    ::testing::Values(
        DamagedInstallationFile{"Logo", "gd.arc", "logo.png", MiddleByteFlipped, kFromTitle, "PngLoader.cpp"},
        DamagedInstallationFile{"Title", "gd.arc", "TitleTrial.4ag", BadPictureTag, kFromTitle, "Gaf004Loader.cpp"},
        DamagedInstallationFile{"Story", "CDFiles.arc", "main.cd3", FirstHalf, "CLOSING_GAME_NEW_GAME=1",
                                "CdReader3.cpp"},
        DamagedInstallationFile{"Window", "wnd.arc", "Window.4ag", BadPictureTag, kFromTitle, "Gaf004Loader.cpp"},
        DamagedInstallationFile{"Skins", "", "HD/skin.def", UnendedSkin, kFromTitle, "DefFileFormA.cpp"},
        DamagedInstallationFile{"Screens", "", "HD/gd.arc", FirstHalf, kFromTitle, "Zpak.cpp"},
        // Read with the skins at start-up.
        DamagedInstallationFile{"SaveScreen", "wnd.arc", "Save.4ag", BadPictureTag, kFromTitle, "Gaf004Loader.cpp"},
        DamagedInstallationFile{"ConfigScreen", "wnd.arc", "Config.4ag", BadPictureTag, "CLOSING_GAME_TO=config",
                                "Gaf004Loader.cpp"},
        // The speaker's face on the status screen, which the story's first choice opens.
        DamagedInstallationFile{"CharacterScreens", "SG000.zpak", "fcmira.png", BadPictureTag,
                                "CLOSING_GAME_TO=status", "PngLoader.cpp"},
        // The strategy map's scene and its place markers, read as the second choice's mission opens it.
        DamagedInstallationFile{"MapScene", "WED.arc", "sample01.wed", BadTag, kToTheMap, "RenderScene.cpp",
                                E_FAIL},
        DamagedInstallationFile{"PlaceMarkers", "WED.arc", "placePoint.wed", BadTag, kToTheMap,
                                "RenderScene.cpp", E_FAIL},
        // The trainer's table, read as the training window opens from the trainer's unit command menu.
        DamagedInstallationFile{"Training", "info.arc", "Training01.bin", BadTag, "CLOSING_GAME_TO=training",
                                "Training.cpp"},
        // The rank tables, read at the mission result once the mission on the map is won.
        DamagedInstallationFile{"MissionResult", "MRBin.arc", "MRBin_N.bin", BadTag, "CLOSING_GAME_TO=mission-result",
                                "MissionResultRank.cpp"}),
    [](const ::testing::TestParamInfo<DamagedInstallationFile>& info) { return std::string(info.param.name); });

TEST_F(InstalledGameTest, ADamagedSlotShowsTheLoadScreensMessageAndTheGameGoesOn)
{
    std::filesystem::create_directories(install.Host("SaveData"));
    Write("SaveData/HoshizueTrial001.bin", kDamaged);
    const GameRun run = Start("", "CLOSING_GAME_TO=load");
    EXPECT_EQ(run.exitCode, 0) << run.output << LogText();
    EXPECT_NE(run.output.find("セーブファイルの読み込みに失敗しました。\nファイルが壊れている可能性があります。\nfile=1"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(Logged("ExitErrorReprot entry")) << LogText();
    EXPECT_TRUE(Logged("index 1 broken"));
    // Left by the title's exit, not by the closing the helper falls back to.
    EXPECT_EQ(run.output.find("ゲームを終了します。"), std::string::npos) << run.output;
    EXPECT_EQ(ReadInstalledSettings(install), S_OK);
    EXPECT_EQ(ReadInstalledGlobalSave(install), S_OK);
    EXPECT_EQ(install.ReadBytes("SaveData/HoshizueTrial001.bin"), kDamaged);
}

// The mission road on a whole installation ends once: after the mission result the scene's last lines
// and the title's exit, not a second new game with its map and battle.
TEST_F(InstalledGameTest, TheMissionRoadEndsByTheTitlesExitAfterTheMissionResult)
{
    const GameRun run = Start("", "CLOSING_GAME_TO=mission-result");
    EXPECT_EQ(run.exitCode, 0) << run.output << LogText();
    EXPECT_EQ(LoggedCount("title part : start"), 2u) << LogText();
    EXPECT_EQ(run.output.find("ゲームを終了します。"), std::string::npos) << run.output;
    EXPECT_FALSE(Logged("ExitErrorReprot entry")) << LogText();
}

TEST_F(InstalledGameTest, TheTitleRunsWithItsMusicAndItsExitEndsTheGameNormally)
{
    const GameRun run = Start("", "CLOSING_GAME_FROM_TITLE=1");
    ASSERT_EQ(run.exitCode, 0) << run.output << LogText();
    EXPECT_GT(LoggedAt("title part : start"), LoggedAt("main massage loop - enter"));
    EXPECT_GT(LoggedAt("main massage loop - leave"), LoggedAt("title part : start"));
    EXPECT_FALSE(Logged("ExitErrorReprot entry"));
    EXPECT_EQ(LoggedErrors(), "");
    // Unlike closing the window, leaving by the title's exit does not ask the quit question.
    EXPECT_EQ(run.output.find("message box:"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::exists(install.Host("SaveData/HoshizueTrial000.bin")));
}

TEST_F(InstalledGameTest, WithoutPrivateFontsItWarnsOnceAndGoesOn)
{
    // The definition file is still there but holds no font row, just a line end. This is the mild
    // case; a font file that is missing ends the start-up in the next test.
    Write("HD/eudd.def", {'\n'});
    const GameRun run = Start("");
    ASSERT_EQ(run.exitCode, 0) << run.output << LogText();
    EXPECT_EQ(LoggedCount(kFontTableWarning), 1u);
    EXPECT_GT(LoggedAt("logo part : start"), LoggedAt(kFontTableWarning));
}

TEST_F(InstalledGameTest, AMissingPrivateFontEndsStartUpWithTheExitReport)
{
    std::filesystem::remove(install.Host("HD/eudc2.bin"));
    const GameRun run = Start("");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(Logged("ExitErrorReprot entry"));
    EXPECT_FALSE(Logged("logo part : start"));
    // A missing font file is another failure than an empty table, so the table's warning must not
    // appear.
    EXPECT_FALSE(Logged(kFontTableWarning));
    EXPECT_TRUE(Logged("[ hr80070002 ]")) << LogText();
}

TEST_F(InstalledGameTest, AnEndSignalEndsTheGameAsAClosingAndSavesBothFiles)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        // The loop shares one folder, and files left by the signal before would satisfy the checks
        // for saves and log lines.
        std::filesystem::remove_all(install.Host("SaveData"));
        std::filesystem::remove(install.Host("HoshizueTrial.log"));
        // kLeakOptions is already one NAME=value word, so it serves here as an environment entry
        // and in Start as a prefix of the command.
        const pid_t game = Launch({kLeakOptions, "XDG_RUNTIME_DIR=" + install.Host("run"), "SDL_VIDEODRIVER=offscreen",
                                   "SDL_AUDIODRIVER=dummy", "CLOSING_GAME_STAYS_OPEN=1"});
        ASSERT_GT(game, 0);
        // The result is asserted only after kill and waitpid, so a game that did not get this far
        // is still ended and reaped before the test stops.
        const bool handedOver = WaitForLogged("logo part : start");
        kill(game, signal);
        int status = 0;
        ASSERT_EQ(waitpid(game, &status, 0), game);
        ASSERT_TRUE(handedOver) << LogText();
        // Tells a game that left by its own exit from one that the signal killed, which is what
        // the default handling of these three signals would do.
        ASSERT_TRUE(WIFEXITED(status)) << LogText();
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(std::filesystem::exists(install.Host("SaveData/HoshizueTrialSys.bin")));
        EXPECT_TRUE(std::filesystem::exists(install.Host("SaveData/HoshizueTrial000.bin")));
        EXPECT_TRUE(Logged("main massage loop - leave"));
        EXPECT_EQ(LoggedErrors(), "");
    }
}

TEST_F(InstalledGameTest, BootForcesTheBootSettingsAndStillReachesTheLogoPart)
{
    const GameRun run = Start("boot");
    ASSERT_EQ(run.exitCode, 0) << run.output << LogText();
    EXPECT_GT(LoggedAt("logo part : start"), LoggedAt("command line option : boot"));
    // Needed beside the line above: if the option were not logged, its position would be -1 and
    // any logo line would count as later.
    EXPECT_GT(LoggedAt("command line option : boot"), -1);
    EXPECT_FALSE(Logged("command line option : setting"));
}

// The strategy model of an installation's slot, read as a load does from the slot's strategy chunks:
// the number of player units, how many of them hold a character, and the enemy units.
struct StrategyModel {
    // Starts as a failure because the counts alone cannot show one: zero filled and zero enemy
    // units are also what a new game holds.
    HRESULT read = E_FAIL;
    int playerUnits = 0;
    int filledUnits = 0;
    int enemyUnits = 0;
};

StrategyModel ReadInstalledStrategyModel(const TempFolder& install, const UINT slot)
{
    // Slot 51 gives SaveData/HoshizueTrial051.bin.
    char name[32];
    std::snprintf(name, sizeof name, "SaveData/HoshizueTrial%03u.bin", slot);
    const std::vector<BYTE> bytes = install.ReadBytes(name);
    // The search runs from the back, so equal bytes earlier in the save are passed over and the
    // last mark is taken as the start of the strategy chunks.
    const size_t at = std::string(bytes.begin(), bytes.end()).rfind("SLGC");
    StrategyModel model;
    CRWFile file;
    // Without the mark the file is not even opened, and on each of these failures the model goes
    // back with read still E_FAIL.
    if (at == std::string::npos || FAILED(file.Open(install.Game(name).c_str(), true, false, false)) ||
        FAILED(file.Seek64(static_cast<LONGLONG>(at), FILE_BEGIN)))
        return model;
    model.read = SGLLoad(&file);
    CSLGUnit* units[SLG_PLAYER_UNIT_COUNT] = {};
    // Fills the array from the front and returns the number of units, so the loop reads no further
    // than that.
    model.playerUnits = g_SLGUnitCtrl.GetPlayerUnits(units);
    for (int n = 0; n < model.playerUnits; ++n)
        model.filledUnits += units[n]->GetCharaCount() > 0 ? 1 : 0;
    model.enemyUnits = g_SLGUnitCtrl.Side(true).units.GetListCount();
    // SGLLoad put the model into the globals of the test process. The counts are taken before this
    // reset, and the next slot is then read into an empty model.
    SLGResetModel();
    return model;
}

// The sample installation played through by a driver that clicks and keys as
// a person does and looks at the pictures and the sound.
class PlayedGameTest : public InstalledGameTest {
protected:
    // SetUp calls this after construction, so the override already applies when the program is
    // copied.
    const char* Program() const override { return PLAYING_GAME_PATH; }

    // The driver saw the run to its end with code 0, no check failed and each named one passed.
    void ExpectPlayed(const GameRun& run, const std::initializer_list<const char*> checks) const
    {
        EXPECT_EQ(run.exitCode, 0) << run.output << LogText();
        EXPECT_NE(run.output.find("driver: done"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("FAILED"), std::string::npos) << run.output;
        for (const char* check : checks)
            EXPECT_NE(run.output.find(std::string("check: ") + check + ": ok"), std::string::npos) << check;
    }
};

TEST_F(PlayedGameTest, PlaysThroughTheLogoTheTitleAndTheSceneAndLeavesByTheTitlesExit)
{
    const GameRun run = Start("");
    ExpectPlayed(run, {"logo shown whole after clicks on the wait screen", "a click ends the whole logo",
                       "the title after its fade-in is its layout", "the title music plays",
                       "the first background fills the screen", "the bust-up stands at its place",
                       "the message window holds the name and the text", "the wait icon shows at the page end",
                       "the wheel opens the back log and the right button closes it",
                       "the tray's history button opens the back log and the right button closes it",
                       "the sound effect reaches the mixer", "the second message is shown",
                       "Return shows the whole page at once", "the choice window shows two choices",
                       "taking a choice plays system sound 1", "the second choice shows its line",
                       "the save folder holds the auto-saves of the start and the choice",
                       "a frame in the middle of the cross-fade lies between the backgrounds",
                       "then the third background shows", "the auto-save submenu lists both saves",
                       "the newest auto-save asks to go back to the choice",
                       "the newest auto-save brings the scene back at the choice",
                       "the first choice shows its line", "the party edit screen opens after the status screen",
                       "a pool character dropped on the first unit's slot shows there",
                       "the first choice leads to the second background",
                       "the battle's cockpit stands at the screen's foot",
                       "the battle's ground and sky fill the upper screen after the fade-in",
                       "the cockpit's six name rows hold their pictures",
                       "the battle message window greets with the speaker's face and words",
                       "the greeting stands in the message window's frame at the top",
                       "the first actor's effect shows its colours at its place",
                       "during the first turn a number popup shows over its struck target", "the battle plays BGM 2",
                       "the battle closes on the second background",
                       "the battle comes back to the scene with the win line",
                       "BGM 1 plays again after the battle",
                       "the right button opens the adventure menu and closes it", "a menu item's label has text pixels",
                       "the second choice leads on into the night", "the night's background shows before the map",
                       "the night's page tells of the lanterns", "the map fades in on its ground",
                       "the map plays BGM 3", "the IT event's line shows over the map",
                       "each place marker shows its colour at its projected point",
                       "Return ends the IT event's line and a unit's command menu opens",
                       "the unit command menu's rows stand at its anchor",
                       "the status screen shows the acting unit's first member's sheet picture",
                       "the status screen's skill tab shows the skill screen's nine rows",
                       "the right button leaves the skill screen for the acting unit's command menu",
                       "the state panel's stock digits show the mission's 300 mana",
                       "unit 2's architect builds the watchtower in the Harbour's empty slot",
                       "unit 1's trainer mira trains rin, who is in training",
                       "the mana stock is lowered by the lesson's and the watchtower's costs",
                       "the state panel's stock digits show the mana left after both costs",
                       "unit 1's command menu opens for the move to the Keep",
                       "the player's unit icons show their colours inside their rectangles",
                       "the move display carries unit 1's icon halfway to the Keep",
                       "the save's comment dialog is answered through the modal driver",
                       "the save from the map's system menu writes slot 1, which verifies",
                       "slot 1 holds the scene's caption and the comment",
                       "slot 1's thumbnails hold the frame before the system menu",
                       "after the save a click on the acting unit brings its command menu back",
                       "unit 1's command menu opens for the move to the Ridge",
                       "the move display carries unit 1's icon halfway to the Ridge",
                       "the battle unit window shows its own side's and its foe's panels",
                       "the mission's battle opens with its cockpit",
                       "the mission's battle fades in on its ground and sky", "the mission's battle plays BGM 2",
                       "the map comes back after the battle",
                       "the map fades in again without the defeated enemy on the Ridge",
                       "BGM 3 plays again after the battle",
                       "the arrival event's line shows over the map with its speaker's name",
                       "the mission result shows its rank mark and the MVP's face",
                       "the mission's IT steps, the training and the building included, give the first rank",
                       "the mission result leads back to the night's background",
                       "the scene's line after the mission is shown", "BGM 1 plays again after the mission",
                       "one press on the last page ends the scene at the title",
                       "a click in full screen hits the button under the pointer"});
    EXPECT_EQ(LoggedErrors(), "");
    // Leaving by the title writes the settings and the global save.
    EXPECT_EQ(ReadInstalledSettings(install), S_OK);
    EXPECT_EQ(ReadInstalledGlobalSave(install), S_OK);
    // The auto-saves of the start and of the choice come before the party is made: each holds the new
    // game's model.
    for (const UINT slot : {51u, 52u}) {
        SCOPED_TRACE(slot);
        const StrategyModel model = ReadInstalledStrategyModel(install, slot);
        EXPECT_EQ(model.read, S_OK) << LogText();
        EXPECT_EQ(model.playerUnits, SLG_PLAYER_UNIT_COUNT);
        EXPECT_EQ(model.filledUnits, 0);
        EXPECT_EQ(model.enemyUnits, 0);
    }
    // The save from the map left the default keys, the cursor and the last-saved slot on its row.
    const std::vector<BYTE> settings = install.ReadBytes("SaveData/HoshizueTrialSys.bin");
    ASSERT_EQ(settings.size(), SETTINGS_FILE_DEFAULT_SIZE);
    EXPECT_EQ(GetSettingsField(settings, 44, 0), 0u) << "the cursor";
    EXPECT_EQ(GetSettingsField(settings, 45, 0), 0u) << "the last-saved slot";

    const GameRun second = Start("", "PLAYING_GAME_SECOND_START=1");
    ExpectPlayed(second, {"the title after its fade-in is its layout",
                          "the title's load screen shows slot 1's thumbnail in its first row",
                          "the first row describes slot 1 by its caption and comment",
                          "loading slot 1 brings the map back",
                          "the loaded map has unit 1 on the Keep and unit 2 on the Harbour",
                          "the map's system menu opens the configuration screen",
                          "the configuration screen's BGM bar moves by keys",
                          "the configuration screen asks and gives the map back",
                          "applied, the BGM bar's volume is written into the settings file",
                          "applied, the BGM bar changes the mixer's level",
                          "discarded, the BGM bar leaves the settings file and the volume as they were",
                          "the configuration screen opens the settings sheet, answered through the modal driver, and comes back",
                          "after the sheet the configuration screen closes without a question and gives the map back",
                          "the map's system menu leads back to the title"});
    EXPECT_EQ(LoggedErrors(), "");
    EXPECT_EQ(ReadInstalledSettings(install), S_OK);
    EXPECT_EQ(ReadInstalledGlobalSave(install), S_OK);
    const std::vector<BYTE> applied = install.ReadBytes("SaveData/HoshizueTrialSys.bin");
    ASSERT_EQ(applied.size(), SETTINGS_FILE_DEFAULT_SIZE);
    EXPECT_EQ(GetSettingsField(applied, 24, 0), GetSettingsField(settings, 24, 0) - 20) << "the music's volume";
}

// One of the battle's files damaged in the installation, the driver on the shortest way into the battle.
struct DamagedBattleFile {
    // Also becomes the last part of the test's name, so it has to be unique in the list and made
    // of letters, digits and underscores.
    const char* name;
    const char* archive;
    std::vector<std::pair<std::string, std::vector<BYTE>>> contents;
    // The reader whose refusal ends the game with the exit report; null: the battle plays on to its end,
    // the scene goes on and the title comes back.
    const char* refusedBy;
    // What the log tells of the damage besides.
    const char* logged;
};

// GoogleTest finds this by the argument's namespace and prints the name instead of a dump of the
// object's bytes.
void PrintTo(const DamagedBattleFile& file, std::ostream* out)
{
    *out << file.name;
}

// ArchiveWith compares names exactly, upper and lower case included, so a spelling that differs
// from the archive's would damage nothing.
const std::string kWaitControl = std::string("mira_") + BATTLE_MOTION_WAIT + ".CD";

// Each parameter runs in a new fixture with its own installation, so nothing has to be restored
// after the damage.
class DamagedBattleFileTest : public PlayedGameTest, public ::testing::WithParamInterface<DamagedBattleFile> {};

TEST_P(DamagedBattleFileTest, EndsWithTheExitReportOrLetsTheBattlePlayAndTheSavesStillRead)
{
    const DamagedBattleFile& c = GetParam();
    const std::string archive = std::string("HD/") + c.archive;
    // Each pass reads the archive as the pass before left it, so two contents of one archive end
    // up damaged together.
    for (const auto& [content, bytes] : c.contents)
        Write(archive, ArchiveWith(install, archive, content, bytes));
    const GameRun run = Start("", "PLAYING_GAME_TO_THE_BATTLE=1");
    // Expected in both outcomes: the driver finishes its work even when the game ends with the
    // report.
    EXPECT_NE(run.output.find("driver: done"), std::string::npos) << run.output;
    if (c.refusedBy) {
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_TRUE(Logged("ExitErrorReprot entry")) << LogText();
        EXPECT_NE(LoggedErrors().find(c.refusedBy), std::string::npos) << LogText();
    } else {
        EXPECT_EQ(run.exitCode, 0) << run.output << LogText();
        EXPECT_FALSE(Logged("ExitErrorReprot entry")) << LogText();
        // Once before the story begins and once when the game comes back after the battle and the
        // scene.
        EXPECT_EQ(LoggedCount("title part : start"), 2u) << LogText();
    }
    EXPECT_NE(LogText().find(c.logged), std::string::npos) << LogText();
    if (std::filesystem::exists(install.Host("SaveData/HoshizueTrialSys.bin"))) {
        EXPECT_EQ(ReadInstalledSettings(install), S_OK);
    }
    if (std::filesystem::exists(install.Host("SaveData/HoshizueTrial000.bin"))) {
        EXPECT_EQ(ReadInstalledGlobalSave(install), S_OK);
    }
}

// Two rows show the fallback: with the wait control alone damaged, the default effect stands in
// and the battle plays on; with the default damaged too, nothing is left to stand in and the game
// ends. The lambda names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    OneAtATime, DamagedBattleFileTest,
    ::testing::Values(
        DamagedBattleFile{"Cockpit", "gd.arc", {{"BattleCockpit.4ag", {'G', 'A', 'F', '?'}}}, "Gaf004Loader.cpp",
                          ""},
        DamagedBattleFile{"Scene", "bf.arc", {{"草原.wed", kDamaged}}, "RenderScene.cpp", ""},
        DamagedBattleFile{"ControlAndDefault", "Info020.zpak",
                          {{kWaitControl, kDamaged}, {BATTLE_DEFAULT_EFFECT, kDamaged}}, "BattleEffectFile.cpp",
                          "001_攻撃1.cd do not load"},
        DamagedBattleFile{"Control", "Info020.zpak", {{kWaitControl, kDamaged}}, nullptr,
                          "001_攻撃1.cd stands in"},
        DamagedBattleFile{"Words", "bw.bin", {{"bwmira.cd", kDamaged}}, nullptr, "BattleWordReader.cpp"},
        // The characters are not made; the speaker's status screen, which the story opens before the
        // battle, finds no character and ends the game.
        DamagedBattleFile{"Characters", "Info000.zpak", {{"CharaInfo.bin", kDamaged}}, "ExclScreenManager.cpp",
                          "CharaCreate"}),
    [](const ::testing::TestParamInfo<DamagedBattleFile>& info) { return std::string(info.param.name); });

}  // namespace
