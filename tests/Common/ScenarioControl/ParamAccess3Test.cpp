/*
 * Checks how argument records become typed items, how those items are turned into values, and how
 * frames of items are saved and restored. A loaded script is bound to the accessor's cursor; setup
 * reads the arguments behind the command there into a stack, and a push stores them as a frame.
 * Later items may refer to frame items, to variables in the two arrays or to bytes of the loaded
 * script. Cursor order matters: a test must step past one command before it reads the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/ScenarioControl/ParamAccess3.h"
#include "Lib/app/CRC.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "fixtures/Cd3Writer.h"
#include "support/ReportRecorder.h"
#include "support/ScenarioTaskTest.h"
#include "support/TempFolder.h"

namespace {

using A = Cd3Argument;

class ParamAccess3Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each slot holds a different number, so a value shows which array and index it came from:
        // 119 is global 19 and 1001 is local 1.
        for (DWORD i = 0; i < 20; ++i)
            globals[i] = static_cast<LONG>(100 + i);
        for (DWORD i = 0; i < 150; ++i)
            locals[i] = static_cast<LONG>(1000 + i);
        access.Init(globals, 20, 0x8000, locals, 150);
    }

    // Loads the script and puts the cursor on its first command.
    void Load(const Cd3Script& script)
    {
        // A failed ASSERT leaves only this helper, and the test that called it goes on.
        ASSERT_EQ(ReadCd3Image(folder, script.Build(), &file), S_OK);
        access.Reader().Bind(&file);
    }
    // The next n arguments of the command under the cursor, then the cursor on the following command.
    std::unique_ptr<SParamStackFactor> Arguments(DWORD n)
    {
        auto stack = std::make_unique<SParamStackFactor>();
        EXPECT_EQ(access.ParamSetup(stack.get(), n), S_OK);
        // Setup leaves the cursor on the last argument it read, so one step reaches the next
        // command. If n were less than the command's arguments, the step would land on another
        // argument instead.
        access.Reader().NextCommand();
        return stack;
    }
    LONG Int(const SParamStackFactor* stack, DWORD index)
    {
        LONG value = -1;
        EXPECT_EQ(access.GetInt(index, stack, &value), S_OK) << index;
        return value;
    }
    std::string Text(const SParamStackFactor* stack, DWORD index)
    {
        const char* text = nullptr;
        EXPECT_EQ(access.GetString(index, stack, &text), S_OK) << index;
        // A std::string must not be built from a null pointer, so a failed read gives a marker
        // that matches no expected text.
        return text ? text : "<none>";
    }
    std::vector<BYTE> Save()
    {
        folder.WriteBytes("snro.bin", {});
        CRWFile out;
        EXPECT_EQ(out.Open(folder.Game("snro.bin").c_str(), true, true, true), S_OK);
        EXPECT_EQ(access.SaveState(out.GetHandle()), S_OK);
        // Closed before the bytes are read back through the folder.
        out.Close();
        return folder.ReadBytes("snro.bin");
    }
    HRESULT Restore(CParamAccess3& into, const std::vector<BYTE>& body)
    {
        folder.WriteBytes("snro.bin", body);
        CRWFile in;
        EXPECT_EQ(in.Open(folder.Game("snro.bin").c_str(), true, false, false), S_OK);
        return into.ReadSavedata(in.GetHandle());
    }

    TempFolder folder;
    CCdReader3Factor file;
    CParamAccess3 access;
    LONG globals[20];
    LONG locals[150];
    ReportRecorder reports;
};

TEST_F(ParamAccess3Test, StringsAtTheDataCursorFollowEachOtherAndADataReferenceMovesIt)
{
    Cd3Script script;
    // The data begins "abcdzz". The first two strings take bytes 0-1 and 2-3 from the data cursor,
    // the reference puts the cursor at 1, and the next string takes its length of 2 from there:
    // "bc". The last string carries its own offset and ignores the cursor.
    script.Command(1, {A::NextStr("ab"), A::NextStr("cd"), A::Data(1), A::NextStr("zz"), A::Str("日本")});
    Load(script);
    const auto stack = Arguments(5);
    EXPECT_EQ(Text(stack.get(), 0), "ab");
    EXPECT_EQ(Text(stack.get(), 1), "cd");
    EXPECT_EQ(stack->items[2].kind, PARAM_DATA);
    EXPECT_EQ(stack->items[2].data, file.Data() + 1);
    EXPECT_EQ(Text(stack.get(), 3), "bc");  // read from the place the data reference chose
    EXPECT_EQ(Text(stack.get(), 4), "日本");
    // After ParamSetup the cursor stood on the last argument record.
    EXPECT_EQ(access.Reader().CodeOffset(), 0u);
}

TEST_F(ParamAccess3Test, VariableIndicesNameGlobalSlotsBelowTheSplitAndLocalSlotsFromIt)
{
    Cd3Script script;
    script.Command(1, {A::Var(0x8000), A::Var(19), A::Var(0x8000 + 149), A::Int(-5), A::Stored(7)});
    Load(script);
    const auto stack = Arguments(5);
    EXPECT_EQ(Int(stack.get(), 0), 1000);
    EXPECT_EQ(Int(stack.get(), 1), 119);
    EXPECT_EQ(Int(stack.get(), 2), 1149);
    EXPECT_EQ(Int(stack.get(), 3), -5);
    EXPECT_EQ(Int(stack.get(), 4), 7);
    // Variables resolve to their slot in the caller's arrays and a stored value to the field in
    // its own item, so the item must outlive the pointer. A plain integer has no address to give.
    size_t position = 0;
    EXPECT_EQ(access.ResolveReference(&position, &stack->items[0]), &locals[0]);
    EXPECT_EQ(access.ResolveReference(&position, &stack->items[1]), &globals[19]);
    EXPECT_EQ(access.ResolveReference(&position, &stack->items[4]), &stack->items[4].value);
    EXPECT_EQ(access.ResolveReference(&position, &stack->items[3]), nullptr);
}

TEST_F(ParamAccess3Test, AFrameParameterIsFollowedBackThroughTheFrames)
{
    Cd3Script script;
    // The indices are crossed so that stopping a frame early or late gives a wrong value.
    // Parameter 1 of the called code is newest[1], which is parameter 0 of the older frame, which
    // is variable 0x8001: local 1, or 1001.
    script.Command(12, {A::Var(0x8001), A::Stored(40)});  // older frame
    script.Command(12, {A::Param(1), A::Param(0)});        // newer frame
    script.Command(33, {A::Param(1), A::Param(0)});        // the called code
    Load(script);
    ASSERT_EQ(access.PushFrame(), S_OK);
    access.Reader().NextCommand();
    ASSERT_EQ(access.PushFrame(), S_OK);
    access.Reader().NextCommand();
    EXPECT_EQ(access.FrameCount(), 2u);
    const auto stack = Arguments(2);
    EXPECT_EQ(Int(stack.get(), 0), 1001);  // newest[1] -> older[0] -> local 1
    EXPECT_EQ(Int(stack.get(), 1), 40);    // newest[0] -> older[1], a stored value
    size_t position = 0;
    EXPECT_EQ(access.ResolveReference(&position, &stack->items[0]), &locals[1]);
    // One for each of the two frames the reference was followed through.
    EXPECT_EQ(position, 2u);
    access.PopFrame();
    EXPECT_EQ(access.FrameCount(), 1u);
}

TEST_F(ParamAccess3Test, AFrameCopyKeepsTheKindOfTheFrameItem)
{
    Cd3Script script;
    script.Command(12, {A::Str("name"), A::Int(3)});
    // A copy is taken when the arguments are set up, so the item has the kind of the frame's item,
    // not a frame reference that is followed at each read.
    script.Command(1, {A::CopyParam(0), A::CopyParam(1)});
    Load(script);
    ASSERT_EQ(access.PushFrame(), S_OK);
    access.Reader().NextCommand();
    const auto stack = Arguments(2);
    EXPECT_EQ(stack->items[0].kind, PARAM_STRING);
    EXPECT_EQ(Text(stack.get(), 0), "name");
    EXPECT_EQ(Int(stack.get(), 1), 3);
}

TEST_F(ParamAccess3Test, ListsLongerThanTheInlineStoreAreReadCopiedSavedAndLoaded)
{
    // More items and more text than a stack holds inline.
    std::vector<Cd3Argument> arguments;
    std::vector<std::string> texts;
    // Makes 40 items, integers at even indices and 30-character strings at odd ones, with 600
    // bytes of text.
    for (int i = 0; i < 20; ++i) {
        texts.push_back(std::string(30, static_cast<char>('a' + i)));
        arguments.push_back(A::Int(i));
        arguments.push_back(A::Str(texts.back()));
    }
    Cd3Script script;
    script.Command(12, arguments);
    script.Command(1, {A::CopyParam(39), A::CopyParam(0)});
    Load(script);
    const auto stack = Arguments(40);
    ASSERT_EQ(stack->Count(), 40u);
    for (DWORD i = 0; i < 20; ++i) {
        EXPECT_EQ(Int(stack.get(), 2 * i), static_cast<LONG>(i));
        EXPECT_EQ(Text(stack.get(), 2 * i + 1), texts[i]);
    }

    // Reading the arguments moved the cursor to the second command; the push needs the first one
    // again.
    access.Seek(0);
    ASSERT_EQ(access.PushFrame(), S_OK);
    access.Reader().NextCommand();
    const auto copies = Arguments(2);
    EXPECT_EQ(Text(copies.get(), 0), texts[19]);
    EXPECT_EQ(Int(copies.get(), 1), 0);

    // No script is bound to this accessor, so the texts it returns must come from the saved body.
    CParamAccess3 restored;
    restored.Init(globals, 20, 0x8000, locals, 150);
    ASSERT_EQ(Restore(restored, Save()), S_OK);
    const SParamStackFactor* const frame = restored.NewestFrame();
    ASSERT_EQ(frame->Count(), 40u);
    for (DWORD i = 0; i < 20; ++i)
        EXPECT_EQ(Text(frame, 2 * i + 1), texts[i]);
}

TEST_F(ParamAccess3Test, UndefinedArgumentsAreReportedAndFail)
{
    Cd3Script script;
    script.Command(1, {A::Record(5), A::Data(0), A::Str("s"), A::Var(20), A::Var(0x8000 + 150), A::Param(0)});
    Load(script);
    const auto stack = Arguments(6);
    ASSERT_EQ(stack->Count(), 6u);
    EXPECT_EQ(stack->items[0].kind, PARAM_RECORD);
    // The item points into the code itself: 8 bytes for the command, then 2 for the kind word of
    // the argument record.
    EXPECT_EQ(stack->items[0].data, file.Code() + 8 + 2);
    LONG value = 0;
    for (DWORD index = 0; index < 7; ++index)  // every kind without an integer, and an index past the stack
        EXPECT_EQ(access.GetInt(index, stack.get(), &value), E_FAIL) << index;
    const char* text = nullptr;
    for (const DWORD index : {0u, 1u, 3u, 5u, 6u})
        EXPECT_EQ(access.GetString(index, stack.get(), &text), E_FAIL) << index;
    // Seven failed integer reads and five failed string reads make the 12 reports expected at
    // least.
    EXPECT_GE(reports.Count("error"), 12u);

    // Records the accessor cannot turn into items.
    const struct {
        const char* name;
        Cd3Argument argument;
    } bad[] = {
        {"kind 1", A::Raw(1, 0, 0)},
        {"kind 10", A::Raw(10, 0, 0)},
        {"data reference past the block", A::Data(2)},
        {"string offset past the block", A::Raw(5, 1, 9)},
        {"string length past the block", A::Raw(5, 3, 0)},
        {"copy without a frame", A::CopyParam(0)},
    };
    // The data block is the single byte 'x', so offset 9, length 3 and reference 2 each fall
    // outside it. A failed setup must leave no half-filled stack.
    for (const auto& c : bad) {
        Cd3Script one;
        one.Command(1, {c.argument}).Data({'x'});
        Load(one);
        SParamStackFactor made;
        EXPECT_EQ(access.ParamSetup(&made, 1), E_FAIL) << c.name;
        EXPECT_EQ(made.Count(), 0u) << c.name;
    }

    // More records than follow the command: the count does not wrap round to the code's first records.
    Cd3Script last;
    last.Command(1, {A::Int(1)});
    Load(last);
    SParamStackFactor made;
    // The code is two records, or 16 bytes, and a second argument would start at 16. The cursor's
    // own step wraps there, so setup has to check the range itself.
    EXPECT_EQ(access.ParamSetup(&made, 2), E_DAMAGED_DATA);
    EXPECT_EQ(made.Count(), 0u);
}

TEST_F(ParamAccess3Test, SavingNoFramesWritesTheCountAndTheCrcOnly)
{
    const std::vector<BYTE> body = Save();
    ASSERT_EQ(body.size(), 6u);
    // A zero count under the XOR mask is the mask byte four times.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(body[i], SnrOFormat::kMask);
    // The checksum covers the bytes as written, mask included. It is itself stored unmasked, high
    // byte first.
    const WORD crc = Crc16(body.data(), 4, nullptr);
    EXPECT_EQ(body[4], crc >> 8);
    EXPECT_EQ(body[5], crc & 0xFF);
}

TEST_F(ParamAccess3Test, FramesSurviveASaveAndALoad)
{
    Cd3Script script;
    script.Command(12, {A::Int(-3), A::Str("台詞"), A::Var(0x8002), A::Param(4), A::Stored(9), A::Record(1),
                        A::Data(0)});
    script.Command(12, {A::Str("")});
    Load(script);
    ASSERT_EQ(access.PushFrame(), S_OK);
    access.Reader().NextCommand();
    ASSERT_EQ(access.PushFrame(), S_OK);
    const std::vector<BYTE> body = Save();

    CParamAccess3 restored;
    restored.Init(globals, 20, 0x8000, locals, 150);
    // The restored accessor has no script bound. Variable and parameter items still compare equal
    // because frames keep their index, not the value it led to.
    ASSERT_EQ(Restore(restored, body), S_OK);
    ASSERT_EQ(restored.FrameCount(), 2u);
    EXPECT_EQ(restored.NewestFrame()->items[0].kind, PARAM_STRING);
    // An empty string has to come back as a string item with empty text, not as a missing one.
    EXPECT_STREQ(restored.NewestFrame()->Text(restored.NewestFrame()->items[0]), "");
    restored.PopFrame();
    const SParamStackFactor* const frame = restored.NewestFrame();
    ASSERT_EQ(frame->Count(), 7u);
    const DWORD kinds[] = {PARAM_INT, PARAM_STRING, PARAM_VARIABLE, PARAM_FRAME, PARAM_STORED, PARAM_RECORD,
                           PARAM_DATA};
    for (DWORD i = 0; i < 7; ++i)
        EXPECT_EQ(frame->items[i].kind, kinds[i]) << i;
    EXPECT_EQ(frame->items[0].value, -3);
    EXPECT_STREQ(frame->Text(frame->items[1]), "台詞");
    EXPECT_EQ(frame->items[2].value, 0x8002);
    EXPECT_EQ(frame->items[3].value, 4);
    EXPECT_EQ(frame->items[4].value, 9);
    // Items that pointed into the file come back without a payload and read as nothing.
    EXPECT_EQ(frame->items[5].data, nullptr);
    const char* text = nullptr;
    EXPECT_EQ(restored.GetString(6, frame, &text), E_FAIL);
    LONG value = 0;
    EXPECT_EQ(restored.GetInt(5, frame, &value), E_FAIL);
}

TEST_F(ParamAccess3Test, ADamagedBodyLeavesTheRunningFrames)
{
    Cd3Script script;
    script.Command(12, {A::Int(1)});
    Load(script);
    ASSERT_EQ(access.PushFrame(), S_OK);
    std::vector<BYTE> body = Save();
    CParamAccess3 running;
    running.Init(globals, 20, 0x8000, locals, 150);
    ASSERT_EQ(Restore(running, body), S_OK);
    ASSERT_EQ(running.FrameCount(), 1u);

    const std::vector<BYTE> good = body;
    body[12] ^= 0x40;  // the item's value
    EXPECT_EQ(Restore(running, body), E_DAMAGED_DATA);
    body = good;
    // Takes away the two checksum bytes and one byte before them.
    body.resize(body.size() - 3);
    EXPECT_TRUE(FAILED(Restore(running, body)));
    body = good;
    // The item count follows the four-byte frame count. XOR passes through the mask, so the count
    // 1 becomes 1 ^ 0x7F = 126.
    body[4] ^= 0x7F;  // an item count far beyond the bytes present
    EXPECT_EQ(Restore(running, body), E_DAMAGED_DATA);
    // Three refused bodies have left the frame as it was: a body must be accepted whole before it
    // replaces anything.
    EXPECT_EQ(running.FrameCount(), 1u);
    EXPECT_EQ(running.NewestFrame()->items[0].value, 1);
    // A load replaces the frames, never adds to them.
    ASSERT_EQ(Restore(running, good), S_OK);
    EXPECT_EQ(running.FrameCount(), 1u);
}

}  // namespace
