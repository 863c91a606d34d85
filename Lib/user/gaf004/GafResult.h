#pragma once
// The picture library's own result codes: 0 success, 1 to 42 failures. They
// become HRESULTs only at the library's edge (GafResultToHResult).

#include "Lib/app/Report.h"
#include "Platform/Win32Types.h"

using GafResult = UINT;

constexpr GafResult GAF_OK = 0;
constexpr GafResult GAF_E_OUTOFMEMORY = 2;
constexpr GafResult GAF_E_VERSION_RANGE = 3;     // interface version outside 0xB0000..0xBFFFF
constexpr GafResult GAF_E_ARGUMENT = 4;          // required pointer or argument missing
constexpr GafResult GAF_E_INVALID = 5;           // invalid handle or destination description
constexpr GafResult GAF_E_OPEN = 6;              // opening the container file failed
constexpr GafResult GAF_E_FORMAT = 7;            // not a container, header CRC, chunk length too large
constexpr GafResult GAF_E_UNSUPPORTED_PNG = 8;   // interlaced, unknown colour type, writer colour type
constexpr GafResult GAF_E_DAMAGED = 9;           // malformed chunk, chunk CRC, damaged PNG stream
constexpr GafResult GAF_E_READ = 10;
constexpr GafResult GAF_E_WRITE = 11;
constexpr GafResult GAF_E_BUFFER = 12;           // caller buffer too small
constexpr GafResult GAF_E_PNG_READER = 13;
constexpr GafResult GAF_E_PNG_WRITER = 14;
constexpr GafResult GAF_E_PNG_INFO = 15;
constexpr GafResult GAF_E_NO_CALLBACKS = 16;
constexpr GafResult GAF_E_EMPTY_RECT = 17;
constexpr GafResult GAF_E_PNG_LIBRARY = 18;      // any other libpng error
constexpr GafResult GAF_E_CANCELLED = 20;
constexpr GafResult GAF_E_SEEK = 21;
constexpr GafResult GAF_E_RECORD_SIZE = 22;
constexpr GafResult GAF_E_NOT_OPEN = 23;
constexpr GafResult GAF_E_INDEX = 24;            // picture or tag index out of range
constexpr GafResult GAF_E_VERSION_BITS = 25;     // interface version with bits 8 to 15 set
constexpr GafResult GAF_E_CONTAINER_VERSION = 26;
constexpr GafResult GAF_E_NO_KEY = 28;
constexpr GafResult GAF_E_PLANE_KIND = 31;       // plane kind or JPEG colour space not decodable
constexpr GafResult GAF_E_NO_PALETTE = 32;       // index copy from a picture without a palette
constexpr GafResult GAF_E_JPEG_LIBRARY = 33;
constexpr GafResult GAF_E_ABSENT = 34;           // chunk absent
constexpr GafResult GAF_E_NOT_IMPLEMENTED = 38;  // destination kind not implemented
constexpr GafResult GAF_E_ACCESS_DENIED = 39;
constexpr GafResult GAF_E_SHARING = 40;
constexpr GafResult GAF_E_FILE_NOT_FOUND = 41;
constexpr GafResult GAF_E_PATH_NOT_FOUND = 42;
constexpr GafResult GAF_RESULT_LAST = 42;

// A called step failed: "gr=%u", or "cancel" at the notice level for 20; returns the code.
GafResult ReportGafResult(const SourceLocation& where, GafResult code);
