#pragma once
// The sample scene, played where the game hands over to the logo part: a
// scenario task runs "sample.cd3" (the background, the bust-up moving in, a
// pause) with the game's command table and BGM 1 playing; once the script
// sets "scene" to 1 the driver asks the reader a choice in the choice window,
// whose pick lands in "rv".

#include "Common/TaskSystem/TaskWork.h"
#include "Common/TextControl/TextFieldCharRender.h"
#include "Common/WindowControl/Dest.h"
#include "Platform/Win32Types.h"

class CTaskInfo;

class CTWork_SampleScene : public ITaskWork {
public:
    enum Step : UINT { START, SCRIPT, CHOICE, PICKED };

    CTWork_SampleScene() = default;
    ~CTWork_SampleScene() override;
    CTWork_SampleScene(const CTWork_SampleScene&) = delete;
    CTWork_SampleScene& operator=(const CTWork_SampleScene&) = delete;

    HRESULT Move(CTaskInfo* task);
    UINT CurrentStep() const { return m_step; }
    CTaskInfo* Scenario() const { return m_scenario; }
    CTaskInfo* Choice() const { return m_choice; }

private:
    HRESULT Start(CTaskInfo* task);
    HRESULT OpenChoice(CTaskInfo* task);

    UINT m_step = START;
    CTaskInfo* m_scenario = nullptr;
    CTaskInfo* m_choice = nullptr;
    CTextFieldCharTextureBuffer m_pages;
    DestChoiceRecord m_choices[2]{};
};

// The scene's first step on the root task, in the logo part's place.
int* TMakeSampleScene(int* result, CTaskInfo* task);
