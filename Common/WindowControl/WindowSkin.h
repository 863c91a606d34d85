#pragma once
// The message windows' skins and the dialog skins as start-up and shutdown reach them.

#include "Platform/Win32Types.h"

// Queues the window-skin job on the worker once and stores its id.
HRESULT StartWindowSkinInit(DWORD* jobId);
// Run by the start-up job on the worker thread.
HRESULT InitMessageDialogSkin(LPCSTR dataFolder);
HRESULT InitQueryDialogSkin(LPCSTR dataFolder);
// The video-memory copies of the message dialog's textures, on the main
// thread; 0x80040203 before the dialog skin is ready.
HRESULT CreateMessageDialogTextures();

void ReleaseDialogTextures();
void ReleaseSystemTrayTexture();
void ReleaseWindowSkins();
void ReleaseWaitIconTexture();
