#pragma once
// The save/load screen driven as a player drives it: the pointer moved onto
// a button and clicked, the question answered by a click or cancelled, all
// through the frames of the test that opened it.

#include <functional>
#include <utility>

#include "Common/SaveControl/SaveModeWork.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/WindowControl/QueryDialog.h"
#include "support/TaskTreeTest.h"
#include "support/UIFTestTree.h"

// The screen while it is the root of the task tree.
inline CTWork_SaveLoadInter* SaveScreen()
{
    CTaskInfo* const root = g_TaskController ? g_TaskController->Root() : nullptr;
    return root ? dynamic_cast<CTWork_SaveLoadInter*>(root->Work()) : nullptr;
}

class SaveScreenDriver {
public:
    // One frame of the test with the held actions and the pointer there.
    using FrameFunction = std::function<void(DWORD held, LONG x, LONG y)>;

    explicit SaveScreenDriver(FrameFunction frame) : m_frame(std::move(frame)) {}

    // Frames until the list takes input.
    bool WaitForInput(int limit = 80) const
    {
        for (int i = 0; i < limit && !(SaveScreen() && SaveScreen()->StepIndex() == 9); ++i)
            m_frame(0, 790, 590);
        return SaveScreen() && SaveScreen()->StepIndex() == 9;
    }
    POINT Centre(int id) const
    {
        const GsUIF::CItem* const item = SaveScreen()->Button(id);
        return {item->ScreenX() + item->Width() / 2, item->ScreenY() + item->Height() / 2};
    }
    void Click(int id) const
    {
        const POINT at = Centre(id);
        m_frame(0, at.x, at.y);
        m_frame(uif_test::kLeftClick, at.x, at.y);
        m_frame(0, at.x, at.y);
    }
    // The question of the screen once its dialog waits for the answer; null when none comes.
    CTWork_QueryDialog* Question() const
    {
        for (int i = 0; i < 20; ++i) {
            CTaskInfo* const task = SaveScreen() ? SaveScreen()->QuestionTask() : nullptr;
            CTWork_QueryDialog* const dialog = task ? ChildWork<CTWork_QueryDialog>(task) : nullptr;
            if (dialog && dialog->State() == 4u)
                return dialog;
            m_frame(0, 790, 590);
        }
        return nullptr;
    }
    // A click on yes; no by the right button, or by the cancel input when not by the mouse.
    // False without a question.
    bool Answer(bool yes, bool byMouse = true) const
    {
        CTWork_QueryDialog* const dialog = Question();
        if (!dialog)
            return false;
        const GsUIF::CItem* const item = dialog->GetButton(CTWork_QueryDialog::kYes).item;
        const LONG x = yes ? item->ScreenX() + 20 : 790;
        const LONG y = yes ? item->ScreenY() + 5 : 590;
        const DWORD no = byMouse ? uif_test::kRightClick : uif_test::kCancel;
        m_frame(0, x, y);
        m_frame(yes ? uif_test::kLeftClick : no, x, y);
        m_frame(0, x, y);
        for (int i = 0; i < 20 && SaveScreen() && SaveScreen()->QuestionTask(); ++i)
            m_frame(0, 790, 590);
        return true;
    }
    // The row of the slot chosen twice and the question, when the settings ask it, answered yes.
    bool Choose(int row) const
    {
        if (!WaitForInput())
            return false;
        Click(row);
        Click(row);
        Answer(true);
        return true;
    }
    // Cancel until the screen has closed.
    bool Close(int limit = 40) const
    {
        for (int i = 0; i < limit && SaveScreen(); ++i)
            m_frame(i % 2 == 0 ? uif_test::kCancel : 0, 790, 590);
        return !SaveScreen();
    }

private:
    FrameFunction m_frame;
};
