#pragma once
// The program's bitmap resources, which the SS_BITMAP statics of its dialog
// templates name (MAKEINTRESOURCEA(id) as the text): pictures made by code and
// registered by id, as the templates are.

#include "Platform/Dialog/OwnerDraw.h"

using BitmapResourceMaker = OwnerDrawnPicture (*)();
// A later registration of the same id replaces the earlier one.
void RegisterBitmapResource(WORD id, BitmapResourceMaker make);
// The picture a resource name stands for; empty for a name registered under no id.
OwnerDrawnPicture LoadBitmapResource(LPCSTR name);
