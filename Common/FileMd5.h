#pragma once
// The MD5 digest of a whole file, for the files checked against a digest list.

#include "Platform/Win32Types.h"

// E_INVALIDARG for a null argument; a file error as it comes (reported).
HRESULT ComputeFileMd5(LPCSTR path, BYTE digest[16]);
