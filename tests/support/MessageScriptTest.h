#pragma once
// The adventure running a generated "main" of message and text commands: the
// message's data record and ruby records placed in the script's data block,
// voices of character 7 in a voice folder, the read-text memory and the back
// log emptied, and frames that end the game reported instead of failing.

#include <filesystem>
#include <string>
#include <vector>

#include "Common/AppFolders.h"
#include "Common/BackLogControl/TextRecord.h"
#include "Common/SoundControl/VoicePlaybackFade.h"
#include "Common/TextControl/AdvTextInfoPack.h"
#include "Common/WindowControl/AdvWindow.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/user/SkipText.h"
#include "fixtures/SoundPackWriter.h"
#include "support/AdventureTest.h"

namespace message_test {

constexpr WORD kMessage = 60;
constexpr DWORD kVoice = 7 * 100000 + 1;

struct ScriptRuby {
    WORD line;
    WORD column;
    WORD baseCount;
    WORD type;
    std::string text;
};

struct ScriptMessage {
    bool named = false;
    DWORD number = 0;
    DWORD voice = 0;
    std::vector<std::string> lines;
    std::vector<ScriptRuby> rubies;
};

// The message's data record and ruby records go to the data block; the command refers to them.
inline Cd3Command AddMessage(Cd3Script& script, const ScriptMessage& message)
{
    const DWORD data = script.DataOffset();
    std::vector<BYTE> bytes;
    AppendLe32(bytes, message.number);
    AppendLe32(bytes, message.voice);
    Cd3Command command;
    command.id = kMessage;
    command.mode = static_cast<WORD>(message.lines.size());
    command.word3 = static_cast<WORD>(message.rubies.size());
    command.arguments.push_back(Cd3Argument::Raw(ARG_RECORD, message.named ? 1 : 0, data));
    for (const std::string& line : message.lines)
        command.arguments.push_back(Cd3Argument::Str(line));
    for (const ScriptRuby& ruby : message.rubies) {
        command.arguments.push_back(Cd3Argument::Raw(ARG_RECORD, 0, data + static_cast<DWORD>(bytes.size())));
        AppendLe16(bytes, ruby.line);
        AppendLe16(bytes, ruby.column);
        AppendLe16(bytes, ruby.baseCount);
        AppendLe16(bytes, ruby.type);
        AppendLe32(bytes, static_cast<DWORD>(ruby.text.size()));
        bytes.insert(bytes.end(), ruby.text.begin(), ruby.text.end());
    }
    script.Data(bytes);
    return command;
}

// A wait of `ms` that no skip passes; the default is a day.
inline Cd3Command Stop(LONG ms = 86400000)
{
    return Cd3Command{102, {Cd3Argument::Int(ms), Cd3Argument::Int(0)}};
}

class MessageScriptTest : public AdventureTest {
protected:
    void SetUp() override
    {
        AdventureTest::SetUp();
        ASSERT_TRUE(SetAppFolder(AppFolder::CdVoice, voices.Game("").c_str()));
        WriteSoundPack(voices.Host("BV0000"), {{EncodeTone({44100, 1, 44100, 440.0, 0.5})}});
        for (UINT bit = 0; bit < 5; ++bit)
            g_SystemInf.SetSoundFlag(bit, bit != 4);
        g_SystemInf.SetCharacterVoiceEnabled(7, true);
        g_SystemInf.SetTextSpeed(30);
        g_SystemInf.SetSkipUnreadEnabled(false);
        g_SystemInf.SetConfirmEnabled(0, false);
        for (CBitSwitchDynamic& memory : g_ReadTextMemory)
            memory.Clear();
        ClearTextHistory();
        g_TextRecord.SetCapacity(64);
        VoicePlaybackFadeList.RemoveAll();
    }
    void TearDown() override
    {
        AdventureTest::TearDown();
        SetAppFolder(AppFolder::CdVoice, "");
        for (CBitSwitchDynamic& memory : g_ReadTextMemory)
            memory.Clear();
        ClearTextHistory();
        g_TextRecord.SetCapacity(historyCapacity);
        VoicePlaybackFadeList.RemoveAll();
        pack.Reset();
        pack.SetRuntimeFlags(0);
        pack.SetTextMode(0);
    }

    // "main" from the script, then a new game up to its running state.
    void Play(const Cd3Script& script)
    {
        std::filesystem::create_directories(data.Host("CDFiles"));
        data.WriteBytes("CDFiles/main.cd3", script.Build().bytes);
        ASSERT_EQ(StartNewGame().back(), AdvPart::RunningState);
    }
    // Frames without input; false when one ended the game.
    bool RunUntilEnd(int count)
    {
        for (int i = 0; i < count; ++i) {
            g_FrameTimer.timeStep = step;
            if (!Controller().Run())
                return false;
        }
        return true;
    }
    // A page as a load leaves it: its lines shown, the name first when named.
    void RestorePage(const std::string& text, bool named)
    {
        ASSERT_EQ(pack.PageText().AppendPlainText(text.c_str()), S_OK);
        pack.SetPageFlags(named ? ADV_TEXT_PAGE_NAMED : 0);
        pack.SetAllShown();
        pack.UpdateLineInfo();
    }
    CTWork_AdvWindow& Window()
    {
        CTWork_AdvWindow* work = nullptr;
        EXPECT_EQ(GetAdvWindowWork(Adventure()->GetWindowTask(0), &work), S_OK);
        return *work;
    }
    // The message waits for the reader at the end of its page.
    bool AtPageEnd()
    {
        return Adventure()->WaitKind() == AdvPart::WAIT_KIND_PAGE_END && Adventure()->IsWaitIconForced();
    }
    static bool IsRead(DWORD number) { return g_ReadTextMemory[0].Test("main", number); }
    // Frames without input until the page waits for the reader; the frames it took, `limit` at most.
    int FramesToPageEnd(int limit = 200)
    {
        int frames = 0;
        for (; !AtPageEnd() && frames < limit; ++frames)
            Frame();
        return frames;
    }

    TempFolder voices;
    const UINT historyCapacity = g_TextRecord.GetCapacity();
    CAdvTextInfoPack& pack = g_AdvTextInfoPack;
};

}  // namespace message_test
