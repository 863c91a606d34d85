#pragma once
// The strategy model's chunks at the end of a slot body.

#include "Platform/Win32Types.h"

class IRFile;
class IRWFile;

// The strategy model is not built yet: it has no chunks to write or read.
HRESULT SGLSave(IRWFile* file);
HRESULT SGLLoad(IRFile* file);
