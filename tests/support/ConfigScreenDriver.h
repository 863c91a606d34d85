#pragma once
// The configuration screen driven as a player drives it: controls focused,
// moved by keys and clicked, its questions answered, all through the frames
// of the test that opened it.

#include <functional>
#include <string>
#include <utility>

#include "Common/SystemOption/ConfigModeWork.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/WindowControl/QueryDialogEs.h"
#include "support/TaskTreeTest.h"
#include "support/UIFTestTree.h"

namespace config_screen {

// The basic page's music switch and volume bar.
constexpr WORD kBgmSwitch = 15;
constexpr WORD kBgmVolume = 16;

}  // namespace config_screen

// The screen while it runs under the root of the task tree.
inline CTWork_ConfigMode* ConfigScreen()
{
    CTaskInfo* const root = g_TaskController ? g_TaskController->Root() : nullptr;
    return root ? ChildWork<CTWork_ConfigMode>(root) : nullptr;
}

class ConfigScreenDriver {
public:
    // One frame of the test with the held actions and the pointer there.
    using FrameFunction = std::function<void(DWORD held, LONG x, LONG y)>;
    // Where the pointer rests, off the controls.
    static constexpr LONG kRestX = 790;
    static constexpr LONG kRestY = 590;

    explicit ConfigScreenDriver(FrameFunction frame) : m_frame(std::move(frame)) {}

    // Frames until the screen runs the step.
    bool UntilStep(UINT step, int limit = 60) const
    {
        for (int i = 0; i < limit && !(ConfigScreen() && ConfigScreen()->StepIndex() == step); ++i)
            m_frame(0, kRestX, kRestY);
        return ConfigScreen() && ConfigScreen()->StepIndex() == step;
    }
    GsUIF::CItem* Item(UINT id) const
    {
        const ConfigControl* const record = IsConfigPageId(id) ? ConfigScreen()->Page()->Control(id)
                                                               : std::as_const(*ConfigScreen()).ScreenControl(id);
        return record ? record->item : nullptr;
    }
    void Click(UINT id) const
    {
        const GsUIF::CItem* const item = Item(id);
        const LONG x = item->ScreenX() + item->Width() / 2;
        const LONG y = item->ScreenY() + item->Height() / 2;
        m_frame(0, x, y);
        m_frame(uif_test::kLeftClick, x, y);
        m_frame(0, x, y);
        // The pointer parked off the controls, where the key presses keep it.
        m_frame(0, kRestX, kRestY);
    }
    void Focus(UINT id) const { g_TaskController->UIControl()->SetFocus(Item(id), false); }
    // The key held for one frame on the focused control, `times` over.
    void Keys(DWORD key, int times) const
    {
        for (int i = 0; i < times; ++i) {
            m_frame(key, kRestX, kRestY);
            m_frame(0, kRestX, kRestY);
        }
    }
    // The screen's question once its dialog waits for the answer; null when none comes.
    CTWork_QueryDialogEs* Question() const
    {
        for (int i = 0; i < 20 && ConfigScreen(); ++i) {
            CTaskInfo* const task = ConfigScreen()->QuestionTask();
            CTWork_QueryDialog* const dialog = task ? ChildWork<CTWork_QueryDialog>(task) : nullptr;
            if (dialog && dialog->State() == 4u)
                return dynamic_cast<CTWork_QueryDialogEs*>(task->Work());
            m_frame(0, kRestX, kRestY);
        }
        return nullptr;
    }
    static std::string QuestionText(CTWork_QueryDialogEs* query, DWORD* options = nullptr)
    {
        QueryDialogParams params{};
        EXPECT_EQ(query->Request().MakeParams(&params), S_OK);
        if (options)
            *options = params.options;
        return params.question;
    }
    // Yes by a click, no by the cancel input.
    void Answer(bool yes) const
    {
        CTaskInfo* const task = ConfigScreen()->QuestionTask();
        CTWork_QueryDialog* const dialog = ChildWork<CTWork_QueryDialog>(task);
        const GsUIF::CItem* const button = dialog->GetButton(CTWork_QueryDialog::kYes).item;
        const LONG x = button->ScreenX() + 20;
        const LONG y = button->ScreenY() + 5;
        m_frame(0, x, y);
        m_frame(yes ? uif_test::kLeftClick : uif_test::kCancel, x, y);
        m_frame(0, x, y);
        for (int i = 0; i < 20 && ConfigScreen() && ConfigScreen()->QuestionTask(); ++i)
            m_frame(0, kRestX, kRestY);
    }

private:
    FrameFunction m_frame;
};
