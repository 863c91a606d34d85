/*
 * Empties the buffer, lets the derived format fill it, then closes the handle on success and
 * failure alike.
 */
#include "Lib/app/WholeFileReader.h"

#include "Platform/Kernel/Kernel.h"

HRESULT CWholeFileReader::Read(HANDLE file)
{
    Clear();
    const HRESULT hr = ReadContents(file);
    CloseHandle(file);
    if (FAILED(hr))
        Clear();
    return hr;
}

HRESULT CWholeFileReader::Write(HANDLE)
{
    Clear();
    return E_NOTIMPL;
}

void CWholeFileReader::Clear()
{
    m_contents.clear();
    // clear() alone would keep the memory.
    m_contents.shrink_to_fit();
}
