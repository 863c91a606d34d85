// Conversions for the host side of the platform layer (paths, window titles,
// glyph codes): code page 932 to and from UTF-8 and UTF-32.
#include "Platform/Text/Codec.h"
#include "Platform/Text/Text.h"

std::string Cp932ToUtf8(const std::string& text)
{
    return EncodeUtf8(DecodeCp932(text));
}

std::string Utf8ToCp932(const std::string& text)
{
    return EncodeCp932(DecodeUtf8(text), "?", nullptr);
}

std::u32string Cp932ToUtf32(const std::string& text)
{
    return DecodeCp932(text);
}
