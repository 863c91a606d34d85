#pragma once
// The sample scene, played where the game hands over to the logo part: a
// scenario task runs "sample.cd3" (the background, the bust-up moving in, a
// pause) with the game's command table and BGM 1 playing; once the script
// sets "scene" to 1 the driver types a speaker's line in the message window of
// the skin "Normal", then asks a choice in the choice window, whose pick lands
// in "rv" and whose line follows in the message window.

#include <vector>

#include "Common/TaskSystem/TaskWork.h"
#include "Common/TextControl/AdvTextInfoPack.h"
#include "Common/TextControl/TextFieldCharRender.h"
#include "Common/WindowControl/Dest.h"
#include "Platform/Win32Types.h"

class CTaskInfo;

class CTWork_SampleScene : public ITaskWork {
public:
    enum Step : UINT { START, SCRIPT, TALK, CHOICE, ANSWER, DONE };

    CTWork_SampleScene() = default;
    ~CTWork_SampleScene() override;
    CTWork_SampleScene(const CTWork_SampleScene&) = delete;
    CTWork_SampleScene& operator=(const CTWork_SampleScene&) = delete;

    HRESULT Move(CTaskInfo* task);
    UINT CurrentStep() const { return m_step; }
    CTaskInfo* Scenario() const { return m_scenario; }
    CTaskInfo* Choice() const { return m_choice; }
    CTaskInfo* MessageWindow() const { return m_window; }

private:
    HRESULT Start(CTaskInfo* task);
    HRESULT Say(int number, const char* line);
    HRESULT OpenChoice(CTaskInfo* task);

    UINT m_step = START;
    CTaskInfo* m_scenario = nullptr;
    CTaskInfo* m_window = nullptr;
    CTaskInfo* m_choice = nullptr;
    CAdvTextInfoPack m_text;
    std::vector<BYTE> m_lines;
    CTextFieldCharTextureBuffer m_pages;
    DestChoiceRecord m_choices[2]{};
};

// The message window under the parent as the adventure sets it up: the skin
// "Normal" (its name stored in the text state), at (50, 430) in its default size.
HRESULT OpenSampleMessageWindow(CTaskInfo** slot, CTaskInfo* parent, CAdvTextInfoPack* text);
// The speaker's name and the lines into the window, typed at the text speed;
// `records` keeps the page's line records.
HRESULT SaySampleLines(CTaskInfo* window, int number, const char* speaker, const std::vector<const char*>& lines,
                       std::vector<BYTE>* records);

// The scene's first step on the root task, in the logo part's place.
int* TMakeSampleScene(int* result, CTaskInfo* task);
