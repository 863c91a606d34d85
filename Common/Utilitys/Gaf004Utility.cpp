#include "Common/Utilitys/Gaf004Utility.h"

#include <cstring>

#include "Lib/app/GameResult.h"
#include "Lib/user/gaf004/GafKey.h"

namespace {

constexpr HRESULT kFail = E_FAIL;
constexpr HRESULT kDamaged = E_DAMAGED_DATA;

// Indexed by the code.
constexpr HRESULT kHResults[GAF_RESULT_LAST + 1] = {
    S_OK,                                  // 0
    kFail,                                 // 1
    E_OUTOFMEMORY,                         // 2
    kFail,                                 // 3
    E_INVALIDARG,                          // 4
    E_INVALID_DATA,                        // 5
    HRESULT_FROM_WIN32(110),               // 6 ERROR_OPEN_FAILED
    kDamaged,                              // 7
    kDamaged,                              // 8
    kDamaged,                              // 9
    HRESULT_FROM_WIN32(ERROR_READ_FAULT),  // 10
    HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), // 11
    kFail,                                 // 12
    kFail,                                 // 13
    kFail,                                 // 14
    kFail,                                 // 15
    E_OBJECT_MISSING,                      // 16
    kDamaged,                              // 17
    kFail,                                 // 18
    kDamaged,                              // 19
    E_USER_CANCELLED,                      // 20
    HRESULT_FROM_WIN32(25),                // 21 ERROR_SEEK
    kFail,                                 // 22
    kFail,                                 // 23
    kDamaged,                              // 24
    kFail,                                 // 25
    kDamaged,                              // 26
    kFail,                                 // 27
    kFail,                                 // 28
    kFail,                                 // 29
    kDamaged,                              // 30
    kDamaged,                              // 31
    kDamaged,                              // 32
    kFail,                                 // 33
    kDamaged,                              // 34
    kDamaged,                              // 35
    kDamaged,                              // 36
    kFail,                                 // 37
    E_NOTIMPL,                             // 38
    E_ACCESSDENIED,                        // 39
    E_SHARING_VIOLATION,                   // 40
    E_FILE_NOT_FOUND,                      // 41
    E_PATH_NOT_FOUND,                      // 42
};

}  // namespace

HRESULT GafResultToHResult(GafResult code)
{
    return code <= GAF_RESULT_LAST ? kHResults[code] : kFail;
}

bool IsGafOwnerTagAccepted(LPCSTR ownerTag)
{
    if (ownerTag && (std::strcmp(ownerTag, GAF_OWNER_TAG_EDITION) == 0 || std::strcmp(ownerTag, GAF_OWNER_TAG_SHARED) == 0))
        return true;
    ReportMessage(SRC_LOC, REPORT_ERROR, "error");
    return false;
}
