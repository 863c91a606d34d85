#pragma once
// MD5 digests (RFC 1321) of files, slot saves and anything passed through the
// MD5 flavour of the file objects. A digest covers less than 4 GB.

#include "Platform/Win32Types.h"

class CMD5 {
public:
    CMD5();
    virtual ~CMD5() = default;

    void Init();
    // False, feeding nothing, for null bytes or when the total would pass 0xFFFFFFFF.
    bool Update(const void* bytes, DWORD count);
    // Digest of everything fed so far; the object is unchanged and can be fed further.
    void Final(BYTE digest[16]) const;
    // Final as 32 lower-case hexadecimal characters, kept in the object.
    const char* GetHexDigest();

private:
    void Transform(const BYTE block[64]);

    DWORD m_state[4];
    BYTE m_block[64];
    DWORD m_buffered;
    DWORD m_total;
    char m_text[33];
};

bool Md5ToHex(char text[33], const BYTE digest[16]);
// Exactly 32 hexadecimal characters, either case; 0x8007000D for any other character.
HRESULT Md5FromHex(BYTE digest[16], const char* text);
