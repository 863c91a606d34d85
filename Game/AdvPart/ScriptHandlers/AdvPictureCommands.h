#pragma once
// The adventure's picture commands: backgrounds 1 to 10 and the 100 bust-up
// buffers as display objects. A bust-up change with a fade time loads its
// pictures first, captures the old scene into a cross-fade and switches the
// objects in the next frame, under the fade.

#include "Common/ScenarioControl/ScenarioTask.h"

namespace AdvPart {

constexpr DWORD BUSTUP_BUFFER_COUNT = 100;
constexpr DWORD BUSTUP_GROUP_MAX = 10;
constexpr DWORD BUSTUP_FADE_MAX = 30000;
constexpr LONG BUSTUP_SIZE_MAX = 1024;
// The cross-fade of a bust-up change, under the message window.
constexpr DWORD BUSTUP_FADE_DR_PRIO = 0x6002710;

// Mode flags of a bust-up record.
constexpr DWORD BUSTUP_SHOW = 0x1;
constexpr DWORD BUSTUP_KEEP_STATE = 0x4;

struct BustupRecord {
    DWORD mode = 0;
    DWORD buffer = 0;
    DWORD picture = 0;  // from 0
    DWORD priority = 0;
    LONG x = 0;
    LONG y = 0;
    bool createdNow = false;
    bool keepState = false;
    bool deferred = false;
};

// The wait of a bust-up change with a fade; the clear uses it with no records.
class CUmeWork_Bustup : public IScriptCommandWork {
public:
    DWORD itemCount = 0;
    BustupRecord records[BUSTUP_GROUP_MAX];
    DWORD recordCount = 0;
    DWORD fadeTime = 0;
};

// Background number 0 deletes all, picture 0 deletes the number; pictures from 1.
HRESULT SetBgObject(DWORD number, BYTE layer, DWORD priority, DWORD picture, bool viewed);
HRESULT CreateBustupObject(const BustupRecord& record);
HRESULT SetBustupOrigin(const BustupRecord& record);
// Shown: the picture's load started; unless deferred, also waited for and the
// object placed and shown. Hidden: the object deleted unless deferred.
HRESULT SetBustup(bool show, bool keep, bool deferred, BustupRecord* record);

HRESULT bg(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT BgSet(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT BgFill(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ObjectBustupMode(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT Bustup(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT BustupClear(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT BustupMode(CTaskInfo* task, CTWork_Scenario* work, bool* done);

// The steps of a bust-up change with a fade, one a frame.
HRESULT BustupLoadWait(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT BustupApply(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT BustupClearApply(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT BustupTransitionWait(CTaskInfo* task, CTWork_Scenario* work, bool* done);

struct PictureCommandRow {
    DWORD id;
    ScriptCommandHandler handler;
};

// The rows of the command table.
inline constexpr PictureCommandRow kPictureCommands[] = {
    {97, bg},      {98, BgSet},        {99, BgFill},     {146, ObjectBustupMode},
    {151, Bustup}, {152, BustupClear}, {153, BustupMode}};

}  // namespace AdvPart
