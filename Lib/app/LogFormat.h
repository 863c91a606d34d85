#pragma once
// The log file's layout constants, shared by the writer and by readers of the log.

#include "Platform/Win32Types.h"

namespace LogFormat {
// Every stored log text is XORed with this byte; the same operation restores it.
constexpr BYTE kTextScramble = 0xA7;
constexpr size_t kMaxTextLength = 1024;
// Records are appended only while the file is smaller than this.
constexpr DWORD kFileSizeLimit = 0xA00000;
constexpr char kHeaderTag[4] = {'L', 'O', 'G', ' '};
constexpr char kRecordTag[4] = {'D', 'A', 'T', 'A'};
}  // namespace LogFormat
