/*
 * Converts byte strings and UTF-16 units to UTF-32 code points and back, so two encodings are
 * joined by decoding one and encoding into the other. Code page 932 runs through one iconv
 * descriptor per thread and direction, in a loop that stops at each unit iconv refuses, deals with
 * it by hand and resumes. UTF-8 and UTF-16 are worked out with bit arithmetic. Bad input is not
 * reported as an error: it becomes U+FFFD or, when encoding to code page 932, the caller's
 * default.
 */
#include "Platform/Text/Codec.h"

#include <iconv.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLastCodePoint = 0x10FFFF;

bool IsSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// Only Unicode scalar values can be encoded.
char32_t ScalarOrReplacement(char32_t c)
{
    return c > kLastCodePoint || IsSurrogate(c) ? kReplacement : c;
}

// iconv keeps conversion state, so each thread and direction has its own descriptor.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (Valid())
            iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as -1 cast to the handle type, not as null.
    bool Valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts until the input ends (true) or a unit cannot be converted (false);
    // `in` is then left at that unit.
    bool Run(const char*& in, size_t& inLeft, char*& out, size_t& outLeft)
    {
        // Without a descriptor nothing is consumed, so the callers' loops step through the input
        // one unit at a time with their own ASCII fallback.
        if (!Valid())
            return inLeft == 0;
        char* source = const_cast<char*>(in);
        const size_t result = iconv(handle_, &source, &inLeft, &out, &outLeft);
        in = source;
        // A full output buffer also gives -1, so callers must size the output for the worst case
        // or the stop is taken for a bad unit.
        return result != static_cast<size_t>(-1);
    }

    void Reset()
    {
        // The descriptor outlives the call, so it is put back to its initial state before the next
        // string uses it.
        if (Valid())
            iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    }

private:
    iconv_t handle_;
};

Converter& Cp932Decoder()
{
    thread_local Converter decoder("UTF-32LE", "CP932");
    return decoder;
}

Converter& Cp932Encoder()
{
    thread_local Converter encoder("CP932", "UTF-32LE");
    return encoder;
}

void AppendUtf32Le(std::u32string& text, const char* begin, const char* end)
{
    for (const char* p = begin; p + 4 <= end; p += 4) {
        const auto byte = [p](int i) { return static_cast<char32_t>(static_cast<unsigned char>(p[i])); };
        // Least significant byte first: 42 30 00 00 becomes U+3042.
        text += byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    }
}

}  // namespace

std::u32string DecodeCp932(std::string_view bytes)
{
    Converter& decoder = Cp932Decoder();
    std::u32string text;
    text.reserve(bytes.size());
    std::string buffer(bytes.size() * 4, '\0');  // a byte gives at most one code point
    const char* in = bytes.data();
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* out = buffer.data();
        size_t outLeft = buffer.size();
        const bool finished = decoder.Run(in, inLeft, out, outLeft);
        // Appended before the result is checked, since the characters converted ahead of a bad
        // byte must be kept; the next round writes the buffer from its start again.
        AppendUtf32Le(text, buffer.data(), out);
        if (finished)
            break;
        // An invalid or cut-off sequence: only its first byte is given up, so a
        // stray lead byte does not swallow the character after it.
        const auto byte = static_cast<unsigned char>(*in);
        // With a descriptor the refused byte is always replaced: 81 20 gives U+FFFD, then the
        // space is decoded on its own. Without one, ASCII passes through and each other byte
        // becomes U+FFFD.
        text += !decoder.Valid() && byte < 0x80 ? byte : kReplacement;
        ++in;
        --inLeft;
    }
    decoder.Reset();
    return text;
}

std::string EncodeCp932(std::u32string_view text, std::string_view defaultChar, bool* usedDefault)
{
    Converter& encoder = Cp932Encoder();
    std::string units;
    units.reserve(text.size() * 4);
    for (const char32_t c : text) {
        // The byte order must match the UTF-32LE the encoder was opened with.
        for (int shift = 0; shift < 32; shift += 8)
            units += static_cast<char>((c >> shift) & 0xFF);
    }
    // A character takes at most two bytes or one copy of the default, whichever is longer. The
    // copy in the loop relies on this room, as it does not check outLeft.
    std::string bytes(text.size() * std::max<size_t>(2, defaultChar.size()), '\0');
    char* out = bytes.data();
    size_t outLeft = bytes.size();
    const char* in = units.data();
    size_t inLeft = units.size();
    bool used = false;
    while (!encoder.Run(in, inLeft, out, outLeft)) {
        // Each character is four bytes of input, so a stop at byte 8 means text[2].
        const char32_t c = text[(in - units.data()) / 4];
        if (!encoder.Valid() && c < 0x80) {
            *out++ = static_cast<char>(c);
            --outLeft;
        } else {
            out = std::copy(defaultChar.begin(), defaultChar.end(), out);
            outLeft -= defaultChar.size();
            used = true;
        }
        in += 4;
        inLeft -= 4;
    }
    encoder.Reset();
    // Cuts the worst-case buffer down to the bytes written.
    bytes.resize(static_cast<size_t>(out - bytes.data()));
    if (usedDefault != nullptr)
        *usedDefault = used;
    return bytes;
}

std::u32string DecodeUtf8(std::string_view bytes)
{
    std::u32string text;
    text.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        size_t length = 1;
        char32_t c = lead;
        // The lowest code point that needs this length. A smaller result is an overlong form: C0
        // 80 decodes to 0, below 0x80, and is replaced.
        char32_t smallest = 0;
        if (lead >= 0xC0 && lead < 0xE0) {
            length = 2;
            c = lead & 0x1F;
            smallest = 0x80;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            c = lead & 0x0F;
            smallest = 0x800;
        } else if (lead >= 0xF0 && lead < 0xF8) {
            length = 4;
            c = lead & 0x07;
            smallest = 0x10000;
        } else if (lead >= 0x80) {
            // A continuation byte without a lead (80 to BF) or a byte from F8 up cannot start a
            // sequence.
            text += kReplacement;
            ++i;
            continue;
        }
        size_t taken = 1;
        // Stops at the first byte that is not a continuation, so a cut-off sequence does not take
        // the next character: E3 81 41 gives one U+FFFD, then 'A'.
        while (taken < length && i + taken < bytes.size() &&
               (static_cast<unsigned char>(bytes[i + taken]) & 0xC0) == 0x80) {
            c = c << 6 | (static_cast<unsigned char>(bytes[i + taken]) & 0x3F);
            ++taken;
        }
        text += taken == length && c >= smallest ? ScalarOrReplacement(c) : kReplacement;
        i += taken;
    }
    return text;
}

std::string EncodeUtf8(std::u32string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (const char32_t given : text) {
        const char32_t c = ScalarOrReplacement(given);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | c >> 6);
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Four, six and six bits: U+3042 becomes E3 81 82.
            bytes += static_cast<char>(0xE0 | c >> 12);
            bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | c >> 18);
            bytes += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

std::u32string DecodeUtf16(std::u16string_view units)
{
    std::u32string text;
    text.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Ten bits from each half on top of 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200
            // = U+1F600.
            text += 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else {
            // A surrogate without its partner is replaced alone, and the unit after it is still
            // read in its own right.
            text += IsSurrogate(unit) ? kReplacement : unit;
        }
    }
    return text;
}

std::u16string EncodeUtf16(std::u32string_view text)
{
    std::u16string units;
    units.reserve(text.size());
    for (const char32_t given : text) {
        const char32_t c = ScalarOrReplacement(given);
        if (c < 0x10000) {
            units += static_cast<char16_t>(c);
        } else {
            // The reverse of the pairing in DecodeUtf16: U+1F600 leaves 0xF600, split into D83D
            // and DE00.
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return units;
}
