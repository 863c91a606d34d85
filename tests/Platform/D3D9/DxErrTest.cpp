/*
 * Checks the text DXGetErrorStringA returns for HRESULTs from COM, Win32, Direct3D, DirectSound
 * and DirectInput, and for the project's own codes. One test compares exact strings, another only
 * asks that a list of Win32 errors is known, and the last fixes the fallback text. The function is
 * called with plain values, so no device or window is needed.
 */
#include <gtest/gtest.h>

#include <string>

#include "Lib/app/GameResult.h"
#include "Platform/D3D9/DxErr.h"

namespace {

TEST(DxErrTest, NamesOfCommonCodes)
{
    struct Case {
        HRESULT hr;
        const char* name;
    };
    // Some codes are shared: 0x8007001E is Win32 error 30 folded into an HRESULT and also
    // DirectInput's input-lost code, so the expected text gives both names. 0x0876086F has its top
    // bit clear, which makes it a success code that must still be named.
    const Case cases[] = {
        {S_OK, "S_OK"},
        {S_FALSE, "S_FALSE"},
        {E_FAIL, "E_FAIL"},
        {E_INVALIDARG, "E_INVALIDARG"},
        {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
        {E_ACCESSDENIED, "E_ACCESSDENIED"},
        {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), "ERROR_FILE_NOT_FOUND"},
        {HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION), "ERROR_SHARING_VIOLATION"},
        {E_DAMAGED_DATA, "ERROR_POTENTIAL_FILE_FOUND"},
        {MakeHResult(0x88760868u), "D3DERR_DEVICELOST"},
        {MakeHResult(0x88760869u), "D3DERR_DEVICENOTRESET"},
        {MakeHResult(0x8876017Cu), "D3DERR_OUTOFVIDEOMEMORY"},
        {MakeHResult(0x8876086Cu), "D3DERR_INVALIDCALL"},
        {MakeHResult(0x0876086Fu), "D3DOK_NOAUTOGEN"},
        {MakeHResult(0x88780096u), "DSERR_BUFFERLOST"},
        {MakeHResult(0x8007001Eu), "DIERR_INPUTLOST (ERROR_READ_FAULT)"},
        {MakeHResult(0x8007000Cu), "DIERR_NOTACQUIRED (ERROR_INVALID_ACCESS)"},
        {E_ROOT_PENDING, "E_ROOT_PENDING"},
        {E_WRONG_THREAD, "E_WRONG_THREAD"},
        {E_WRITE_ACCESS, "E_WRITE_ACCESS"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(DXGetErrorStringA(c.hr), c.name) << std::hex << c.hr;
}

// Every Win32 error the platform declares has a name once folded.
TEST(DxErrTest, EveryDeclaredWin32ErrorIsNamed)
{
    const DWORD codes[] = {ERROR_INVALID_FUNCTION, ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
                           ERROR_TOO_MANY_OPEN_FILES, ERROR_ACCESS_DENIED, ERROR_INVALID_HANDLE,
                           ERROR_NOT_ENOUGH_MEMORY, ERROR_INVALID_DATA, ERROR_OUTOFMEMORY, ERROR_NO_MORE_FILES,
                           ERROR_WRITE_FAULT, ERROR_READ_FAULT, ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION,
                           ERROR_HANDLE_EOF, ERROR_HANDLE_DISK_FULL, ERROR_NOT_SUPPORTED, ERROR_FILE_EXISTS,
                           ERROR_INVALID_PARAMETER, ERROR_DISK_FULL, ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_NAME,
                           ERROR_NEGATIVE_SEEK, ERROR_DIR_NOT_EMPTY, ERROR_BUSY, ERROR_ALREADY_EXISTS,
                           ERROR_FILENAME_EXCED_RANGE, ERROR_MORE_DATA, ERROR_NO_MORE_ITEMS, ERROR_DIRECTORY,
                           ERROR_IO_PENDING, ERROR_NOT_FOUND, ERROR_CRC, ERROR_CANCELLED};
    for (const DWORD code : codes)
        EXPECT_STRNE(DXGetErrorStringA(HRESULT_FROM_WIN32(code)), "Unknown") << code;
    // The loop only rules out the fallback text, so two of its codes are compared with their exact
    // names as well.
    EXPECT_STREQ(DXGetErrorStringA(HRESULT_FROM_WIN32(ERROR_CANCELLED)), "ERROR_CANCELLED");
    EXPECT_STREQ(DXGetErrorStringA(HRESULT_FROM_WIN32(ERROR_HANDLE_EOF)), "ERROR_HANDLE_EOF");
}

TEST(DxErrTest, UnknownCodeHasNeutralText)
{
    EXPECT_STREQ(DXGetErrorStringA(MakeHResult(0x80041234u)), "Unknown");
    // A bare 2 is not the folded form of ERROR_FILE_NOT_FOUND, which is 0x80070002, so it must not
    // receive that name.
    EXPECT_STREQ(DXGetErrorStringA(2), "Unknown");
}

}  // namespace
