#pragma once
// The battle message window: a message of up to three lines across the top of
// the screen, each with its speaker's face and voice, shown for 40 ms a
// character and a second more (longer while the voice speaks), then a short
// hold and a fade. A skip input cuts each line to one frame and the voice off.

#include "Common/TaskSystem/TaskWork.h"
#include "Game/cdreader/BattleWordReader.h"
#include "Game/sazamiutility/TextLabel.h"
#include "Game/tsubomiutility/TsuTexture.h"

class CTaskInfo;
class CVTexture;

class CTWork_BattleMessage;
// A step of the window, given the frame's milliseconds.
using BattleMessageStep = HRESULT (*)(CTWork_BattleMessage& work, DWORD elapsedMs);

class CTWork_BattleMessage : public ITaskWork {
public:
    ~CTWork_BattleMessage() override;

    CTaskInfo* task = nullptr;
    TextLabel text;  // its glyph pages and text field
    CBattleWordReader words;
    CVTexture* frame = nullptr;  // the cockpit picture, whose part is the window frame
    TsuTextureSlot face;
    // The picture in the face texture; 0 for none, also after a load that failed and left it black.
    int faceNumber = 0;
    // The current line draws the face texture.
    bool faceShown = false;
    bool shown = false;
    bool busy = false;
    DWORD line = 0;
    DWORD lineTime = 0;
    DWORD elapsed = 0;
    BattleMessageStep step = nullptr;
    int alpha = 0;
};

// Glyph pages, text field and face textures; the frame texture is required (E_INVALIDARG).
HRESULT SetupBattleMessage(CTWork_BattleMessage& work, CTaskInfo* task, CVTexture* frame);
// Hidden, not busy, idle, the message emptied.
void BattleMessage_Reset(CTWork_BattleMessage& work);
// The message just loaded, from its first line; one without lines leaves the window hidden.
void BattleMessage_Start(CTWork_BattleMessage& work);

HRESULT BattleMessage_Idle(CTWork_BattleMessage& work, DWORD elapsedMs);
// Line `line` into the text field with its colour, face and voice.
HRESULT BattleMessage_ShowLine(CTWork_BattleMessage& work, DWORD elapsedMs);
HRESULT BattleMessage_WaitLine(CTWork_BattleMessage& work, DWORD elapsedMs);
// After the last line: held 100 ms, faded over 250 ms, then reset.
HRESULT BattleMessage_Close(CTWork_BattleMessage& work, DWORD elapsedMs);

// Task functions: the step with the frame's time (a failure is the run's fatal error), and the drawing.
int* BattleMessage_Run(int* result, CTaskInfo* task);
int* BattleMessage_Draw(int* result, CTaskInfo* task);
