#pragma once
// A picture of an effect animation: a system-memory texture loaded from PNG
// (an archive content, or a loose file in "EsoGraph\" with a placeholder),
// uploaded into a device texture of its power-of-two size.

#include <string>

#include "Common/DirectGraphics/Texture.h"
#include "Platform/Win32Types.h"

class CTestTexture {
public:
    CTestTexture() = default;
    ~CTestTexture() { Release(); }
    CTestTexture(const CTestTexture&) = delete;
    CTestTexture& operator=(const CTestTexture&) = delete;

    // content: an open archive content holding the PNG, or null for the loose file.
    HRESULT LoadFile(LPCSTR name, HANDLE content);
    HRESULT CreateDeviceTexture(CVTexture** holder);
    HRESULT UploadDeviceTexture(CVTexture** holder);
    void Release();

    // The smallest power of two not below the larger side; 0xFFFFFFFF past 2^31.
    static UINT PowerOfTwoSize(UINT width, UINT height);

    CSTexture& Picture() { return m_picture; }
    SIZE GetSize() const { return m_size; }
    // A deferred load: the name now, the picture and its size filled by a worker job later.
    void SetFileName(LPCSTR name) { m_fileName = name; }
    SIZE* SizeTarget() { return &m_size; }
    void ComputePowerOfTwo();
    UINT GetPowerOfTwo() const { return m_powerOfTwo; }
    const std::string& GetFileName() const { return m_fileName; }
    bool IsCreated() const { return m_created; }
    void SetOwner(int owner) { m_owner = owner; }
    int GetOwner() const { return m_owner; }
    void SetInUse(bool inUse) { m_inUse = inUse; }
    bool IsInUse() const { return m_inUse; }

private:
    CSTexture m_picture;
    SIZE m_size{};
    std::string m_fileName;
    UINT m_powerOfTwo = 0;
    CVTexture** m_holder = nullptr;
    bool m_created = false;
    int m_owner = -1;
    bool m_inUse = false;
};
