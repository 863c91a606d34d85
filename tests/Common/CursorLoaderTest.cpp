/*
 * Tests the loading of the cursor table from three animated cursor files, each checked against a
 * digest listed in cur/cur.def. The fixture makes the files in memory; a test installs them with
 * the digests it chooses, then loads. A wrong or missing digest fails the load as damage, while a
 * file that matches its digest but cannot be used as a cursor only costs its own slot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/AppResources.h"
#include "Common/CursorLoader.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/MD5.h"
#include "Platform/Window/Cursor.h"
#include "fixtures/AniCursorWriter.h"
#include "support/DataFolder.h"
#include "support/LoggedFolderTest.h"

namespace {

std::string HexDigest(const std::vector<BYTE>& bytes)
{
    CMD5 md5;
    md5.Init();
    md5.Update(bytes.data(), static_cast<DWORD>(bytes.size()));
    return md5.GetHexDigest();
}

class CursorLoaderTest : public LoggedFolderTest {
protected:
    void SetUp() override
    {
        LoggedFolderTest::SetUp();
        RegisterAppResources();
        // The differing n gives each file its own bytes, which the test with a swapped digest
        // relies on.
        for (int n = 1; n <= 3; ++n)
            files.push_back(EncodeAniCursor({AniCursorImage{2, 1, 0, 0, 32, {0xFF112233, 0}}}, {}, n));
    }
    void TearDown() override
    {
        DestroyLoaded();
        LoggedFolderTest::TearDown();
    }
    // Only the cursors made from files are the test's to destroy.
    void DestroyLoaded()
    {
        for (HCURSOR& cursor : table) {
            DestroyCursor(cursor);
            // Cleared because Load and TearDown both come here, and a handle must not be destroyed
            // a second time.
            cursor = nullptr;
        }
    }

    // Writes the three files and a list of the given digests (an empty one leaves the name out).
    void Install(const std::vector<std::string>& digests)
    {
        data.WriteFile("cur/cur.def", "");
        std::string list;
        for (int n = 1; n <= 3; ++n) {
            const std::string name = "cur0" + std::to_string(n) + ".ani";
            data.WriteBytes("cur/" + name, files[n - 1]);
            if (!digests[n - 1].empty())
                list += "file \"" + name + "\" \"" + digests[n - 1] + "\";\n";
        }
        data.WriteFile("cur/cur.def", list);
    }

    HRESULT Load()
    {
        DestroyLoaded();
        return LoadCursors(reinterpret_cast<HINSTANCE>(1), table);
    }

    DataFolder data;
    std::vector<std::vector<BYTE>> files;
    HCURSOR table[CURSOR_TABLE_SIZE] = {};
};

TEST_F(CursorLoaderTest, ListedIntactCursorsAllLoad)
{
    Install({HexDigest(files[0]), HexDigest(files[1]), HexDigest(files[2])});
    ASSERT_EQ(Load(), S_OK);
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    EXPECT_EQ(table[0], arrow);
    EXPECT_EQ(table[1], LoadCursorA(nullptr, IDC_HAND));
    // Slots 2 to 4 belong to the three files, in order; slots 0 and 1 hold system cursors.
    for (int i = 2; i < 5; ++i)
        EXPECT_NE(table[i], arrow);
}

TEST_F(CursorLoaderTest, ADigestThatDiffersOrAMissingEntryIsDamage)
{
    // The second file is listed with the first one's digest.
    Install({HexDigest(files[0]), HexDigest(files[0]), HexDigest(files[2])});
    EXPECT_EQ(Load(), E_DAMAGED_DATA);
    Install({HexDigest(files[0]), HexDigest(files[1]), ""});
    EXPECT_EQ(Load(), E_DAMAGED_DATA);
    std::filesystem::remove(data.Host("cur/cur.def"));
    EXPECT_EQ(Load(), E_FILE_NOT_FOUND);
}

TEST_F(CursorLoaderTest, AnIntactFileThatIsNoCursorOnlyFallsBackToTheArrow)
{
    // Replaced before the digests are taken, so the digest matches and only the use as a cursor
    // fails.
    files[1] = {'n', 'o', 't', ' ', 'a', 'n', 'i'};
    Install({HexDigest(files[0]), HexDigest(files[1]), HexDigest(files[2])});
    const size_t before = LogCount();
    EXPECT_EQ(Load(), CURSORS_PARTIAL);
    // Slot 3 is that of files[1]; its neighbour in slot 2 still loads.
    EXPECT_EQ(table[3], LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_NE(table[2], LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_TRUE(LoggedSince(before, "カーソルをロードできませんでした。:file="));
}

}  // namespace
