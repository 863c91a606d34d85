#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "fixtures/LogReader.h"
#include "support/TempFolder.h"

namespace {

struct GameRun {
    int exitCode;
    std::string output;
};

// The game copied into an installation folder of its own, started there headless.
class GameProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::copy_file(HOSHIZUE_GAME_PATH, install.Host("HoshizueTrial"));
        std::filesystem::permissions(install.Host("HoshizueTrial"), std::filesystem::perms::owner_all);
        // A runtime folder of its own, so that the single-instance lock of another run does not end this one.
        std::filesystem::create_directory(install.Host("run"));
        std::filesystem::permissions(install.Host("run"), std::filesystem::perms::owner_all);
    }

    GameRun Start(const std::string& arguments) const
    {
        const std::string command = "cd '" + install.Path().string() +
                                    "' && XDG_RUNTIME_DIR='" + install.Host("run") + "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ./HoshizueTrial " +
                                    arguments + " 2>&1";
        GameRun run{-1, {}};
        FILE* const pipe = popen(command.c_str(), "r");
        if (!pipe)
            return run;
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            run.output += buffer;
        const int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    bool Logged(const std::string& text) const
    {
        for (const LogRecord& record : ReadLogFile(install.Host("HoshizueTrial.log")).records)
            if (record.text.find(text) != std::string::npos)
                return true;
        return false;
    }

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
    EXPECT_NE(run.output.find("[ hr8007000"), std::string::npos) << run.output;
}

TEST_F(GameProcessTest, SettingRunsOnlyTheSettingsSheetAndWritesTheSettings)
{
    const GameRun run = Start("setting");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(Logged("command line option : setting"));
    EXPECT_TRUE(Logged("system setting is newly created.\n"));
    EXPECT_FALSE(Logged("app initialization start."));
    EXPECT_TRUE(std::filesystem::exists(install.Host("SaveData/HoshizueTrialSys.bin")));
}

}  // namespace
