/*
 * Reads a definition file in text or compiled form and turns it into calls of the caller's
 * handlers. LoadDefinitionFile puts a byte budget over the handle and gives it, with a dispatcher,
 * to one of two loaders. The text loader builds tokens from characters, the compiled loader
 * decodes stored ones; both collect a statement and dispatch it with the mark that ended it. The
 * dispatcher finds the row in the current table, checks the arguments, runs the handler and swaps
 * tables at block borders. Handlers run while the file is still being read, so an error further on
 * does not undo earlier calls.
 */
#include "Lib/user/DefFileFormA.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>

#include "Lib/app/CRC.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/user/DefFileFormat.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"

namespace {

// Longer messages are cut to 1024 bytes and the terminator by the formatting call in HandOn.
constexpr size_t kMessageSize = 1025;
constexpr size_t kMaxTokenLength = DEF_TOKEN_TEXT_SIZE - 1;
constexpr char kEndBlockName[] = "$EndBlock";
// The compiled form carries no line numbers.
constexpr UINT kCompiledLine = 1;

bool IsAsciiLetter(BYTE c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(BYTE c)
{
    return c >= '0' && c <= '9';
}

bool IsWordByte(BYTE c)
{
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_';
}

// The range from tab to carriage return also covers line feed, vertical tab and form feed.
bool IsSpaceByte(BYTE c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Value of a digit in the radix, or -1.
int DigitValue(char c, int radix)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    // A digit too large for the radix fails here: '9' is 9, and 9 < 8 is false, so radix 8 gives
    // -1.
    return value < radix ? value : -1;
}

// The answer 0 means that the letter is no radix prefix; callers test for it before they parse
// digits.
int PrefixRadix(char letter)
{
    switch (letter) {
    case 'b':
    case 'B':
        return 2;
    case 'o':
    case 'O':
        return 8;
    case 'x':
    case 'X':
        return 16;
    default:
        return 0;
    }
}

bool AllDigits(const char* text, int radix)
{
    // Empty text is no number, which also refuses a lone "+" or "-" once IsNumberText has stepped
    // over the sign.
    if (*text == '\0')
        return false;
    for (; *text; ++text)
        if (DigitValue(*text, radix) < 0)
            return false;
    return true;
}

// The text form's number test; it knows no "0r".
bool IsNumberText(const char* text)
{
    const size_t length = std::strlen(text);
    // The first branch takes plain decimals and short texts such as "0" or "-5". A text of three
    // or more characters that starts with '0' must carry a prefix: "0x1F" passes with radix 16,
    // while "007" fails because '0' is no prefix letter.
    if (length < 3 || text[0] != '0')
        return AllDigits(text + (text[0] == '+' || text[0] == '-'), 10);
    const int radix = PrefixRadix(text[1]);
    return radix != 0 && AllDigits(text + 2, radix);
}

// Digits most significant first; 0 for an invalid digit.
DWORD ParseDigits(const char* digits, int radix)
{
    DWORD value = 0;
    for (; *digits; ++digits) {
        const int digit = DigitValue(*digits, radix);
        if (digit < 0)
            return 0;
        // Unsigned arithmetic wraps, so excess high bits drop out. "1F" in radix 16 goes 1, then 1
        // * 16 + 15 = 31.
        value = value * static_cast<DWORD>(radix) + static_cast<DWORD>(digit);
    }
    return value;
}

// Digits fill the value from the top nibble down and the four bytes are then swapped. "12345678"
// becomes 0x12345678 and returns 0x78563412; the short "1234" becomes 0x12340000 and returns
// 0x00003412.
DWORD ParseByteReversed(const char* digits)
{
    DWORD value = 0;
    int shift = 28;
    for (; *digits; ++digits, shift -= 4) {
        const int digit = DigitValue(*digits, 16);
        // The shift falls from 28 to 0 over eight digits, so a ninth finds -4 and ends with 0
        // before an invalid shift can happen.
        if (digit < 0 || shift < 0)
            return 0;
        value |= static_cast<DWORD>(digit) << shift;
    }
    return ((value & 0xFF) << 24) | ((value & 0xFF00) << 8) | ((value >> 8) & 0xFF00) | (value >> 24);
}

DWORD ParseDecimal(const char* text)
{
    const bool negative = *text == '-';
    if (*text == '+' || *text == '-')
        ++text;
    DWORD value = 0;
    for (; IsAsciiDigit(static_cast<BYTE>(*text)); ++text)
        value = value * 10 + static_cast<DWORD>(*text - '0');
    // A negative number comes back as its two's complement: "-1" gives 0xFFFFFFFF, which a caller
    // can cast to a signed type.
    return negative ? 0u - value : value;
}

// Exact reads from the handle's position within the size budget.
class CBudgetReader {
public:
    CBudgetReader(HANDLE file, DWORD size) : m_file(file), m_remaining(size) {}

    DWORD Remaining() const { return m_remaining; }

    // Past the budget or short: E_END_OF_FILE.
    HRESULT Read(void* buffer, DWORD count)
    {
        // A request beyond the budget is refused before the handle is touched, so neither the
        // position nor the budget changes.
        if (count > m_remaining)
            return E_END_OF_FILE;
        DWORD read = 0;
        if (!ReadFile(m_file, buffer, count, &read, nullptr))
            return HResultFromLastError();
        // The budget drops by what was really read, even when the read came up short and the call
        // fails.
        m_remaining -= read;
        return read == count ? S_OK : E_END_OF_FILE;
    }

private:
    HANDLE m_file;
    DWORD m_remaining;
};

// One character of the text form: a CP932 lead byte and the byte after it are one.
struct TextChar {
    BYTE bytes[2];
    DWORD length;
    bool doubleByte;

    // Double-byte characters match nothing here, so marks such as '"' and '#' are recognised only
    // as single bytes.
    bool Is(char c) const { return !doubleByte && bytes[0] == static_cast<BYTE>(c); }
};

// Cuts the buffered bytes into characters, pairing lead and trail bytes even across a buffer
// refill. There is room for one character put back; a second PutBack before Next would overwrite
// the first.
class CTextSource {
public:
    explicit CTextSource(CBudgetReader& reader) : m_reader(reader) {}

    // S_FALSE at the end of the text.
    HRESULT Next(TextChar* c)
    {
        if (m_hasBack) {
            m_hasBack = false;
            *c = m_back;
            return S_OK;
        }
        // S_FALSE from NextByte passes through as the end of the text, and the character is then
        // not valid.
        HRESULT hr = NextByte(&c->bytes[0]);
        if (hr != S_OK)
            return hr;
        c->length = 1;
        c->doubleByte = IsDBCSLeadByte(c->bytes[0]);
        if (c->doubleByte) {
            // A lead byte at the very end stays a character of its own.
            hr = NextByte(&c->bytes[1]);
            if (FAILED(hr))
                return hr;
            if (hr == S_OK)
                c->length = 2;
        }
        return S_OK;
    }

    // The next call of Next answers this character again.
    void PutBack(const TextChar& c)
    {
        m_back = c;
        m_hasBack = true;
    }

private:
    HRESULT NextByte(BYTE* byte)
    {
        if (m_used == m_filled) {
            // Asking for no more than the budget makes its end a clean S_FALSE: 5000 bytes are
            // read as 4096 and then 904. If the file holds fewer bytes than the budget promised,
            // Read fails instead, and that is an error, not the end of the text.
            const DWORD count = std::min<DWORD>(m_reader.Remaining(), sizeof m_buffer);
            if (count == 0)
                return S_FALSE;
            const HRESULT hr = m_reader.Read(m_buffer, count);
            if (FAILED(hr))
                return hr;
            m_used = 0;
            m_filled = count;
        }
        *byte = m_buffer[m_used++];
        return S_OK;
    }

    // Held by reference, so the reader must outlive this object.
    CBudgetReader& m_reader;
    BYTE m_buffer[4096];
    DWORD m_used = 0;
    DWORD m_filled = 0;
    TextChar m_back{};
    bool m_hasBack = false;
};

// A token text being built; it refuses to grow past the token field.
class CTokenText {
public:
    bool Append(const TextChar& c)
    {
        // A character goes in whole or not at all: at 258 bytes a single byte still fits, but a
        // pair would make 260 and is refused, so no pair is ever split.
        if (m_length + c.length > kMaxTokenLength)
            return false;
        std::memcpy(m_token.text + m_length, c.bytes, c.length);
        m_length += c.length;
        return true;
    }
    const char* Text()
    {
        // Append keeps the length at 259 or less, so the terminator stays inside the 260-byte
        // field.
        m_token.text[m_length] = '\0';
        return m_token.text;
    }
    DefToken Finish(DWORD kind)
    {
        Text();
        m_token.kind = kind;
        return m_token;
    }

private:
    DefToken m_token{};
    size_t m_length = 0;
};

// Matches statements to rows, checks their arguments, runs the handlers and
// keeps the tables of the enclosing blocks.
class CDefDispatcher {
public:
    CDefDispatcher(const DefFileStatementRow* table, DefMessageCallback callback, void* user)
        : m_current(table), m_callback(callback), m_user(user)
    {
    }

    HRESULT Dispatch(const DefStatement& statement, DWORD ending, UINT line)
    {
        // The default case is the end of the file, which is valid only when all blocks are closed.
        switch (ending) {
        case DefFileFormat::kEndStatement:
        case DefFileFormat::kEndBlockOpen:
            return RunStatement(statement, ending, line);
        case DefFileFormat::kEndBlockClose:
            return CloseBlock(statement, line);
        default:
            if (!m_enclosing.empty())
                return Fail(SRC_LOC, E_DAMAGED_DATA,
                            "%u 行目 : ブロック終端がありません。予期しないファイル終端です。", line);
            return S_OK;
        }
    }

    // The format attribute counts the hidden this pointer as argument 1, so the format string is 3
    // and the first variable argument is 4.
    [[gnu::format(printf, 3, 4)]] void Message(const SourceLocation& where, const char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        HandOn(where, format, arguments);
        va_end(arguments);
    }

    // Hands the message on and reports the failure to the log.
    [[gnu::format(printf, 4, 5)]] HRESULT Fail(const SourceLocation& where, HRESULT hr, const char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        HandOn(where, format, arguments);
        va_end(arguments);
        ReportError(where);
        return hr;
    }

private:
    void HandOn(const SourceLocation& where, const char* format, va_list arguments)
    {
        char message[kMessageSize];
        // The result is ignored because a message that is too long is cut but still terminated.
        StringCchVPrintfA(message, sizeof message, format, arguments);
        if (m_callback)
            m_callback(where, message, m_user);
        else
            ReportPlain(where, "%s", message);
    }

    // Searches the current table alone, not those of enclosing blocks. The comparison is
    // case-sensitive and the first of several equal names wins.
    const DefFileStatementRow* FindRow(const char* name) const
    {
        for (const DefFileStatementRow* row = m_current; row->name; ++row)
            if (std::strcmp(row->name, name) == 0)
                return row;
        return nullptr;
    }

    HRESULT RunStatement(const DefStatement& statement, DWORD ending, UINT line)
    {
        // A statement without tokens looks for a row of the empty name.
        const char* name = statement.tokens.empty() ? "" : statement.tokens[0].text;
        const DefFileStatementRow* row = FindRow(name);
        if (!row)
            return Fail(SRC_LOC, E_FAIL, "%u 行目 : %s は無効な識別子です。", line, name);
        const bool opens = ending == DefFileFormat::kEndBlockOpen;
        // Tested before Run, so a handler is not called for a block that its row cannot open.
        if (opens && !row->nested)
            return Fail(SRC_LOC, E_DAMAGED_DATA, "%u 行目 : 無効なブロック開始 '{' です。", line);
        const HRESULT hr = Run(*row, statement, opens ? DEF_PHASE_BLOCK_OPEN : DEF_PHASE_STATEMENT, line);
        if (FAILED(hr))
            return hr;
        // The tables change only after the handler has accepted the opening, and the outer table
        // is saved before it is replaced. Statements after "{" are then looked up in the nested
        // table.
        if (opens) {
            m_enclosing.push_back(m_current);
            m_current = row->nested;
        }
        return S_OK;
    }

    // The statement holds the tokens that stood before "}", usually none. A handler called with
    // DEF_PHASE_BLOCK_CLOSE therefore cannot count on token 0.
    HRESULT CloseBlock(const DefStatement& statement, UINT line)
    {
        if (m_enclosing.empty())
            return Fail(SRC_LOC, E_DAMAGED_DATA, "対応するブロック開始がありません。");
        // The closing row belongs to the nested table, so it must be found and run before the
        // outer table is restored.
        const DefFileStatementRow* row = FindRow(kEndBlockName);
        if (!row)
            return Fail(SRC_LOC, E_FAIL, "%u 行目 : %s は無効な識別子です。", line, kEndBlockName);
        const HRESULT hr = Run(*row, statement, DEF_PHASE_BLOCK_CLOSE, line);
        if (FAILED(hr))
            return hr;
        m_current = m_enclosing.back();
        m_enclosing.pop_back();
        return S_OK;
    }

    HRESULT Run(const DefFileStatementRow& row, const DefStatement& statement, UINT phase, UINT line)
    {
        HRESULT hr = CheckArguments(row, statement, line);
        if (FAILED(hr))
            return hr;
        // A row without a handler still has its arguments checked.
        if (!row.handler)
            return S_OK;
        // A handler stops the load with a failure code; any success code, S_FALSE included,
        // becomes S_OK.
        hr = row.handler(statement, phase, m_user);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        return S_OK;
    }

    // Walks the row's format and the arguments side by side. With "is*", argument 1 must be an
    // identifier, argument 2 a string, and everything after that is accepted.
    HRESULT CheckArguments(const DefFileStatementRow& row, const DefStatement& statement, UINT line)
    {
        const char* format = row.format ? row.format : "";
        for (size_t k = 1; k < statement.tokens.size(); ++k) {
            const UINT number = static_cast<UINT>(k);
            const DWORD kind = statement.tokens[k].kind;
            switch (*format) {
            case '\0':
                Message(SRC_LOC, "%u 行目 : %s の引数が多すぎます。", line, row.name);
                // Surplus arguments bring a message each but do not fail the statement. The
                // continue goes on with the next argument and leaves the format at its terminator.
                continue;
            case 'i':
                if (kind != DEF_TOKEN_IDENTIFIER)
                    return Fail(SRC_LOC, E_DAMAGED_DATA, "%u 行目 : %s : 第 %u 引数は識別子でなければなりません。",
                                line, row.name, number);
                break;
            case 's':
                if (kind != DEF_TOKEN_STRING)
                    return Fail(SRC_LOC, E_DAMAGED_DATA, "%u 行目 : %s : 第 %u 引数は文字列でなければなりません。",
                                line, row.name, number);
                break;
            case 'n':
                if (kind != DEF_TOKEN_NUMBER)
                    return Fail(SRC_LOC, E_DAMAGED_DATA, "%u 行目 : %s : 第 %u 引数は数値でなければなりません。",
                                line, row.name, number);
                break;
            case '?':
            case '*':
                break;
            default:
                // An unknown format letter is noticed only when an argument reaches it.
                return Fail(SRC_LOC, E_DAMAGED_DATA, "%s : フォーマット定義に無効な文字 %c が含まれています。", row.name,
                            *format);
            }
            // '*' is not stepped over, so it takes all remaining arguments; letters placed after
            // it would not be reached.
            if (*format != '*')
                ++format;
        }
        // A letter left over means a missing argument, and that includes '?', which demands
        // exactly one. '*' is content with none.
        if (*format != '\0' && *format != '*')
            return Fail(SRC_LOC, E_FAIL, "%u 行目 : %s の引数が足りません。", line, row.name);
        return S_OK;
    }

    const DefFileStatementRow* m_current;
    // Tables to return to, innermost last; its size is the block depth, and it is empty at the top
    // level.
    std::vector<const DefFileStatementRow*> m_enclosing;
    DefMessageCallback m_callback;
    void* m_user;
};

// Skips white space and comments up to the next token's first character,
// counting the line feeds. S_FALSE at the end of the text.
HRESULT SkipToToken(CTextSource& source, TextChar* c, UINT* line)
{
    for (;;) {
        const HRESULT hr = source.Next(c);
        if (hr != S_OK)
            return hr;
        if (c->Is('\n'))
            ++*line;
        else if (c->Is('#')) {
            HRESULT comment;
            // Stops at either line-end character, which is then put back so that the outer loop
            // counts the line feed. For CR LF, the CR is skipped as white space and the LF raises
            // the line number once.
            while ((comment = source.Next(c)) == S_OK && !c->Is('\r') && !c->Is('\n')) {
            }
            if (FAILED(comment))
                return comment;
            if (comment == S_OK)
                source.PutBack(*c);
        } else if (c->doubleByte || !IsSpaceByte(c->bytes[0]))
            return S_OK;
    }
}

// A quoted string: every character up to the next double quote, or the end of the text.
HRESULT ReadString(CTextSource& source, CDefDispatcher& dispatcher, UINT line, DefToken* token)
{
    CTokenText text;
    TextChar c;
    HRESULT hr;
    // The opening quote is already consumed. There are no escapes, so a string cannot contain a
    // double quote; '#', ';' and braces are ordinary characters in it.
    while ((hr = source.Next(&c)) == S_OK && !c.Is('"'))
        if (!text.Append(c))
            return dispatcher.Fail(SRC_LOC, E_DAMAGED_DATA, "%u 行目 : トークンが長すぎます。", line);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    *token = text.Finish(DEF_TOKEN_STRING);
    return S_OK;
}

// A single-byte character and the letters, digits and "_" after it.
HRESULT ReadWord(CTextSource& source, CDefDispatcher& dispatcher, UINT line, const TextChar& first,
                 CTokenText* text)
{
    // The text is still empty, so this cannot fail. The first character may be anything, which
    // keeps "-12" in one token; "};" gives two words because ';' does not continue a word.
    text->Append(first);
    TextChar c;
    HRESULT hr;
    while ((hr = source.Next(&c)) == S_OK && !c.doubleByte && IsWordByte(c.bytes[0]))
        if (!text->Append(c))
            return dispatcher.Fail(SRC_LOC, E_DAMAGED_DATA, "%u 行目 : トークンが長すぎます。", line);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The character that ended the word may begin the next token, so it goes back. At the end of
    // the text there is none to return.
    if (hr == S_OK)
        source.PutBack(c);
    return S_OK;
}

// The ending that a word stands for; kEndFile for a word that ends nothing.
DWORD WordEnding(const char* word)
{
    if (std::strcmp(word, ";") == 0)
        return DefFileFormat::kEndStatement;
    if (std::strcmp(word, "{") == 0)
        return DefFileFormat::kEndBlockOpen;
    if (std::strcmp(word, "}") == 0)
        return DefFileFormat::kEndBlockClose;
    return DefFileFormat::kEndFile;
}

// Tokens gather in one statement until a bare ";", "{" or "}" dispatches it. Line numbers in
// messages are those reached when the problem is noticed, which may be after the line where the
// statement began.
HRESULT LoadText(CBudgetReader& reader, CDefDispatcher& dispatcher)
{
    CTextSource source(reader);
    UINT line = 1;
    DefStatement statement;
    for (;;) {
        TextChar c;
        HRESULT hr = SkipToToken(source, &c, &line);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        if (hr == S_FALSE) {
            if (!statement.tokens.empty())
                return dispatcher.Fail(SRC_LOC, E_DAMAGED_DATA,
                                       "%u 行目 : ステートメント終端 ';' がありません。予期しないファイル終端です。",
                                       line);
            // The statement is empty here; this call checks that no block is still open.
            return dispatcher.Dispatch(statement, DefFileFormat::kEndFile, line);
        }
        if (c.Is('"')) {
            DefToken token;
            hr = ReadString(source, dispatcher, line, &token);
            if (FAILED(hr))
                return hr;
            statement.tokens.push_back(token);
            continue;
        }
        // Double-byte characters are accepted only inside strings and comments. The full-width
        // space is not white space here and ends the load too.
        if (c.doubleByte)
            return ReportError(SRC_LOC, E_DAMAGED_DATA);
        CTokenText text;
        hr = ReadWord(source, dispatcher, line, c, &text);
        if (FAILED(hr))
            return hr;
        const char* word = text.Text();
        const DWORD ending = WordEnding(word);
        // Quoted text was handled above, so a string ";" does not end a statement. For other words
        // the first character decides: "x10" is an identifier, "10" goes through the number test,
        // and "10x" fails it.
        if (ending != DefFileFormat::kEndFile) {
            hr = dispatcher.Dispatch(statement, ending, line);
            if (FAILED(hr))
                return hr;
            // The next statement reuses this object, so a handler must copy any token text it
            // wants to keep.
            statement.tokens.clear();
        } else if (IsAsciiLetter(static_cast<BYTE>(word[0])) || word[0] == '_')
            statement.tokens.push_back(text.Finish(DEF_TOKEN_IDENTIFIER));
        else if (IsNumberText(word))
            statement.tokens.push_back(text.Finish(DEF_TOKEN_NUMBER));
        else
            return dispatcher.Fail(SRC_LOC, E_DAMAGED_DATA, "%u 行目 : \"%s\" は使用できない文字を含んでいます。", line,
                                   word);
    }
}

// Reads one part of the compiled form and checks the CRC-16 that closes it.
HRESULT ReadCompiledPart(CBudgetReader& reader, CDefDispatcher& dispatcher, BYTE* buffer, DWORD count)
{
    // The count includes the two CRC bytes, so the buffer must have room for them.
    const HRESULT hr = reader.Read(buffer, count);
    if (FAILED(hr)) {
        dispatcher.Message(SRC_LOC, "ファイル読み込みに失敗しました。");
        return ReportErrorHResult(SRC_LOC, hr);
    }
    // The sum runs over the data and its stored CRC together; an intact part leaves 0, so no
    // separate comparison is needed.
    if (Crc16(buffer, count, nullptr) != 0)
        return dispatcher.Fail(SRC_LOC, E_DAMAGED_DATA, "ファイルが壊れています。");
    return S_OK;
}

HRESULT ReadCompiledToken(CBudgetReader& reader, CDefDispatcher& dispatcher, DefToken* token)
{
    BYTE head[DefFileFormat::kTokenHeaderSize];
    HRESULT hr = ReadCompiledPart(reader, dispatcher, head, sizeof head);
    if (FAILED(hr))
        return hr;
    // The text length is at offset 2, the kind at offset 4, and the CRC fills the last two of the
    // ten bytes.
    const WORD length = LoadLe16(head + 2);
    token->kind = LoadLe32(head + 4);
    // The text and its terminator must fit the token field.
    if (length > kMaxTokenLength || token->kind > DEF_TOKEN_NUMBER)
        return dispatcher.Fail(SRC_LOC, E_DAMAGED_DATA, "ファイルが壊れています。");
    // The length check above must come before this read: it limits the count to 259 + 2 = 261
    // bytes, the size of this buffer. An empty token still has its two CRC bytes to read.
    BYTE text[kMaxTokenLength + DefFileFormat::kCrcSize];
    hr = ReadCompiledPart(reader, dispatcher, text, length + DefFileFormat::kCrcSize);
    if (FAILED(hr))
        return hr;
    // The CRC covers the scrambled bytes, so they are restored only after the check. A stored 0x2A
    // gives 0x2A ^ 0x6B = 0x41, the letter 'A'.
    for (WORD i = 0; i < length; ++i)
        token->text[i] = static_cast<char>(text[i] ^ DefFileFormat::kTextScramble);
    token->text[length] = '\0';
    return S_OK;
}

HRESULT LoadCompiled(CBudgetReader& reader, CDefDispatcher& dispatcher)
{
    BYTE header[DefFileFormat::kFileHeaderSize];
    const DWORD tagSize = sizeof DefFileFormat::kTag;
    // The tag is read and compared by itself, so a six-byte file of another kind is reported as a
    // wrong format, not as a failed read of the ten-byte header.
    HRESULT hr = reader.Read(header, tagSize);
    if (SUCCEEDED(hr) && std::memcmp(header, DefFileFormat::kTag, tagSize) != 0)
        return dispatcher.Fail(SRC_LOC, E_DAMAGED_DATA, "異なるファイル形式か、ファイルが壊れています。");
    if (SUCCEEDED(hr))
        hr = reader.Read(header + tagSize, sizeof header - tagSize);
    if (FAILED(hr)) {
        dispatcher.Message(SRC_LOC, "ファイル読み込みに失敗しました。");
        return ReportErrorHResult(SRC_LOC, hr);
    }
    // The CRC is checked before the version, so a damaged version field is reported as damage and
    // not as an unsupported version.
    if (Crc16(header, sizeof header, nullptr) != 0)
        return dispatcher.Fail(SRC_LOC, E_DAMAGED_DATA, "ファイルが壊れています。");
    if (LoadLe32(header + tagSize) != DefFileFormat::kVersion)
        return dispatcher.Fail(SRC_LOC, E_DAMAGED_DATA, "未対応のファイルバージョンです。");

    for (;;) {
        BYTE head[DefFileFormat::kStatementHeaderSize];
        hr = ReadCompiledPart(reader, dispatcher, head, sizeof head);
        if (FAILED(hr))
            return hr;
        const DWORD ending = LoadLe32(head + 4);
        const WORD count = LoadLe16(head + 8);
        // Refusing values above kEndFile here leaves Dispatch's default case with the end of the
        // file alone. The end record must carry no tokens.
        if (ending > DefFileFormat::kEndFile || (ending == DefFileFormat::kEndFile && count != 0))
            return dispatcher.Fail(SRC_LOC, E_DAMAGED_DATA, "ファイルが壊れています。");
        DefStatement statement;
        for (WORD i = 0; i < count; ++i) {
            DefToken token;
            hr = ReadCompiledToken(reader, dispatcher, &token);
            if (FAILED(hr))
                return hr;
            statement.tokens.push_back(token);
        }
        hr = dispatcher.Dispatch(statement, ending, kCompiledLine);
        // The end record is the one successful way out, and bytes after it are not read. If the
        // budget runs out first, the next read fails with E_END_OF_FILE.
        if (FAILED(hr) || ending == DefFileFormat::kEndFile)
            return hr;
    }
}

}  // namespace

// The caller chooses the form; it is not detected from the content. The handle is left open,
// positioned wherever reading stopped: the text form reads ahead in blocks.
HRESULT LoadDefinitionFile(HANDLE file, DWORD size, bool compiled, const DefFileStatementRow* table,
                           DefMessageCallback callback, void* user)
{
    if (!file || file == INVALID_HANDLE_VALUE || size == 0 || !table)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CBudgetReader reader(file, size);
    CDefDispatcher dispatcher(table, callback, user);
    return compiled ? LoadCompiled(reader, dispatcher) : LoadText(reader, dispatcher);
}

DWORD ParseDefNumber(const char* text)
{
    if (!text)
        return 0;
    // Splits the cases as IsNumberText does: "10" and "-5" are decimal, "0b101" goes on to its
    // prefix and gives 5, and "007" has no known prefix and gives 0.
    if (std::strlen(text) < 3 || text[0] != '0')
        return ParseDecimal(text);
    // PrefixRadix does not know this prefix, so it must be handled first. The text form refuses
    // "0r" as a number token, but a compiled file can store one.
    if (text[1] == 'r' || text[1] == 'R')
        return ParseByteReversed(text + 2);
    const int radix = PrefixRadix(text[1]);
    return radix != 0 ? ParseDigits(text + 2, radix) : 0;
}

void DefMessageToDebugOutput(const SourceLocation&, const char* message, void*)
{
    const std::string line = std::string(message) + "\n";
    OutputDebugStringA(line.c_str());
}
