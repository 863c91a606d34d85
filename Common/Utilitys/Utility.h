#pragma once
// General utilities of the engine.

#include "Platform/Win32Types.h"

class CPartialFile;

// Duplicates the object's handle (same access, inheritable) so that a reader can keep its own.
HRESULT DuplicateFileHandle(const CPartialFile* file, HANDLE* handle);

// The HRESULT of an archive error number (Lib/app/Zpak); unknown numbers give E_FAIL.
HRESULT ZpakErrorToHResult(int xr);
