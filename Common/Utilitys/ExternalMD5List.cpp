/*
 * Builds a case-insensitive map from file name to MD5 digest out of a definition file. LoadFile
 * opens the file and hands its handle and size to Load, which runs the definition parser with this
 * list as the user pointer. The parser calls FileStatement for a "file" statement, and that
 * validates the two strings and stores them through Find and Add.
 */
#include "Common/Utilitys/ExternalMD5List.h"

#include <cstring>

#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/MD5.h"
#include "Lib/app/Report.h"
#include "Lib/user/DefFileFormA.h"
#include "Platform/Text/Text.h"

namespace {

constexpr size_t kMd5TextLength = 32;

HRESULT Refuse(const SourceLocation& where, const char* message)
{
    ReportMessage(where, REPORT_ERROR, "%s", message);
    return E_DAMAGED_DATA;
}

// file "name" "md5 as 32 hexadecimal characters";
HRESULT FileStatement(const DefStatement& statement, UINT, void* user)
{
    CExternalMD5List* list = static_cast<CExternalMD5List*>(user);
    const char* name = statement.tokens[1].text;
    const char* md5 = statement.tokens[2].text;
    ExternalMD5Record record{};
    // A name of 259 characters still fits with its terminator; one of 260 is refused.
    const size_t nameLength = std::strlen(name);
    // An empty name could never be added.
    if (nameLength == 0 || nameLength >= sizeof record.name)
        return Refuse(SRC_LOC, "ファイル名の指定が不正です。");
    if (std::strlen(md5) != kMd5TextLength || FAILED(Md5FromHex(record.digest, md5)))
        return Refuse(SRC_LOC, "MD5 の指定が不正です。");
    // Asking before Add lets a duplicate be reported with a message of its own.
    if (list->Find(name))
        return Refuse(SRC_LOC, "既に同じファイルが定義されています。");
    std::memcpy(record.name, name, nameLength + 1);
    return list->Add(&record);
}

const DefFileStatementRow kStatements[] = {
    {"file", "ss", FileStatement, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

bool CExternalMD5List::NameLess::operator()(const std::string& left, const std::string& right) const
{
    // Lookup and insertion both use this ordering, so names that differ just in case are one key.
    // The order follows the user's locale.
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, left.c_str(), -1, right.c_str(), -1) ==
           CSTR_LESS_THAN;
}

HRESULT CExternalMD5List::LoadFile(LPCSTR path, bool compiled)
{
    CRWFile file;
    HRESULT hr = file.Open(path, true, false, false);
    if (FAILED(hr))
        return hr;
    DWORD size = 0;
    hr = file.GetSize32(&size);
    if (FAILED(hr))
        return hr;
    return Load(file.GetHandle(), size, compiled);
}

HRESULT CExternalMD5List::Load(HANDLE file, DWORD size, bool compiled)
{
    return LoadDefinitionFile(file, size, compiled, kStatements, DefMessageToDebugOutput, this);
}

const ExternalMD5Record* CExternalMD5List::Find(LPCSTR name) const
{
    if (!name)
        return ReportError(SRC_LOC, nullptr);
    const auto found = m_records.find(name);
    return found != m_records.end() ? &found->second : nullptr;
}

HRESULT CExternalMD5List::Add(const ExternalMD5Record* record)
{
    // The terminator must lie inside the array, because the map key is built from name as a C
    // string.
    if (!record || record->name[0] == '\0' || !std::memchr(record->name, '\0', sizeof record->name))
        return ReportError(SRC_LOC, E_INVALIDARG);
    // emplace leaves an existing entry as it was, so a duplicate never replaces the first digest.
    if (!m_records.emplace(record->name, *record).second)
        return ReportError(SRC_LOC, E_OBJECT_EXISTS);
    return S_OK;
}
