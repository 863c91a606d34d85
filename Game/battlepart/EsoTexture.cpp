/*
 * Loads a PNG into a system-memory picture and copies it into a device texture of one power-of-two
 * side. LoadFile fills the picture, its size and that side. CreateDeviceTexture needs the side,
 * and UploadDeviceTexture needs the picture and a created holder, so the calls run in that order.
 * The device texture stays with the caller's holder: Release drops only the picture and the
 * bookkeeping.
 */
#include "Game/battlepart/EsoTexture.h"

#include <string>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/PngUtility.h"
#include "Lib/app/Report.h"

namespace {

constexpr LPCSTR LOOSE_FOLDER = "EsoGraph\\";
constexpr LPCSTR PLACEHOLDER = "EsoGraph\\!.png";

}  // namespace

// Doubles from 1 until the larger side fits: 640 x 480 gives 1024, an exact 256 stays 256, and 0 x
// 0 gives 1.
UINT CTestTexture::PowerOfTwoSize(UINT width, UINT height)
{
    const UINT side = width > height ? width : height;
    UINT size = 1;
    for (int i = 0; i < 32; ++i, size <<= 1)
        if (size >= side)
            return size;
    return 0xFFFFFFFFu;
}

HRESULT CTestTexture::LoadFile(LPCSTR name, HANDLE content)
{
    HRESULT hr = E_FAIL;
    if (content) {
        hr = LoadPngToTexture(&m_picture, &m_size, content, name, D3DFMT_UNKNOWN, true, nullptr, nullptr);
    } else {
        // A name from an effect file must stay inside the picture folder.
        if (IsAcceptedLooseName(name))
            hr = LoadPngFileToTexture(&m_picture, &m_size, (std::string(LOOSE_FOLDER) + name).c_str(),
                                      D3DFMT_UNKNOWN, true, nullptr, nullptr);
        // The placeholder covers a refused name as well as a file that did not load. m_fileName
        // still gets the requested name, while the size is the placeholder's. Archive pictures
        // have no such fallback.
        if (FAILED(hr))
            hr = LoadPngFileToTexture(&m_picture, &m_size, PLACEHOLDER, D3DFMT_UNKNOWN, true, nullptr, nullptr);
        if (FAILED(hr))
            ReportMessage(SRC_LOC, REPORT_ERROR, "テクスチャのロードに失敗しました（ロード前）。\n FileName = %s \n",
                          name);
    }
    if (FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "テクスチャのロードに失敗しました。\n FileName = %s \n", name);
    m_fileName = name;
    ComputePowerOfTwo();
    return S_OK;
}

void CTestTexture::ComputePowerOfTwo()
{
    m_powerOfTwo = PowerOfTwoSize(static_cast<UINT>(m_size.cx), static_cast<UINT>(m_size.cy));
}

HRESULT CTestTexture::CreateDeviceTexture(CVTexture** holder)
{
    if (*holder) {
        g_Graphics.ReleaseTexture(*holder);
        *holder = nullptr;
    }
    const HRESULT hr = g_Graphics.CreateTexture(holder, m_powerOfTwo, 1, D3DFMT_UNKNOWN, false, m_fileName.c_str());
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_holder = holder;
    m_created = true;
    return S_OK;
}

HRESULT CTestTexture::UploadDeviceTexture(CVTexture** holder)
{
    if (!holder || !*holder)
        return ReportError(SRC_LOC, E_INVALIDARG);
    HRESULT hr = (*holder)->SetSourceTexture(&m_picture);
    if (SUCCEEDED(hr))
        hr = (*holder)->Update(true);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

void CTestTexture::Release()
{
    m_picture.Release();
    m_size = {};
    m_powerOfTwo = 0;
    m_fileName.clear();
    m_holder = nullptr;
    m_created = false;
    m_inUse = false;
    m_owner = -1;
}
