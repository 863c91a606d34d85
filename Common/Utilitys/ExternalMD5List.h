#pragma once
// The list of external files with their MD5 digests, read from a definition
// file of "file" statements; files are checked against it before they are loaded.

#include <map>
#include <string>

#include "Platform/Win32Types.h"

struct ExternalMD5Record {
    char name[MAX_PATH];  // at most 259 characters and the terminator
    BYTE digest[16];
};

class CExternalMD5List {
public:
    CExternalMD5List() = default;
    virtual ~CExternalMD5List() = default;

    HRESULT LoadFile(LPCSTR path, bool compiled);
    // Reads `size` bytes from the handle's position, in the compiled form when the flag is set.
    HRESULT Load(HANDLE file, DWORD size, bool compiled);
    // Names compare ignoring case.
    const ExternalMD5Record* Find(LPCSTR name) const;
    // E_OBJECT_EXISTS when the name is already present.
    HRESULT Add(const ExternalMD5Record* record);

private:
    struct NameLess {
        bool operator()(const std::string& left, const std::string& right) const;
    };

    std::map<std::string, ExternalMD5Record, NameLess> m_records;
};
