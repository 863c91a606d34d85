#pragma once
// Code points to and from the byte forms the platform layer meets: code page
// 932 (through iconv), UTF-8 and UTF-16. Decoders turn a malformed unit into
// U+FFFD and go on with the next byte or unit.

#include <string>
#include <string_view>

std::u32string DecodeCp932(std::string_view bytes);
// A character code page 932 cannot hold becomes `defaultChar`; `usedDefault`
// (when given) tells whether that happened.
std::string EncodeCp932(std::u32string_view text, std::string_view defaultChar, bool* usedDefault);

std::u32string DecodeUtf8(std::string_view bytes);
std::string EncodeUtf8(std::u32string_view text);

std::u32string DecodeUtf16(std::u16string_view units);
std::u16string EncodeUtf16(std::u32string_view text);
