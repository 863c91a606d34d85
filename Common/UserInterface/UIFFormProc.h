#pragma once
// The procedure frame of the forms that keep a state object as their item's
// user data.

#include "Common/UserInterface/UIFItemProc.h"
#include "Platform/Window/Window.h"

namespace GsUIF {

// Event 1 takes the state `create` makes (null refuses the item), event 2
// deletes it; every other event goes to the state, or to DefItemProc while
// there is none.
template <class Form, class Create>
DWORD FormProc(CItem* item, UINT event, void* parameter, void* userData, Create create)
{
    Form* const form = static_cast<Form*>(userData);
    switch (event) {
    case EV_CREATE: {
        Form* const created = create();
        if (!created)
            return 0;
        item->SetUserData(created);
        return 1;
    }
    case EV_DESTROY:
        delete form;
        item->SetUserData(nullptr);
        return 0;
    default:
        return form ? form->Procedure(event, parameter) : DefItemProc(item, event, parameter, userData);
    }
}

}  // namespace GsUIF
