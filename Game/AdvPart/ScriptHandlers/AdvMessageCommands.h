#pragma once
// The message command: one line of the story from the compiled script onto the
// current window's page, into the back log and the read-text memory, with its
// voice; the window types it, the command waits for the reader and then ends
// the page.

#include "Common/ScenarioControl/ScenarioTask.h"
#include "Common/TextControl/TextRuby.h"
#include "Lib/user/UmeBinaryTextScript.h"

class CAdvTextInfoPack;

// Flags of the message's wait object.
constexpr WORD UME_TEXT_NAMED = 0x1;   // the first record is the speaker's name
constexpr WORD UME_TEXT_FILLED = 0x30;  // every argument was read

// The longest ruby text of a message's ruby record.
constexpr DWORD UME_RUBY_TEXT_MAX = 1024;

class CUmeWork_Text : public IScriptCommandWork {
public:
    DWORD itemCount = 0;
    WORD flags = 0;
    DWORD voiceId = 0;  // character x 100000 + voice number; 0 none
    DWORD textNumber = 0;
    CUbtsStream text;          // one record a line, the name first when named
    CTextRubyInfoBuffer ruby;  // lines and columns from 0 within the line
};

namespace AdvPart {

HRESULT Message(CTaskInfo* task, CTWork_Scenario* scenario, bool* done);

// The rows of the command table.
inline constexpr ScriptCommandRow kMessageCommands[] = {{1, Message}, {60, Message}};

// Where the coming text starts on the page: its line, without the name line,
// and its column on that line.
void GetPageTextStart(const CAdvTextInfoPack& pack, WORD* line, WORD* column);

}  // namespace AdvPart
