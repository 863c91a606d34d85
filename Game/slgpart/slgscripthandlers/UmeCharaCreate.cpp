#include "Game/slgpart/slgscripthandlers/UmeCharaCreate.h"

#include <cstring>
#include <memory>
#include <vector>

#include "Common/ScenarioControl/ParamAccess3.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Game/AdvPart/ScriptHandlers/AdvCommandFrame.h"
#include "Game/datachara/SLGCharacter.h"
#include "Lib/app/Report.h"

namespace {

constexpr char kCharaTable[] = "CharaInfo.bin";
constexpr char kGodBeastTable[] = "GodBeast.bin";

// The characters the command made, in list order.
std::vector<std::unique_ptr<CSLGCharacter>> g_created;

bool KeyTaken(const char* key)
{
    for (const CSLGCharacter* c = g_SLGCharacters; c; c = c->nextCharacter)
        if (std::strncmp(c->GetSubName(), key, sizeof c->key) == 0)
            return true;
    return false;
}

HRESULT MakeCharacter(const char* key, const LONG number)
{
    if (number < 1)
        return ReportError(SRC_LOC, E_INVALIDARG);
    auto character = std::make_unique<CSLGCharacter>();
    HRESULT hr = character->LoadFromArchive(kCharaTable, static_cast<DWORD>(number - 1));
    if (SUCCEEDED(hr) && character->godBeastNumber >= 1)
        hr = character->godBeast.LoadFromArchive(kGodBeastTable, static_cast<DWORD>(character->godBeastNumber - 1));
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    character->SetSubName(key);
    CSLGCharacter** link = &g_SLGCharacters;
    while (*link)
        link = &(*link)->nextCharacter;
    *link = character.get();
    g_created.push_back(std::move(character));
    return S_OK;
}

}  // namespace

HRESULT UmeCharaCreate(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    CParamCtrl3 arguments(&work->Params());
    const char* key = nullptr;
    LONG number = 0;
    HRESULT hr = SetupCommandArguments(&arguments, work, 2);
    if (SUCCEEDED(hr))
        hr = arguments.GetString(0, &key);
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(1, &number);
    if (SUCCEEDED(hr) && !KeyTaken(key))
        hr = MakeCharacter(key, number);
    return CompleteOrFail(SRC_LOC, hr, task, done);
}
