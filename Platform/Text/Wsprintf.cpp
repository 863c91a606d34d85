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

// Collects the text in the caller's buffer and silently drops what exceeds the limit, so the
// formatting code need not check for room. length_ stays at or below kMaxCharacters, which keeps
// the terminator within 1024 bytes. The text has no terminator until Finish is called.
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
        // Stopping at a full buffer spares the rest of a large count; Put would drop those
        // characters anyway.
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

struct Field {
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
    // The clamp to 1024 is applied at each digit, so value * 10 cannot overflow however long the
    // number is: "5000" goes 5, 50, 500, 1024. Without digits the value is 0 and p does not move.
    value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min(value * 10 + static_cast<size_t>(*p - '0'), kMaxCharacters + 1);
    return p;
}

// Parses what follows a '%'; answers the position after the type character.
const char* ParseField(const char* p, Field& field)
{
    // Flags may come in any order and repeat. A '0' is a flag only ahead of the width: "%-08X"
    // sets left and zero and then reads width 8, while the zero in "%10d" belongs to the width.
    for (;; ++p) {
        if (*p == '-')
            field.left = true;
        else if (*p == '#')
            field.alternate = true;
        else if (*p == '0')
            field.zero = true;
        else
            break;
    }
    p = ParseCount(p, field.width);
    if (*p == '.') {
        // A '.' without digits gives a precision of 0, which differs from no precision: "%.s"
        // prints no characters, "%s" the whole string.
        size_t precision = 0;
        p = ParseCount(p + 1, precision);
        field.precision = precision;
    }
    if (*p == 'h' || *p == 'l' || *p == 'w' || *p == 'I')
        field.size = *p++;
    field.type = *p;
    // A format that ends inside a field must not be stepped over, or the loop in wvsprintfA would
    // run past the terminator.
    return *p == '\0' ? p : p + 1;
}

// The prefix (sign or 0x) is apart from the body so that zeros can go between them: -42 with
// "%05d" has prefix "-", body "42" and 2 zeros, giving "-0042". Left alignment wins over the zero
// flag. A field longer than its width is not cut.
void PutField(Output& out, const Field& field, std::string_view prefix, std::string_view body)
{
    const size_t length = prefix.size() + body.size();
    const size_t padding = field.width > length ? field.width - length : 0;
    if (field.left) {
        out.Put(prefix);
        out.Put(body);
        out.Pad(' ', padding);
    } else if (field.zero) {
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
    // Digits come out lowest first and are reversed at the end, so the leading zeros are appended
    // here. 0x1a with a minimum of 4 goes "a1", "a100", "001a". The do loop gives zero its one
    // digit.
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
size_t MinimumDigits(const Field& field)
{
    return std::max<size_t>(1, field.precision.value_or(1));
}

std::string WideToCp932(std::u16string_view units)
{
    return EncodeCp932(DecodeUtf16(units), "?", nullptr);
}

// Takes the list by pointer so that each va_arg moves the position wvsprintfA continues from. An
// 'l' reads 32 bits like no size at all, because a Windows long has that width.
void PutInteger(Output& out, const Field& field, va_list* args)
{
    const bool pointerSized = field.size == 'I';
    std::string_view prefix;
    uint64_t magnitude = 0;
    if (field.type == 'd' || field.type == 'i') {
        int64_t value = pointerSized ? static_cast<int64_t>(va_arg(*args, intptr_t)) : va_arg(*args, int);
        // A short arrives promoted to int, so the upper half is dropped after reading: 40000
        // printed with "%hd" becomes -25536.
        if (field.size == 'h')
            value = static_cast<short>(value);
        if (value < 0)
            prefix = "-";
        // Negating in unsigned arithmetic also works for the lowest int64_t, whose positive
        // counterpart does not fit the signed type.
        magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    } else {
        magnitude = pointerSized ? static_cast<uint64_t>(va_arg(*args, uintptr_t)) : va_arg(*args, unsigned int);
        if (field.size == 'h')
            magnitude = static_cast<unsigned short>(magnitude);
    }
    const bool hex = field.type == 'x' || field.type == 'X';
    // The prefix counts towards the width, so 26 with "%#06x" gives "0x001a". Zero gets it too:
    // "%#x" prints "0x0".
    if (hex && field.alternate)
        prefix = field.type == 'x' ? "0x" : "0X";
    PutField(out, field, prefix, Digits(magnitude, hex ? 16 : 10, field.type == 'X', MinimumDigits(field)));
}

// c and s take the narrow form unless 'l' or 'w' asks for wide; C and S the
// other way round, with 'h' asking for narrow.
bool TakesWide(const Field& field)
{
    // An explicit size is decided before the type's own default, so "%hS" is narrow and "%ls"
    // wide. An 'I' has no say here and leaves the choice to the type.
    if (field.size == 'l' || field.size == 'w')
        return true;
    if (field.size == 'h')
        return false;
    return field.type == 'C' || field.type == 'S';
}

void PutCharacter(Output& out, const Field& field, va_list* args)
{
    // Narrow and wide characters are both promoted to int in a variable argument list, so one read
    // serves both. It happens before the zero test, so a skipped character still uses up its
    // argument; its padding is dropped as well.
    const int value = va_arg(*args, int);
    // A zero character would end the text, so it is left out.
    if (TakesWide(field)) {
        const char16_t unit = static_cast<char16_t>(value);
        if (unit != 0)
            PutField(out, field, {}, WideToCp932(std::u16string_view(&unit, 1)));
    } else {
        const char c = static_cast<char>(value);
        if (c != '\0')
            PutField(out, field, {}, std::string_view(&c, 1));
    }
}

// The precision limits what is read, in UTF-16 units for wide text and bytes for narrow. The width
// is applied to the converted CP932 bytes in both cases.
void PutString(Output& out, const Field& field, va_list* args)
{
    const size_t limit = field.precision.value_or(SIZE_MAX);
    if (TakesWide(field)) {
        const auto* text = va_arg(*args, const WCHAR*);
        if (text == nullptr)
            return PutField(out, field, {}, std::string_view("(null)").substr(0, limit));
        size_t length = 0;
        // The limit is tested before the character, so a text with a precision needs no terminator
        // within that many units.
        while (length < limit && text[length] != 0)
            ++length;
        return PutField(out, field, {}, WideToCp932(std::u16string_view(text, length)));
    }
    const char* text = va_arg(*args, const char*);
    if (text == nullptr)
        text = "(null)";
    size_t length = 0;
    while (length < limit && text[length] != '\0')
        ++length;
    PutField(out, field, {}, std::string_view(text, length));
}

void PutPointer(Output& out, const Field& field, va_list* args)
{
    // Prints a fixed 16 upper-case digits on a 64-bit host, without a 0x prefix; a precision in
    // the field has no effect. 0x1234 gives "0000000000001234".
    const auto value = reinterpret_cast<uintptr_t>(va_arg(*args, void*));
    PutField(out, field, {}, Digits(value, 16, true, sizeof(void*) * 2));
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
    // The copy leaves the caller's list alone. It is also a true va_list object whose address can
    // be passed on: where va_list is an array type, a parameter of that type has decayed to a
    // pointer.
    va_copy(args, arguments);
    for (const char* p = format; *p != '\0';) {
        if (*p != '%') {
            out.Put(*p++);
            continue;
        }
        Field field;
        p = ParseField(p + 1, field);
        switch (field.type) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
            PutInteger(out, field, &args);
            break;
        case 'c':
        case 'C':
            PutCharacter(out, field, &args);
            break;
        case 's':
        case 'S':
            PutString(out, field, &args);
            break;
        case 'p':
            PutPointer(out, field, &args);
            break;
        // A '%' with nothing behind it prints nothing, and p already stands on the terminator that
        // ends the loop.
        case '\0':
            break;
        default:
            // Not a format field ("%%" among them): the character stands for itself.
            out.Put(field.type);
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
