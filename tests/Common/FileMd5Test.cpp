/*
 * Compares the digest computed from a file on disk with the one CMD5 gives for the same bytes in
 * memory, and pins the codes returned for a missing file and a null path.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Common/FileMd5.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/MD5.h"
#include "support/TempFolder.h"

namespace {

TEST(FileMd5Test, DigestOfAFileLongerThanOnePiece)
{
    TempFolder folder;
    std::vector<BYTE> bytes(2500);
    // As 7 is odd, the pattern repeats only every 256 bytes.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<BYTE>(i * 7);
    folder.WriteBytes("f.bin", bytes);
    BYTE digest[16] = {};
    ASSERT_EQ(ComputeFileMd5(folder.Game("f.bin").c_str(), digest), S_OK);
    CMD5 md5;
    md5.Init();
    md5.Update(bytes.data(), static_cast<DWORD>(bytes.size()));
    BYTE expected[16];
    md5.Final(expected);
    EXPECT_EQ(std::vector<BYTE>(digest, digest + 16), std::vector<BYTE>(expected, expected + 16));

    EXPECT_EQ(ComputeFileMd5(folder.Game("missing.bin").c_str(), digest), E_FILE_NOT_FOUND);
    EXPECT_EQ(ComputeFileMd5(nullptr, digest), E_INVALIDARG);
}

}  // namespace
