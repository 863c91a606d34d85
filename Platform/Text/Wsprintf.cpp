// The Win32 wsprintf format set, written by hand: Windows argument widths on a
// 64-bit host, its own flags and precision rules, and its 1024-byte limit.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Text/Codec.h"
#include "Platform/Text/Text.h"

namespace {

constexpr size_t kMaxCharacters = 1023;  // a 1024-byte buffer with its terminator

class Output {
public:
    explicit Output(char* buffer) : buffer_(buffer) {}

    void Put(char c)
    {
        if (length_ < kMaxCharacters)
            buffer_[length_++] = c;
    }
    void Put(std::string_view text)
    {
        for (const char c : text)
            Put(c);
    }
    void Pad(char fill, size_t count)
    {
        for (size_t i = 0; i < count && length_ < kMaxCharacters; ++i)
            Put(fill);
    }
    int Finish()
    {
        buffer_[length_] = '\0';
        return static_cast<int>(length_);
    }

private:
    char* buffer_;
    size_t length_ = 0;
};

struct Spec {
    bool left = false;
    bool alternate = false;
    bool zero = false;
    size_t width = 0;
    std::optional<size_t> precision;
    char size = 0;  // 'h', 'l', 'w' or 'I'
    char type = 0;
};

// Reads a number; anything larger than the output could hold is as good as that.
const char* ParseCount(const char* p, size_t& value)
{
    value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min(value * 10 + static_cast<size_t>(*p - '0'), kMaxCharacters + 1);
    return p;
}

// Parses what follows a '%'; answers the position after the type character.
const char* ParseSpec(const char* p, Spec& spec)
{
    for (;; ++p) {
        if (*p == '-')
            spec.left = true;
        else if (*p == '#')
            spec.alternate = true;
        else if (*p == '0')
            spec.zero = true;
        else
            break;
    }
    p = ParseCount(p, spec.width);
    if (*p == '.') {
        size_t precision = 0;
        p = ParseCount(p + 1, precision);
        spec.precision = precision;
    }
    if (*p == 'h' || *p == 'l' || *p == 'w' || *p == 'I')
        spec.size = *p++;
    spec.type = *p;
    return *p == '\0' ? p : p + 1;
}

void PutField(Output& out, const Spec& spec, std::string_view prefix, std::string_view body)
{
    const size_t length = prefix.size() + body.size();
    const size_t padding = spec.width > length ? spec.width - length : 0;
    if (spec.left) {
        out.Put(prefix);
        out.Put(body);
        out.Pad(' ', padding);
    } else if (spec.zero) {
        out.Put(prefix);
        out.Pad('0', padding);
        out.Put(body);
    } else {
        out.Pad(' ', padding);
        out.Put(prefix);
        out.Put(body);
    }
}

std::string Digits(uint64_t value, unsigned base, bool upper, size_t minimum)
{
    const char* const set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string digits;
    do {
        digits += set[value % base];
        value /= base;
    } while (value != 0);
    if (digits.size() < minimum)
        digits.append(minimum - digits.size(), '0');
    std::reverse(digits.begin(), digits.end());
    return digits;
}

// A precision of 0 or none means at least one digit.
size_t MinimumDigits(const Spec& spec)
{
    return std::max<size_t>(1, spec.precision.value_or(1));
}

std::string WideToCp932(std::u16string_view units)
{
    return EncodeCp932(DecodeUtf16(units), "?", nullptr);
}

void PutInteger(Output& out, const Spec& spec, va_list* args)
{
    const bool pointerSized = spec.size == 'I';
    std::string_view prefix;
    uint64_t magnitude = 0;
    if (spec.type == 'd' || spec.type == 'i') {
        int64_t value = pointerSized ? static_cast<int64_t>(va_arg(*args, intptr_t)) : va_arg(*args, int);
        if (spec.size == 'h')
            value = static_cast<short>(value);
        if (value < 0)
            prefix = "-";
        magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    } else {
        magnitude = pointerSized ? static_cast<uint64_t>(va_arg(*args, uintptr_t)) : va_arg(*args, unsigned int);
        if (spec.size == 'h')
            magnitude = static_cast<unsigned short>(magnitude);
    }
    const bool hex = spec.type == 'x' || spec.type == 'X';
    if (hex && spec.alternate)
        prefix = spec.type == 'x' ? "0x" : "0X";
    PutField(out, spec, prefix, Digits(magnitude, hex ? 16 : 10, spec.type == 'X', MinimumDigits(spec)));
}

// c and s take the narrow form unless 'l' or 'w' asks for wide; C and S the
// other way round, with 'h' asking for narrow.
bool TakesWide(const Spec& spec)
{
    if (spec.size == 'l' || spec.size == 'w')
        return true;
    if (spec.size == 'h')
        return false;
    return spec.type == 'C' || spec.type == 'S';
}

void PutCharacter(Output& out, const Spec& spec, va_list* args)
{
    const int value = va_arg(*args, int);
    // A zero character would end the text, so it is left out.
    if (TakesWide(spec)) {
        const char16_t unit = static_cast<char16_t>(value);
        if (unit != 0)
            PutField(out, spec, {}, WideToCp932(std::u16string_view(&unit, 1)));
    } else {
        const char c = static_cast<char>(value);
        if (c != '\0')
            PutField(out, spec, {}, std::string_view(&c, 1));
    }
}

void PutString(Output& out, const Spec& spec, va_list* args)
{
    const size_t limit = spec.precision.value_or(SIZE_MAX);
    if (TakesWide(spec)) {
        const auto* text = va_arg(*args, const WCHAR*);
        if (text == nullptr)
            return PutField(out, spec, {}, std::string_view("(null)").substr(0, limit));
        size_t length = 0;
        while (length < limit && text[length] != 0)
            ++length;
        return PutField(out, spec, {}, WideToCp932(std::u16string_view(text, length)));
    }
    const char* text = va_arg(*args, const char*);
    if (text == nullptr)
        text = "(null)";
    size_t length = 0;
    while (length < limit && text[length] != '\0')
        ++length;
    PutField(out, spec, {}, std::string_view(text, length));
}

void PutPointer(Output& out, const Spec& spec, va_list* args)
{
    const auto value = reinterpret_cast<uintptr_t>(va_arg(*args, void*));
    PutField(out, spec, {}, Digits(value, 16, true, sizeof(void*) * 2));
}

}  // namespace

int wvsprintfA(LPSTR output, LPCSTR format, va_list arguments)
{
    if (output == nullptr)
        return 0;
    Output out(output);
    if (format == nullptr)
        return out.Finish();
    va_list args;
    va_copy(args, arguments);
    for (const char* p = format; *p != '\0';) {
        if (*p != '%') {
            out.Put(*p++);
            continue;
        }
        Spec spec;
        p = ParseSpec(p + 1, spec);
        switch (spec.type) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
            PutInteger(out, spec, &args);
            break;
        case 'c':
        case 'C':
            PutCharacter(out, spec, &args);
            break;
        case 's':
        case 'S':
            PutString(out, spec, &args);
            break;
        case 'p':
            PutPointer(out, spec, &args);
            break;
        case '\0':
            break;
        default:
            // Not a format field ("%%" among them): the character stands for itself.
            out.Put(spec.type);
            break;
        }
    }
    va_end(args);
    return out.Finish();
}

int wsprintfA(LPSTR output, LPCSTR format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = wvsprintfA(output, format, arguments);
    va_end(arguments);
    return length;
}
