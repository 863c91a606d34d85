/*
 * Checks the per-scene state that goes into a save: the setters with their limits, the caption and
 * call stacks, and the bytes that Save writes and Load reads. SceneBytes builds the expected file
 * from plain arguments, so the saved form is compared with a layout spelled out here and not just
 * with what Load accepts. The fixture starts each test from a Reset scene. Damaged files are made
 * by altering saved bytes, with the CRC redone where a later check is the target.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common/SaveControl/LocalSceneParam.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "fixtures/CrcBytes.h"
#include "support/HandleFile.h"
#include "support/LoggedFolderTest.h"

namespace {

// 4 tag + 36 caption + 128 scenario name + 13 * 4 words + 10 * 37 stacked captions + 4 depth + 2
// CRC = 596.
constexpr size_t kSceneBlockSize = 596;
// Steps back over the 2-byte CRC and the 4-byte depth, to 590.
constexpr size_t kDepthOffset = kSceneBlockSize - 6;

SceneCallRecord Call(const char* name, const char* label, DWORD value)
{
    SceneCallRecord call{};
    std::strcpy(call.scenarioName, name);
    std::strcpy(call.returnLabel, label);
    call.value = value;
    // Set so that a reload can show that the file does not carry this flag: it comes back as 0.
    call.hasParameters = 1;
    return call;
}

// Pads with zeros up to width, or cuts there. A text of exactly width bytes gets no terminator, as
// with the 128-character scenario name used below.
std::vector<BYTE> Field(const std::string& text, size_t width)
{
    std::vector<BYTE> field(text.begin(), text.end());
    field.resize(width, 0);
    return field;
}

// "LSNP" then "CLST" laid down from the documented layout.
std::vector<BYTE> SceneBytes(const std::string& caption, const std::string& name, const std::vector<DWORD>& words,
                             const std::vector<std::string>& stack, const std::vector<SceneCallRecord>& calls)
{
    std::vector<BYTE> bytes = {'L', 'S', 'N', 'P'};
    const auto append = [&](const std::vector<BYTE>& field) { bytes.insert(bytes.end(), field.begin(), field.end()); };
    append(Field(caption, 36));
    append(Field(name, 128));
    for (DWORD word : words)
        AppendLe32(bytes, word);
    // All ten places are written whatever the depth, unused ones as zeros, which keeps the LSNP
    // block at a fixed size.
    for (size_t i = 0; i < 10; ++i)
        append(Field(i < stack.size() ? stack[i] : "", 37));
    AppendLe32(bytes, static_cast<DWORD>(stack.size()));
    AppendCrcHighFirst(bytes, 0);

    const size_t start = bytes.size();
    AppendBytes(bytes, "CLST", 4);
    AppendLe32(bytes, static_cast<DWORD>(calls.size()));
    AppendCrcHighFirst(bytes, start);
    // Each record is 128 + 128 + 4 + 2 = 262 bytes and closes with its own CRC, apart from the one
    // over tag and count.
    for (const SceneCallRecord& call : calls) {
        const size_t record = bytes.size();
        append(Field(call.scenarioName, 128));
        append(Field(call.returnLabel, 128));
        AppendLe32(bytes, call.value);
        AppendCrcHighFirst(bytes, record);
    }
    return bytes;
}

class LocalSceneParamTest : public LoggedFolderTest {
protected:
    void SetUp() override
    {
        LoggedFolderTest::SetUp();
        scene.Reset();
    }

    CLocalSceneParam scene;
};

TEST_F(LocalSceneParamTest, ResetAndSetters)
{
    EXPECT_STREQ(scene.GetScenarioName(), "main");
    EXPECT_EQ(scene.GetFontSize(), 100);
    EXPECT_EQ(scene.GetFontColor(), 0xFFFFFFu);
    EXPECT_EQ(scene.GetCallDepth(), 0u);
    // Construction alone does not give these defaults: the font size is 0 until Reset or Load.
    EXPECT_EQ(CLocalSceneParam().GetRecord().fontSize, 0u);

    // 10 and 1000 are both allowed; a value outside is refused and the old one stays.
    for (const LONG size : {9, 1001, -1})
        EXPECT_EQ(scene.SetFontSize(size), E_INVALIDARG) << size;
    EXPECT_EQ(scene.GetFontSize(), 100);
    EXPECT_EQ(scene.SetFontSize(10), S_OK);
    EXPECT_EQ(scene.SetFontSize(1000), S_OK);
    EXPECT_EQ(scene.GetFontSize(), 1000);

    EXPECT_EQ(scene.SetCurrentWindow(1), E_INVALIDARG);
    EXPECT_EQ(scene.SetCurrentWindow(0), S_OK);
    // 0x35 is accepted but stored as 5; the upper digit is dropped.
    EXPECT_EQ(scene.SetBustupMode(0x35), S_OK);
    EXPECT_EQ(scene.GetRecord().bustupMode, 5u);

    const std::string longName(200, 'n');
    // Too long a name is reported as an error yet still stored, cut to 128 characters, whereas a
    // caption is cut to 36 and answers S_OK.
    EXPECT_EQ(scene.SetScenarioName(longName.c_str()), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(scene.GetScenarioName()), longName.substr(0, 128));
    EXPECT_EQ(scene.SetScenarioName(nullptr), E_INVALIDARG);
    EXPECT_EQ(scene.SetScenarioName("ch01"), S_OK);
    EXPECT_STREQ(scene.GetScenarioName(), "ch01");

    const std::string caption(40, 'c');
    EXPECT_EQ(scene.SetCaption(caption.c_str(), 40), S_OK);
    EXPECT_EQ(std::string(scene.GetCaption()), caption.substr(0, 36));
    EXPECT_EQ(scene.SetCaption("short", 3), S_OK);
    EXPECT_STREQ(scene.GetCaption(), "sho");
    EXPECT_EQ(scene.SetCaption("other", -1), E_INVALIDARG);
    EXPECT_EQ(scene.SetCaption(nullptr, 2), E_INVALIDARG);
    EXPECT_STREQ(scene.GetCaption(), "sho");
    ASSERT_EQ(g_LocalSceneParam.SetCaption("global", 6), S_OK);
    char out[37];
    GetSceneCaption(out);
    EXPECT_STREQ(out, "global");
}

TEST_F(LocalSceneParamTest, CaptionStackOfTen)
{
    // Popping writes the stacked caption back as the current one, so the captions return in
    // reverse. The eleventh push fails and leaves the ten entries as they were.
    for (int i = 0; i < 10; ++i) {
        const std::string caption = "caption" + std::to_string(i);
        ASSERT_EQ(scene.SetCaption(caption.c_str(), static_cast<int>(caption.size())), S_OK);
        EXPECT_EQ(scene.PushCaption(), S_OK) << i;
    }
    EXPECT_EQ(scene.PushCaption(), E_FAIL);
    EXPECT_EQ(scene.GetCaptionDepth(), 10u);
    for (int i = 9; i >= 0; --i) {
        ASSERT_EQ(scene.PopCaption(), S_OK);
        EXPECT_EQ(std::string(scene.GetCaption()), "caption" + std::to_string(i));
    }
    EXPECT_EQ(scene.PopCaption(), E_NO_MORE_ITEMS);
    ASSERT_EQ(scene.PushCaption(), S_OK);
    scene.ClearCaptionStack();
    EXPECT_EQ(scene.GetCaptionDepth(), 0u);
}

TEST_F(LocalSceneParamTest, CallStack)
{
    SceneCallRecord out{};
    EXPECT_EQ(scene.PopCall(&out), E_NO_MORE_ITEMS);
    EXPECT_EQ(scene.PushCall(nullptr), E_INVALIDARG);
    const SceneCallRecord first = Call("main", "back1", 10);
    const SceneCallRecord second = Call("ch02", "back2", 20);
    ASSERT_EQ(scene.PushCall(&first), S_OK);
    ASSERT_EQ(scene.PushCall(&second), S_OK);
    EXPECT_EQ(scene.GetCallDepth(), 2u);
    // A null target is refused before anything is taken off, so the next pop still yields the
    // second call.
    EXPECT_EQ(scene.PopCall(nullptr), E_INVALIDARG);
    ASSERT_EQ(scene.PopCall(&out), S_OK);
    EXPECT_STREQ(out.returnLabel, "back2");
    EXPECT_EQ(out.hasParameters, 1);
    EXPECT_EQ(scene.GetCallDepth(), 1u);
}

TEST_F(LocalSceneParamTest, SavesItsDocumentedBlocks)
{
    const std::vector<DWORD> resetWords = {0, 0, 0, 0, 0, 0, 100, 0xFFFFFF, 0, 0, 0, 0, 0};
    EXPECT_EQ(SavedBytes(folder, scene), SceneBytes("", "main", resetWords, {}, {}));
    EXPECT_EQ(SavedBytes(folder, scene).size(), kSceneBlockSize + 10);

    ASSERT_EQ(scene.SetCaption("caption A", 9), S_OK);
    ASSERT_EQ(scene.PushCaption(), S_OK);
    // The length counts bytes: the pair of escaped bytes, a space and a B make 4.
    ASSERT_EQ(scene.SetCaption("\x82\xA0 B", 4), S_OK);
    ASSERT_EQ(scene.SetScenarioName("ch03"), S_OK);
    scene.SetScriptPos(0x1234);
    scene.SetPositionCompanion(7);
    scene.SetScriptParam(8);
    ASSERT_EQ(scene.SetFontSize(150), S_OK);
    scene.SetFontColor(0x112233);
    scene.SetFontSubColor(0x445566);
    scene.SetFontSubColor2(0x778899);
    scene.SetBustupMode(3);
    const std::vector<SceneCallRecord> calls = {Call("main", "l1", 1), Call("ch01", "l2", 2),
                                                Call(std::string(128, 'x').c_str(), "l3", 3)};
    for (const SceneCallRecord& call : calls)
        ASSERT_EQ(scene.PushCall(&call), S_OK);

    // The words run script position, its companion, 0, script parameter, two zeros, font size,
    // three colours, two zeros, bustup mode.
    const std::vector<BYTE> expected =
        SceneBytes("\x82\xA0 B", "ch03", {0x1234, 7, 0, 8, 0, 0, 150, 0x112233, 0x445566, 0x778899, 0, 0, 3},
                   {"caption A"}, calls);
    const std::vector<BYTE> saved = SavedBytes(folder, scene);
    EXPECT_EQ(saved, expected);

    // Not Reset first: Load has to fill the record by itself, which saving it again confirms byte
    // for byte.
    CLocalSceneParam loaded;
    ASSERT_EQ(LoadFromBytes(folder, loaded, saved), S_OK);
    EXPECT_EQ(SavedBytes(folder, loaded), expected);
    EXPECT_EQ(loaded.GetFontSize(), 150);
    EXPECT_STREQ(loaded.GetCaption(), "\x82\xA0 B");
    ASSERT_EQ(loaded.GetCallDepth(), 3u);
    for (size_t i = calls.size(); i-- > 0;) {
        SceneCallRecord call{};
        ASSERT_EQ(loaded.PopCall(&call), S_OK);
        EXPECT_STREQ(call.scenarioName, calls[i].scenarioName);
        EXPECT_STREQ(call.returnLabel, calls[i].returnLabel);
        EXPECT_EQ(call.value, calls[i].value);
        EXPECT_EQ(call.hasParameters, 0);
    }
    ASSERT_EQ(loaded.PopCaption(), S_OK);
    EXPECT_STREQ(loaded.GetCaption(), "caption A");
}

TEST_F(LocalSceneParamTest, DamageIsRefused)
{
    const SceneCallRecord call = Call("main", "label", 5);
    ASSERT_EQ(scene.PushCall(&call), S_OK);
    const std::vector<BYTE> intact = SavedBytes(folder, scene);
    const auto flipped = [&](size_t offset) {
        std::vector<BYTE> bytes = intact;
        bytes[offset] ^= 0x40;
        return bytes;
    };
    const auto depth = [&](DWORD value) {
        std::vector<BYTE> bytes = intact;
        StoreLe32(bytes.data() + kDepthOffset, value);
        // The CRC is redone over the first 594 bytes, so that the depth limit and not the CRC
        // check decides.
        PutCrcHighFirst(bytes, 0, kSceneBlockSize - 2);
        return bytes;
    };
    // The intact file holds one call. Flipping the count turns 1 into 65, and E_DAMAGED_DATA
    // instead of E_END_OF_FILE shows that the CRC is checked before records are read by that
    // count.
    const ReadCase cases[] = {
        {"intact", intact, S_OK},
        {"a full caption stack", depth(10), S_OK},
        {"caption stack deeper than 10", depth(11), E_DAMAGED_DATA},
        {"LSNP tag", flipped(0), E_DAMAGED_DATA},
        {"LSNP field", flipped(100), E_DAMAGED_DATA},
        {"LSNP CRC", flipped(kSceneBlockSize - 1), E_DAMAGED_DATA},
        {"CLST tag", flipped(kSceneBlockSize + 1), E_DAMAGED_DATA},
        {"CLST count", flipped(kSceneBlockSize + 4), E_DAMAGED_DATA},
        {"call record", flipped(kSceneBlockSize + 10 + 130), E_DAMAGED_DATA},
        {"cut short", std::vector<BYTE>(intact.begin(), intact.end() - 1), E_END_OF_FILE},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        CLocalSceneParam loaded;
        EXPECT_EQ(LoadFromBytes(folder, loaded, c.bytes), c.expected);
        // Even after a refused load the depth stays within the ten places, so later pops cannot
        // index past them.
        EXPECT_LE(loaded.GetCaptionDepth(), 10u);
    }
    CLocalSceneParam loaded;
    EXPECT_EQ(loaded.Load(INVALID_HANDLE_VALUE), E_INVALIDARG);
    EXPECT_EQ(loaded.Save(nullptr), E_INVALIDARG);
}

}  // namespace
