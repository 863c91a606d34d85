/*
 * Drives a scenario task frame by frame over small scripts built in memory and checks what its
 * command handlers did. Scripts are installed as files, a task is started with a table of probe
 * handlers, and each controller run is one frame in which completed commands hand over to the
 * next. Handlers and wait objects write to the shared g_Trace, which the tests compare with the
 * expected order. Offsets in the expectations follow from eight bytes per record, a command and
 * each of its arguments taking one. A second fixture covers loading, jumps between files and the
 * saved interpreter state.
 */
#include "support/ScenarioTaskTest.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Common/Initial.h"
#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/ScenarioControl/ScenarioFile.h"
#include "Common/ScenarioControl/ScenarioTask.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "fixtures/Cd3Writer.h"

namespace {

using A = Cd3Argument;

// A wait object that outlives its test's last check still writes here when deleted, so each test
// has to begin with it cleared.
std::vector<std::string> g_Trace;

// Makes the moment of deletion visible: the destructor's entry falls between those of the
// handlers, so its place in the trace shows when the task let go of the object.
class ProbeWait : public IScriptCommandWork {
public:
    explicit ProbeWait(std::string name) : m_name(std::move(name)) {}
    ~ProbeWait() override { g_Trace.push_back("~" + m_name); }

private:
    std::string m_name;
};

// The values index ProbeTable(), so each must stay below kTableSize.
enum ProbeId : WORD {
    TRACE = 1,
    WAIT_ONCE = 2,
    HALT = 3,
    JUMP = 4,
    CALL = 5,
    RETURN = 6,
    END_SELF = 7,
    NOT_IMPLEMENTED = 21
};

// Reads its arguments, notes its offset (and a wrap), advances.
HRESULT TraceHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    // Taken first, because the advance moves the cursor to another record.
    const DWORD at = work->Reader().CodeOffset();
    CParamCtrl3 arguments(&work->Params());
    HRESULT hr = arguments.Setup(work->Reader().Current().ArgumentCount());
    if (FAILED(hr))
        return hr;
    bool wrapped = false;
    // Setup() has already read past the argument records, so none are left to skip. With two
    // arguments at offset 0 the cursor ends at 24.
    hr = AdvanceScenarioCommand(task, &wrapped, 0);
    g_Trace.push_back("T" + std::to_string(at) + (wrapped ? " wrapped" : ""));
    *done = SUCCEEDED(hr);
    return hr;
}

// Waits one frame with a wait object.
HRESULT WaitOnceHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    // The wait object itself tells the second run from the first; no other state is kept.
    if (!work->CommandWork()) {
        g_Trace.push_back("wait");
        work->SetCommandWork(std::make_unique<ProbeWait>("wait"));
        // Returning with done untouched keeps this command current for the next frame.
        return S_OK;
    }
    // The advance also deletes the wait object, so a later pass over the same record waits again
    // instead of completing at once.
    const HRESULT hr = AdvanceScenarioCommand(task, nullptr, 0);
    *done = SUCCEEDED(hr);
    return hr;
}

// Leaves done alone, so the command stays current and ends each frame that reaches it. A script
// closed with it does not wrap to the start.
HRESULT HaltHandler(CTaskInfo*, CTWork_Scenario*, bool*)
{
    g_Trace.push_back("halt");
    return S_OK;
}

// Releases its task's work now, then advances the task by task.
HRESULT EndSelfHandler(CTaskInfo* task, CTWork_Scenario*, bool*)
{
    // The work is gone after this call, so everything below goes through the task alone.
    EndTaskNow(task);
    g_Trace.push_back(AdvanceScenarioCommand(task, nullptr, 0) == E_OBJECT_MISSING ? "no work" : "a work");
    return S_OK;
}

// Arguments: label, then an optional file.
HRESULT JumpProbe(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    CParamCtrl3 arguments(&work->Params());
    HRESULT hr = arguments.Setup(work->Reader().Current().ArgumentCount());
    const char* label = nullptr;
    if (SUCCEEDED(hr))
        hr = arguments.GetString(0, &label);
    if (SUCCEEDED(hr))
        hr = ScenarioJump(task, &g_LocalSceneParam, arguments.OptionalString(1), label);
    // The jump puts the cursor on the labelled command itself. Its handler is fetched from there,
    // as an advance would step over it.
    if (SUCCEEDED(hr))
        hr = ScenarioFetchNext(task);
    *done = SUCCEEDED(hr);
    return hr;
}

// Arguments: label, return label.
HRESULT CallProbe(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    CParamCtrl3 arguments(&work->Params());
    // Both labels are required, so the count is fixed rather than taken from the record.
    HRESULT hr = arguments.Setup(2);
    const char* label = nullptr;
    const char* returnLabel = nullptr;
    if (SUCCEEDED(hr))
        hr = arguments.GetString(0, &label);
    if (SUCCEEDED(hr))
        hr = arguments.GetString(1, &returnLabel);
    // Leaves a record on the call stack of g_LocalSceneParam, which ReturnProbe pops. The null
    // file name keeps the call in the held file.
    if (SUCCEEDED(hr))
        hr = ScenarioCall(task, &g_LocalSceneParam, nullptr, label, returnLabel);
    if (SUCCEEDED(hr))
        hr = ScenarioFetchNext(task);
    *done = SUCCEEDED(hr);
    return hr;
}

// Pops the newest call record, goes back to the file and return label it names, then steps over
// the command found there.
HRESULT ReturnProbe(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    SceneCallRecord record{};
    HRESULT hr = g_LocalSceneParam.PopCall(&record);
    if (SUCCEEDED(hr))
        hr = ScenarioLoadFileAtReturnLabel(task, record.scenarioName, record.returnLabel);
    // The return label names the CALL command, whose arguments have not been read this time, so
    // the advance must skip them. From CALL at 0 with two arguments it lands on 8 + 2 * 8 = 24.
    if (SUCCEEDED(hr))
        hr = AdvanceScenarioCommand(task, nullptr, work->Reader().Current().ArgumentCount());
    *done = SUCCEEDED(hr);
    return hr;
}

constexpr DWORD kTableSize = 286;

// Built once and kept, because a task is given a pointer to the data and not the array. Ids
// without a probe keep an empty entry, which the test of id 147 relies on.
const std::array<ScriptCommandHandler, kTableSize>& ProbeTable()
{
    static const auto table = [] {
        std::array<ScriptCommandHandler, kTableSize> made{};
        made[TRACE] = TraceHandler;
        made[WAIT_ONCE] = WaitOnceHandler;
        made[HALT] = HaltHandler;
        made[JUMP] = JumpProbe;
        made[CALL] = CallProbe;
        made[RETURN] = ReturnProbe;
        made[END_SELF] = EndSelfHandler;
        made[NOT_IMPLEMENTED] = NotImplementedCommandHandler;
        return made;
    }();
    return table;
}

// Run() only installs and starts a script; no command runs until Frame() is called.
class ScenarioTaskRunTest : public ScenarioTaskTest {
protected:
    void SetUp() override
    {
        ScenarioTaskTest::SetUp();
        g_Trace.clear();
    }
    void Run(const Cd3Script& script)
    {
        Install("main", script);
        Start(ProbeTable().data(), kTableSize, "main");
    }
    // One frame; answers the trace it wrote.
    std::vector<std::string> Frame(bool expectSuccess = true)
    {
        // Entries written between frames are dropped too, for example by an advance that deletes a
        // wait object.
        g_Trace.clear();
        EXPECT_EQ(Controller().Run(), expectSuccess);
        return g_Trace;
    }
    using Trace = std::vector<std::string>;
};

TEST_F(ScenarioTaskRunTest, HandlersThatCompleteRunInTheSameFrame)
{
    Cd3Script script;
    // The first command fills 8 + 2 * 8 = 24 bytes and the second 8, so HALT sits at 32, where the
    // recorded position stays.
    script.Command(TRACE, {A::Int(1), A::Str("x")}).Command(TRACE).Command(HALT);
    Run(script);
    EXPECT_EQ(Frame(), (Trace{"T0", "T24", "halt"}));
    EXPECT_EQ(g_LocalSceneParam.GetScriptPos(), 32u);
    EXPECT_EQ(Frame(), (Trace{"halt"}));
}

TEST_F(ScenarioTaskRunTest, AHandlerThatLeavesDoneFalseRunsAgainNextFrame)
{
    Cd3Script script;
    script.Command(WAIT_ONCE).Command(TRACE).Command(HALT);
    Run(script);
    EXPECT_EQ(Frame(), (Trace{"wait"}));
    EXPECT_NE(Scenario()->CommandWork(), nullptr);
    // The advance deletes the wait object before the next command runs.
    EXPECT_EQ(Frame(), (Trace{"~wait", "T8", "halt"}));
    EXPECT_EQ(Scenario()->CommandWork(), nullptr);
}

TEST_F(ScenarioTaskRunTest, AWorkReleasedInTheFrameIsNotFoundByTask)
{
    Cd3Script script;
    script.Command(END_SELF).Command(HALT);
    Run(script);
    // "halt" is absent: once the work is released the frame runs no further command, yet it still
    // counts as a success.
    EXPECT_EQ(Frame(), (Trace{"no work"}));
}

TEST_F(ScenarioTaskRunTest, AdvancingPastTheLastRecordWrapsToTheStart)
{
    Cd3Script script;
    script.Command(WAIT_ONCE).Command(TRACE, {A::Int(5)});
    Run(script);
    EXPECT_EQ(Frame(), (Trace{"wait"}));
    // TRACE at 8 with one argument reaches the end of the code at 24. The same frame goes on at 0,
    // where WAIT_ONCE needs a new wait object since the old one was deleted.
    EXPECT_EQ(Frame(), (Trace{"~wait", "T8 wrapped", "wait"}));
    EXPECT_EQ(Position(), 0u);
    EXPECT_EQ(g_LocalSceneParam.GetScriptPos(), 0u);
}

TEST_F(ScenarioTaskRunTest, AWaitObjectIsDeletedWhenReplacedAndOnAdvance)
{
    Cd3Script script;
    script.Command(HALT).Command(HALT);
    Run(script);
    Scenario()->SetCommandWork(std::make_unique<ProbeWait>("first"));
    Scenario()->SetCommandWork(std::make_unique<ProbeWait>("second"));
    // No frame runs in this test, so the trace gathers over all its steps.
    EXPECT_EQ(g_Trace, (Trace{"~first"}));
    ASSERT_EQ(AdvanceScenarioCommand(scenario, nullptr, 0), S_OK);
    EXPECT_EQ(g_Trace, (Trace{"~first", "~second"}));
    EXPECT_EQ(Position(), 8u);
}

TEST_F(ScenarioTaskRunTest, ResumingNeedsANextHandler)
{
    Cd3Script script;
    script.Command(TRACE).Command(HALT);
    Run(script);
    EXPECT_EQ(Scenario()->ResumeNextHandler(), E_NO_MORE_ITEMS);
    // Resumed: the saved handler runs from the next frame on.
    ASSERT_EQ(SetScenarioHandlers(scenario, ScenarioResumeHandler, HaltHandler), S_OK);
    // Resuming takes a frame of its own: the saved handler becomes the current one and the next
    // handler is cleared, but nothing is traced yet.
    EXPECT_EQ(Frame(), Trace{});
    EXPECT_EQ(Scenario()->NextHandler(), nullptr);
    // The record at the cursor is still TRACE; the current handler decides what runs, not the
    // command id.
    EXPECT_EQ(Frame(), (Trace{"halt"}));
    // Without one the run ends with the error.
    ASSERT_EQ(SetScenarioHandlers(scenario, ScenarioResumeHandler, nullptr), S_OK);
    Frame(false);
}

TEST_F(ScenarioTaskRunTest, BadIdsAreReportedThenEndTheProgram)
{
    // Id 286 is the first beyond the table, while 147 lies inside it but has no handler. Only the
    // reported text differs.
    const struct {
        WORD id;
        const char* text;
    } cases[] = {
        {286, "スクリプトのコマンドＩＤが不正です。スクリプトハンドラが存在しません。\nID=286"},
        {147, "指定されたコマンドは利用できません。\nID=147"},
    };
    for (const auto& c : cases) {
        Cd3Script script;
        script.Command(TRACE).Command(c.id);
        Install("bad", script);
        Start(ProbeTable().data(), kTableSize, "bad");
        // TRACE at 0 completes first, which puts the bad command at offset 8, the position named
        // in the box.
        EXPECT_EQ(Frame(false), (Trace{"T0"})) << c.id;
        EXPECT_EQ(reports.Count(c.text), 1u) << c.id;
        ASSERT_EQ(exitBoxes.size(), 1u);
        EXPECT_NE(exitBoxes[0].find("無効な、または利用禁止されているコマンドが使用されました。"), std::string::npos);
        EXPECT_NE(exitBoxes[0].find("info : unknown, 0x00000008"), std::string::npos);
        EXPECT_EQ(Scenario()->CurrentHandler(), InvalidCommandHandler);
        // Each round must leave no task and no box behind, or the count of one box would fail for
        // the second id.
        EndTaskNow(scenario);
        Controller().Run();
        ShowExitError(nullptr);
        exitBoxes.clear();
    }
}

TEST_F(ScenarioTaskRunTest, ANewTaskRunsNothingBeforeAFileIsLoaded)
{
    Start(ProbeTable().data(), kTableSize, nullptr);
    EXPECT_EQ(Scenario()->CurrentHandler(), InvalidCommandHandler);
    Frame(false);
    // Each refused call spoils one argument: the result pointer, the table, its size, and last the
    // split between global and local ids.
    EXPECT_EQ(CreateScenarioTask(nullptr, nullptr, 100, &global, &local, 0x8000, ProbeTable().data(), 1, nullptr),
              E_INVALIDARG);
    CTaskInfo* other = nullptr;
    EXPECT_EQ(CreateScenarioTask(&other, nullptr, 100, &global, &local, 0x8000, nullptr, 1, nullptr), E_INVALIDARG);
    EXPECT_EQ(CreateScenarioTask(&other, nullptr, 100, &global, &local, 0x8000, ProbeTable().data(), 0, nullptr),
              E_INVALIDARG);
    // A split below the global count would let the spaces overlap.
    EXPECT_EQ(CreateScenarioTask(&other, nullptr, 100, &global, &local, 19, ProbeTable().data(), 1, nullptr),
              E_INVALIDARG);
}

TEST_F(ScenarioTaskRunTest, ANotImplementedCommandIsNoticedAndTheScriptGoesOnNextFrame)
{
    Cd3Script script;
    script.Command(TRACE).Command(NOT_IMPLEMENTED).Command(TRACE).Command(HALT);
    Run(script);
    // The second TRACE at 16 has to wait, because the notice ends this frame although the run
    // succeeds.
    EXPECT_EQ(Frame(), (Trace{"T0"}));
    ASSERT_EQ(exitBoxes.size(), 1u);
    EXPECT_NE(exitBoxes[0].find("このコマンドはまだ実装されていません。\n強制的に次のコマンドへ処理を移行します。\n"
                                "info : unknown, 0x00000008"),
              std::string::npos);
    EXPECT_EQ(Frame(), (Trace{"T16", "halt"}));
}

TEST_F(ScenarioTaskRunTest, AScriptThatNeverWaitsEndsTheProgramInsteadOfHangingTheFrame)
{
    Cd3Script script;
    script.Command(TRACE).Label("again").Command(JUMP, {A::Str("again")});
    Run(script);
    // "T0" is the single entry, as JUMP at 8 goes back to itself and traces nothing. Every pass
    // completes, so only a limit in the run itself can end the frame.
    EXPECT_TRUE(Frame(false).size() == 1);
    EXPECT_EQ(reports.Count("file : \"main\", 0x00000008"), 1u);
}

TEST_F(ScenarioTaskRunTest, CallAndReturnResumeAfterTheCallsArguments)
{
    Cd3Script script;
    // CALL with its arguments fills offsets 0 to 23, so TRACE is at 24, HALT at 32 and the called
    // part at 40.
    script.ReturnPoint("back").Command(CALL, {A::Str("sub"), A::Str("back")});
    script.Command(TRACE).Command(HALT);
    script.Label("sub").Command(TRACE).Command(RETURN);
    Run(script);
    EXPECT_EQ(Frame(), (Trace{"T40", "T24", "halt"}));
    EXPECT_EQ(g_LocalSceneParam.GetCallDepth(), 0u);
}

// Files, jumps and the saved interpreter state.
class ScenarioFileTest : public ScenarioTaskRunTest {
protected:
    // The mark is the argument at offset 8, L is at 16 and HALT at 24. Files with different marks
    // can be told apart while their labels and offsets agree.
    static Cd3Script Marked(WORD mark)
    {
        Cd3Script script;
        script.Command(TRACE, {A::Int(mark)}).Label("L").Command(TRACE).Command(HALT);
        return script;
    }
    // Reads the first command's argument straight from the held file, wherever the cursor stands.
    LONG Mark() { return static_cast<LONG>(CdRecord(Scenario()->Reader().File()->Code() + 8).Value()); }
};

TEST_F(ScenarioFileTest, AJumpInsideTheHeldFileDoesNotReloadIt)
{
    Install("a", Marked(1));
    Start(ProbeTable().data(), kTableSize, "a");
    const CCdReader3Factor* const held = Scenario()->Reader().File();
    // With the file gone from the folder a reload would fail, so the jumps below succeed only
    // through the held copy.
    Remove("a");
    ASSERT_EQ(ScenarioJump(scenario, &g_LocalSceneParam, nullptr, "L"), S_OK);
    EXPECT_EQ(Position(), 16u);
    EXPECT_EQ(g_LocalSceneParam.GetScriptPos(), 16u);
    // Naming the held file, in another case, uses the same copy.
    ASSERT_EQ(ScenarioJump(scenario, &g_LocalSceneParam, "A", "L"), S_OK);
    EXPECT_EQ(Scenario()->Reader().File(), held);
    EXPECT_EQ(Scenario()->Files().Count(), 1u);
    // The name takes the spelling of the latest jump, even though the file was not replaced.
    EXPECT_STREQ(Scenario()->FileName(), "A");
}

TEST_F(ScenarioFileTest, ASecondFileEvictsTheFirstWhichIsReadAgainOnTheWayBack)
{
    Install("a", Marked(1));
    Install("b", Marked(2));
    Start(ProbeTable().data(), kTableSize, "a");
    ASSERT_EQ(ScenarioJump(scenario, &g_LocalSceneParam, "b", "L"), S_OK);
    EXPECT_EQ(Mark(), 2);
    EXPECT_EQ(Scenario()->Files().Count(), 1u);
    EXPECT_EQ(Scenario()->Files().Find("a"), nullptr);
    EXPECT_STREQ(g_LocalSceneParam.GetScenarioName(), "b");
    // New contents under the old name: 1 would mean that a kept copy was used, 3 shows a fresh
    // read.
    Install("a", Marked(3));
    ASSERT_EQ(ScenarioJump(scenario, &g_LocalSceneParam, "a", "L"), S_OK);
    EXPECT_EQ(Mark(), 3);
}

TEST_F(ScenarioFileTest, AFailedLoadKeepsTheHeldFileAndNamesWhatIsMissing)
{
    Install("a", Marked(1));
    Start(ProbeTable().data(), kTableSize, "a");
    EXPECT_TRUE(FAILED(ScenarioJump(scenario, &g_LocalSceneParam, "nope", "L")));
    EXPECT_EQ(reports.Count("シナリオファイル \"nope\" が存在していません。"), 1u);
    EXPECT_EQ(reports.Count("シナリオファイル \"nope\" が存在していないか、無効なファイルです。"), 1u);
    Cd3Image damaged = Marked(2).Build();
    // A single changed bit in the finished image is enough to have the load refused.
    damaged.bytes[damaged.Block(Cd3Block::Code).start] ^= 1;
    Install("d", damaged);
    EXPECT_EQ(ScenarioJump(scenario, &g_LocalSceneParam, "d", "L"), E_DAMAGED_DATA);
    // The cursor still walks the held file.
    EXPECT_STREQ(Scenario()->FileName(), "a");
    EXPECT_EQ(Mark(), 1);
    // The failed jumps moved neither the cursor nor the handler, so the script starts at 0 as if
    // they had not been tried.
    EXPECT_EQ(Frame(), (Trace{"T0", "T16", "halt"}));

    // A null name searches the held file, and the report must carry that file's name.
    EXPECT_EQ(ScenarioJump(scenario, &g_LocalSceneParam, nullptr, "M"), E_FAIL);
    EXPECT_EQ(reports.Count("シナリオファイル \"a\" 内にラベル \"M\" が存在していません。"), 1u);
}

TEST_F(ScenarioFileTest, OverlongNamesAreRefusedBeforeAnythingIsPushed)
{
    Install("a", Marked(1));
    Start(ProbeTable().data(), kTableSize, "a");
    const std::string name128(128, 'n');
    const std::string name129(129, 'n');
    // A return label may have 128 bytes; 129 is the first length refused. The depth stays 0, so no
    // record is left for a later return to pop.
    EXPECT_EQ(ScenarioCall(scenario, &g_LocalSceneParam, nullptr, "L", name129.c_str()),
              STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(g_LocalSceneParam.GetCallDepth(), 0u);
    ASSERT_EQ(ScenarioCall(scenario, &g_LocalSceneParam, nullptr, "L", name128.c_str()), S_OK);
    EXPECT_EQ(g_LocalSceneParam.GetCallDepth(), 1u);
    EXPECT_EQ(ScenarioLoadFile(scenario, name129.c_str(), 0), E_INVALIDARG);
    EXPECT_STREQ(Scenario()->FileName(), "a");
}

TEST_F(ScenarioFileTest, LoadsByOffsetOrReturnLabel)
{
    Cd3Script script = Marked(1);
    // Four records come before it, so R is offset 32 and the code ends at 40, the offset tried
    // below.
    script.ReturnPoint("R").Command(TRACE);
    Install("a", script);
    Start(ProbeTable().data(), kTableSize, nullptr);
    ASSERT_EQ(ScenarioLoadFile(scenario, "a", 16), S_OK);
    EXPECT_EQ(Position(), 16u);
    // An offset that names no record gives the first command, reported.
    const size_t before = reports.Count("lies outside");
    ASSERT_EQ(ScenarioLoadFile(scenario, "a", 40), S_OK);
    EXPECT_EQ(Position(), 0u);
    EXPECT_EQ(reports.Count("lies outside"), before + 1);
    ASSERT_EQ(ScenarioLoadFileAtReturnLabel(scenario, "a", "R"), S_OK);
    EXPECT_EQ(Position(), 32u);
    EXPECT_EQ(g_LocalSceneParam.GetScriptPos(), 32u);
    // L exists only as a plain label, and return labels are looked up apart from those.
    EXPECT_EQ(ScenarioLoadFileAtReturnLabel(scenario, "a", "L"), E_FAIL);
}

TEST_F(ScenarioFileTest, TheSavedStateResumesTheSameCommand)
{
    Cd3Script script;
    // Command 12 is at 8, its arguments at 16 and 24, and WAIT_ONCE at 32. Id 12 has no probe, so
    // no frame may run while the cursor is on it.
    script.Command(HALT).Command(12, {A::Int(4), A::Str("p")}).Command(WAIT_ONCE).Command(HALT);
    Install("a", script);
    Start(ProbeTable().data(), kTableSize, "a");
    ASSERT_EQ(AdvanceScenarioCommand(scenario, nullptr, 0), S_OK);
    // The frame is made from the current command's arguments and leaves the cursor behind them, so
    // the advance below skips 0 records and still reaches 32.
    ASSERT_EQ(Scenario()->Params().PushFrame(), S_OK);
    ASSERT_EQ(AdvanceScenarioCommand(scenario, nullptr, 0), S_OK);
    ASSERT_EQ(Position(), 32u);
    folder.WriteBytes("slot.bin", {});
    {
        CRWFile out;
        ASSERT_EQ(out.Open(folder.Game("slot.bin").c_str(), true, true, true), S_OK);
        ASSERT_EQ(SaveScenarioState(scenario, out.GetHandle()), S_OK);
    }
    const std::vector<BYTE> saved = folder.ReadBytes("slot.bin");
    ASSERT_GE(saved.size(), 4u);
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 4), "SnrO");
    // Kept aside because starting the new task records a position of its own.
    const DWORD position = g_LocalSceneParam.GetScriptPos();

    // A new task, as after loading a slot: the file, the state, the recorded position.
    EndTaskNow(scenario);
    Controller().Run();
    Start(ProbeTable().data(), kTableSize, "a");
    EXPECT_EQ(Scenario()->Params().FrameCount(), 0u);
    CRWFile in;
    ASSERT_EQ(in.Open(folder.Game("slot.bin").c_str(), true, false, false), S_OK);
    ASSERT_EQ(LoadScenarioState(scenario, in.GetHandle()), S_OK);
    ASSERT_EQ(Scenario()->Params().FrameCount(), 1u);
    const SParamStackFactor* const frame = Scenario()->Params().NewestFrame();
    EXPECT_STREQ(frame->Text(frame->items[1]), "p");
    g_LocalSceneParam.SetScriptPos(position);
    // The seek depends on the position set just above, and the fetch then picks the handler of the
    // command found there. Without the fetch the handler from the start of the file would remain.
    ASSERT_EQ(ScenarioSeekToRecordedPosition(scenario), S_OK);
    ASSERT_EQ(ScenarioFetchNext(scenario), S_OK);
    EXPECT_EQ(Position(), 32u);
    EXPECT_EQ(Frame(), (Trace{"wait"}));

    // Another tag is damaged save data; the frames stay.
    folder.WriteBytes("slot.bin", {'S', 'n', 'r', 'X', 0, 0, 0, 0, 0, 0});
    CRWFile other;
    ASSERT_EQ(other.Open(folder.Game("slot.bin").c_str(), true, false, false), S_OK);
    EXPECT_EQ(LoadScenarioState(scenario, other.GetHandle()), E_SAVE_DAMAGED);
    std::vector<BYTE> damaged = saved;
    // The four tag bytes are intact here, so the damage must be found further in, and the loaded
    // frame has to survive that as well.
    damaged[8] ^= 1;
    folder.WriteBytes("slot.bin", damaged);
    CRWFile bad;
    ASSERT_EQ(bad.Open(folder.Game("slot.bin").c_str(), true, false, false), S_OK);
    EXPECT_EQ(LoadScenarioState(scenario, bad.GetHandle()), E_SAVE_DAMAGED);
    EXPECT_EQ(Scenario()->Params().FrameCount(), 1u);
}

TEST_F(ScenarioFileTest, FrameItemsThatPointedIntoAReplacedFileReadAsNothing)
{
    Install("a", Marked(1));
    Cd3Script caller;
    // Item 0 refers to the file's data block, while item 1 carries its number itself.
    caller.Command(12, {A::Data(0), A::Int(2)}).Data({'d'});
    Install("c", caller);
    Start(ProbeTable().data(), kTableSize, "c");
    ASSERT_EQ(Scenario()->Params().PushFrame(), S_OK);
    EXPECT_NE(Scenario()->Params().NewestFrame()->items[0].data, nullptr);
    ASSERT_EQ(ScenarioLoadFile(scenario, "a", 0), S_OK);
    // The frame outlives the file it was made from. Clearing the pointer keeps it from referring
    // to the replaced file's data.
    EXPECT_EQ(Scenario()->Params().NewestFrame()->items[0].data, nullptr);
    EXPECT_EQ(Scenario()->Params().NewestFrame()->items[1].value, 2);
}

}  // namespace
