/*
 * Tests an incremental MD5 class, the conversion between digests and hex text, and a Catmull-Rom
 * interpolation helper. Digest hashes a whole input through a fresh object, and its result is the
 * reference for inputs fed in pieces. The fixed vectors in turn check Digest itself, so a failure
 * there makes the comparisons in the later MD5 test meaningless.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Lib/app/GameResult.h"
#include "Lib/app/KeyInterpolation.h"
#include "Lib/app/MD5.h"

namespace {

std::string Digest(const std::string& text)
{
    CMD5 md5;
    md5.Init();
    EXPECT_TRUE(md5.Update(text.data(), static_cast<DWORD>(text.size())));
    return md5.GetHexDigest();
}

TEST(CMD5, Rfc1321Vectors)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, hex] : vectors)
        EXPECT_EQ(Digest(text), hex) << text;
}

TEST(CMD5, PiecesEqualWholeAndFinalLeavesObject)
{
    const std::string text(200, 'q');
    CMD5 md5;
    md5.Init();
    md5.Update("a", 1);
    md5.Update("bc", 2);
    BYTE first[16], second[16];
    md5.Final(first);
    // No input came between the two calls, so an equal result shows that Final pads a copy of the
    // state and not the state itself.
    md5.Final(second);
    EXPECT_EQ(std::memcmp(first, second, 16), 0);
    EXPECT_STREQ(md5.GetHexDigest(), "900150983cd24fb0d6963f7d28e17f72");

    // Feeding after Final continues the same input.
    md5.Update("d", 1);
    EXPECT_EQ(std::string(md5.GetHexDigest()), Digest("abcd"));

    // MD5 works on 64-byte blocks and keeps the last 8 bytes of the padding for the length. A tail
    // of 55 bytes still fits with its padding byte, 56 forces another block, and 63, 64 and 65
    // surround the block edge. Split 0 feeds an empty first piece.
    for (size_t split : {0, 1, 55, 56, 63, 64, 65, 127, 199}) {
        CMD5 pieces;
        pieces.Init();
        pieces.Update(text.data(), static_cast<DWORD>(split));
        pieces.Update(text.data() + split, static_cast<DWORD>(text.size() - split));
        EXPECT_EQ(std::string(pieces.GetHexDigest()), Digest(text)) << split;
    }
    EXPECT_FALSE(md5.Update(nullptr, 1));
}

TEST(Md5Hex, RoundTripAndRefusals)
{
    BYTE digest[16];
    EXPECT_EQ(Md5FromHex(digest, "900150983CD24FB0D6963F7D28E17F72"), S_OK);
    char text[33];
    ASSERT_TRUE(Md5ToHex(text, digest));
    EXPECT_STREQ(text, "900150983cd24fb0d6963f7d28e17f72");
    // The length is right and only the last character, g, is no hex digit.
    EXPECT_EQ(Md5FromHex(digest, "900150983cd24fb0d6963f7d28e17f7g"), E_INVALID_DATA);
    EXPECT_EQ(Md5FromHex(digest, "9001"), E_INVALID_DATA);
    EXPECT_EQ(Md5FromHex(nullptr, text), E_INVALIDARG);
    EXPECT_FALSE(Md5ToHex(nullptr, digest));
}

TEST(CatmullRomInterpolate, EndsAndEvenSpacing)
{
    const float spacings[][3] = {{1, 1, 1}, {0.5f, 2, 7}, {3, 0.25f, 1}};
    for (const auto& d : spacings) {
        float value = 0;
        CatmullRomInterpolate(&value, d[0], d[1], d[2], -4, 1.5f, 9.25f, 3, 0);
        EXPECT_FLOAT_EQ(value, 1.5f);
        CatmullRomInterpolate(&value, d[0], d[1], d[2], -4, 1.5f, 9.25f, 3, 1);
        EXPECT_FLOAT_EQ(value, 9.25f);
    }
    // Even spacing on a straight line stays on the line.
    float middle = 0;
    CatmullRomInterpolate(&middle, 1, 1, 1, 0, 1, 2, 3, 0.5f);
    EXPECT_FLOAT_EQ(middle, 1.5f);
}

TEST(CatmullRomInterpolate, CoincidentKeysGiveFlatTangent)
{
    float value = -1;
    // Zero spacings would divide by zero. At 0.5 the blend weighs 1 and 3 by one half each, which
    // gives 2.
    CatmullRomInterpolate(&value, 0, 0, 0, 5, 1, 3, 7, 0.5f);
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_FLOAT_EQ(value, 2.0f);  // both tangents 0: plain Hermite blend of p1 and p2
}

}  // namespace
