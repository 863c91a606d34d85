/*
 * Opens a popup menu as a task and supplies that task's move and draw steps. TMakePopupMenu checks
 * the description, updates the menu picture, builds a skin of source and position offsets for it
 * and passes description and skin to the work's Init. After that the move step looks for cancel
 * requests and the draw step paints, each fetching the work from its task.
 */
#include "Common/Menu/PopupMenu.h"

#include "Common/DirectGraphics/Texture.h"
#include "Common/Initial.h"
#include "Common/Menu/MenuBase.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Lib/app/Report.h"

namespace {

using GsMenu::CTWork_PopupMenu;

int* PopupMenuMove(int* result, CTaskInfo* task)
{
    CTWork_PopupMenu* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    work->CheckCancel();
    return TaskAnswer(result, TaskContinue);
}

int* PopupMenuDraw(int* result, CTaskInfo* task)
{
    CTWork_PopupMenu* work = nullptr;
    // When the work can't be fetched the frame goes undrawn; unlike the move step, this does not
    // fail the task.
    if (GetTaskWorkAs(task, &work) == S_OK)
        work->Draw();
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

namespace GsMenu {

PopupMenuSkin MakePopupMenuSkin(CVTexture* texture)
{
    // The check box and the submenu box share their pictures.
    constexpr PopupSkinPiece box{{12, 13}, {{144, 13}, {144, 26}, {144, 39}, {144, 0}}, {2, 3}};
    PopupMenuSkin skin{};
    skin.texture = texture;
    // The source rows are 22 pixels apart, the height of the piece; the last of the four is the
    // row at y 0.
    skin.background = PopupSkinPiece{{144, 22}, {{0, 22}, {0, 44}, {0, 66}, {0, 0}}, {0, 0}};
    skin.backgroundDisabledSelected = MenuPoint{0, 44};
    skin.separator = PopupSkinPiece{{144, 12}, {{0, 88}, {0, 88}, {0, 88}, {0, 88}}, {0, 0}};
    skin.checkBox = box;
    skin.checkMark = PopupSkinPiece{{11, 11}, {{169, 14}, {169, 27}, {169, 40}, {169, 1}}, {3, 4}};
    skin.submenuBox = box;
    skin.submenuBox.position = MenuPoint{128, 3};
    // Sits 3 pixels right of and 2 below the submenu box's corner at (128, 3), so the two
    // positions must move together.
    skin.submenuArrow = PopupSkinPiece{{7, 9}, {{159, 15}, {159, 28}, {159, 41}, {159, 2}}, {131, 5}};
    skin.spacing = -2;
    return skin;
}

}  // namespace GsMenu

HRESULT TMakePopupMenu(CTaskInfo** slot, CTaskInfo* parent, const GsMenu::PopupMenuDesc* desc)
{
    // Must come first, because desc->mvPrio and desc->drPrio are read when the task is made.
    if (!desc || !desc->menu || !desc->control)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // A menu that did not open must not stay in the tree without ever answering: the failure ends it.
    const auto open = [desc](CTWork_PopupMenu& work, CTaskInfo* task) {
        CVTexture* const texture = GsMenu::GetMenuBaseTexture();
        // A null picture is no failure here: Init still runs, with a null texture in the skin.
        const HRESULT hr = texture ? texture->Update(true) : S_OK;
        if (FAILED(hr))
            return hr;
        const GsMenu::PopupMenuSkin skin = GsMenu::MakePopupMenuSkin(texture);
        return work.Init(task, desc, &skin);
    };
    return MakeTask<CTWork_PopupMenu>(SRC_LOC, slot, parent, "CTWork_PopupMenu",
                                      {.move = PopupMenuMove,
                                       .draw = PopupMenuDraw,
                                       .mvPrio = desc->mvPrio,
                                       .drPrio = desc->drPrio,
                                       .show = true},
                                      {}, open);
}
