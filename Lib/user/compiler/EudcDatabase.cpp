/*
 * Loads external fonts and their characters from a definition file into a font list and a
 * placeholder map. The statement tables lead to static handlers, which recover the object from the
 * user pointer and pass the statement to DefineFont or DefineChar. Both work on m_current: a font
 * statement resets it and sets the kind and id, and the char statements after it fill the rest and
 * store a copy. A character therefore belongs to the font whose statement ran last. Loading adds
 * to what is already held, so call Clear first to start afresh.
 */
#include "Lib/user/compiler/EudcDatabase.h"

#include <cstring>
#include <new>

#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/MD5.h"
#include "Lib/app/Report.h"
#include "Lib/user/DefFileFormA.h"
#include "Platform/Text/Text.h"

namespace {

// These limits are exclusive: 255 is the last font id accepted, 0xFF and 0xFFFF the last codes.
constexpr DWORD kFontIdLimit = 0x100;
constexpr DWORD kSingleByteCodeLimit = 0x100;
constexpr DWORD kDoubleByteCodeLimit = 0x10000;
// Two hex digits for each of the 16 digest bytes.
constexpr size_t kMd5TextLength = 32;

// A faulty statement: its message goes to the log and the load ends.
HRESULT Refuse(const SourceLocation& where, const char* message)
{
    // The message goes in as an argument of "%s", so a percent sign in it is not taken for a
    // format.
    ReportMessage(where, REPORT_ERROR, "%s", message);
    return E_DAMAGED_DATA;
}

const char* FontStatementName(BYTE kind)
{
    return kind == EUDC_SINGLE_BYTE_FONT ? "ExternalSingleByteFont" : "ExternalDoubleByteFont";
}

CEudcDatabase& Database(void* user)
{
    return *static_cast<CEudcDatabase*>(user);
}

}  // namespace

// The letters match what DefineChar reads: text in token 1, numbers in tokens 2 and 3.
const DefFileStatementRow CEudcDatabase::kSingleByteFontBlock[] = {
    {"char", "snn", OnSingleByteChar, nullptr},
    {"$EndBlock", nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

const DefFileStatementRow CEudcDatabase::kDoubleByteFontBlock[] = {
    {"char", "snn", OnDoubleByteChar, nullptr},
    {"$EndBlock", nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// The last column ties a font statement to the table of the statements allowed in its block.
const DefFileStatementRow CEudcDatabase::kStatements[] = {
    {"ExternalSingleByteFont", "ns", OnSingleByteFont, kSingleByteFontBlock},
    {"ExternalDoubleByteFont", "ns", OnDoubleByteFont, kDoubleByteFontBlock},
    {nullptr, nullptr, nullptr, nullptr},
};

// The map takes two keys as the same when neither sorts before the other, so "Abc" and "ABC" are
// one placeholder, for lookups and for the duplicate test alike.
bool CEudcDatabase::PlaceholderOrder::operator()(const std::string& a, const std::string& b) const
{
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_LESS_THAN;
}

// Each step runs only while the ones before it succeeded, so the first failure is what gets
// reported and returned.
HRESULT CEudcDatabase::LoadFile(LPCSTR path, bool compiled)
{
    CRWFile file;
    HRESULT hr = file.Open(path, true, false, false);
    DWORD size = 0;
    if (SUCCEEDED(hr))
        hr = file.GetSize32(&size);
    if (SUCCEEDED(hr))
        hr = Load(file.GetHandle(), size, compiled);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

// Nothing is rolled back: fonts and characters stored before a faulty statement stay.
HRESULT CEudcDatabase::Load(HANDLE file, DWORD size, bool compiled)
{
    return LoadDefinitionFile(file, size, compiled, kStatements, DefMessageToDebugOutput, this);
}

// A null placeholder is reported, an unknown one is not. The record lies in a map node, so the
// pointer stays good while characters are added, until Clear.
const EudcCharRecord* CEudcDatabase::FindChar(const char* placeholder) const
{
    if (!placeholder)
        return ReportError(SRC_LOC, nullptr);
    const auto found = m_chars.find(placeholder);
    return found == m_chars.end() ? nullptr : &found->second;
}

// Kind and id form the key together: single-byte font 3 and double-byte font 3 are different
// fonts. The pointer goes into a vector and may dangle once another font is added.
const EudcFontEntry* CEudcDatabase::FindFont(BYTE kind, BYTE fontId) const
{
    for (const EudcFontEntry& font : m_fonts)
        if (font.kind == kind && font.fontId == fontId)
            return &font;
    return nullptr;
}

void CEudcDatabase::Clear()
{
    m_chars.clear();
    m_fonts.clear();
    m_current = EudcCharRecord{};
}

HRESULT CEudcDatabase::DefineFont(BYTE kind, const DefStatement& statement)
{
    const char* name = FontStatementName(kind);
    char message[256];
    const DWORD fontId = ParseDefNumber(statement.tokens[1].text);
    // Tested before the cast to BYTE, which would turn 256 into font 0.
    if (fontId >= kFontIdLimit) {
        StringCchPrintfA(message, sizeof message, "%s : フォントＩＤは 0 ～ 255 の範囲で指定してください。", name);
        return Refuse(SRC_LOC, message);
    }
    EudcFontEntry font{kind, static_cast<BYTE>(fontId), {}};
    const char* md5Text = statement.tokens[2].text;
    // The length test comes first, so the hex parser gets exactly 32 characters.
    if (std::strlen(md5Text) != kMd5TextLength || FAILED(Md5FromHex(font.md5, md5Text))) {
        StringCchPrintfA(message, sizeof message, "%s : MD5 の指定が不正です。", name);
        return Refuse(SRC_LOC, message);
    }
    // Clears what the previous block left. A double-byte char never writes textPlaceholderCode, so
    // without this it would inherit the code of the last single-byte character.
    m_current = EudcCharRecord{};
    m_current.kind = font.kind;
    m_current.fontId = font.fontId;
    if (FindFont(font.kind, font.fontId)) {
        StringCchPrintfA(message, sizeof message, "%s : 既に同じフォントが定義されています。", name);
        return Refuse(SRC_LOC, message);
    }
    // The exception becomes a result code here, so it does not travel up through the definition
    // file loader.
    try {
        m_fonts.push_back(font);
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_FAIL);
    }
    return S_OK;
}

HRESULT CEudcDatabase::TakePlaceholder(const char* placeholder, bool singleByte)
{
    const size_t length = std::strlen(placeholder);
    if (length == 0)
        return Refuse(SRC_LOC, singleByte ? "char : スクリプトプレースホルダに空の文字列は指定できません。"
                                          : "char : プレースホルダに空の文字列は指定できません。");
    // The field holds 67 bytes and the terminator; a longer token is refused, not cut.
    if (length >= EUDC_PLACEHOLDER_SIZE)
        return Refuse(SRC_LOC, singleByte ? "char : スクリプトプレースホルダが長すぎます。67 バイト以内にしてください。"
                                          : "char : プレースホルダが長すぎます。67 バイト以内にしてください。");
    // Clearing the whole field supplies the terminator, and no tail of a longer earlier
    // placeholder remains: "xy" after "abcdef" is stored as "xy".
    std::memset(m_current.placeholder, 0, sizeof m_current.placeholder);
    std::memcpy(m_current.placeholder, placeholder, length);
    return S_OK;
}

// The placeholder must be unique across all fonts, not just within its block. The test is explicit
// because emplace would drop a duplicate without an error.
HRESULT CEudcDatabase::AddCurrentChar(bool singleByte)
{
    if (m_chars.count(m_current.placeholder))
        return Refuse(SRC_LOC, singleByte ? "char : スクリプトプレースホルダが重複しています。"
                                          : "char : プレースホルダが重複しています。");
    try {
        m_chars.emplace(m_current.placeholder, m_current);
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_FAIL);
    }
    return S_OK;
}

HRESULT CEudcDatabase::OnSingleByteFont(const DefStatement& statement, UINT, void* user)
{
    return Database(user).DefineFont(EUDC_SINGLE_BYTE_FONT, statement);
}

HRESULT CEudcDatabase::OnDoubleByteFont(const DefStatement& statement, UINT, void* user)
{
    return Database(user).DefineFont(EUDC_DOUBLE_BYTE_FONT, statement);
}

HRESULT CEudcDatabase::OnSingleByteChar(const DefStatement& statement, UINT, void* user)
{
    return Database(user).DefineChar(statement, true);
}

HRESULT CEudcDatabase::OnDoubleByteChar(const DefStatement& statement, UINT, void* user)
{
    return Database(user).DefineChar(statement, false);
}

// Numbers compare unsigned, so a negative number falls in the range refusals.
HRESULT CEudcDatabase::DefineChar(const DefStatement& statement, bool singleByte)
{
    // The fields are written before their ranges are checked, but a refused record never reaches
    // the map, as AddCurrentChar runs last.
    const HRESULT hr = TakePlaceholder(statement.tokens[1].text, singleByte);
    if (FAILED(hr))
        return hr;
    if (singleByte) {
        m_current.textPlaceholderCode = ParseDefNumber(statement.tokens[2].text);
        m_current.charCode = ParseDefNumber(statement.tokens[3].text);
        if (m_current.textPlaceholderCode >= kDoubleByteCodeLimit)
            return Refuse(SRC_LOC, "char : テキストプレースホルダが２バイトの範囲を超えています。");
        if (m_current.charCode >= kSingleByteCodeLimit)
            return Refuse(SRC_LOC, "char : 文字コードが１バイトの範囲を超えています。");
    } else {
        // The third number of a double-byte character is not read.
        m_current.charCode = ParseDefNumber(statement.tokens[2].text);
        if (m_current.charCode >= kDoubleByteCodeLimit)
            return Refuse(SRC_LOC, "char : 文字コードが２バイトの範囲を超えています。");
    }
    return AddCurrentChar(singleByte);
}
