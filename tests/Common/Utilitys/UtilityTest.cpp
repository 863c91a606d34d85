#include <gtest/gtest.h>

#include "Common/Utilitys/Utility.h"
#include "Lib/app/Zpak.h"

namespace {

TEST(ZpakErrorToHResult, DamageOpenAndUnknownNumbers)
{
    const struct {
        int xr;
        DWORD hr;
    } cases[] = {
        {ZPAK_OK, 0},
        {ZPAK_E_READ, 0x8007001Eu},
        {ZPAK_E_OPEN, 0x8007006Eu},
        {ZPAK_E_NUMBER, 0x80004005u},
        {ZPAK_E_KIND, 0x8007049Cu},
        {ZPAK_E_CRC, 0x8007049Cu},
        {ZPAK_E_NOT_FOUND, 0x8007049Cu},
        {ZPAK_E_SEEK, 0x80070019u},
        {ZPAK_E_VERSION, 0x8007049Cu},
        {ZPAK_E_MALFORMED, 0x8007000Du},
        {ZPAK_E_SHARING, 0x80070020u},
        {ZPAK_E_PATH_NOT_FOUND, 0x80070003u},
        {17, 0x80004005u},
        {-1, 0x80004005u},
        {24, 0x80004005u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZpakErrorToHResult(c.xr), MakeHResult(c.hr)) << c.xr;
}

}  // namespace
