#pragma once
// A parent item that logs the notifications of its children with their
// values and flags, for forms whose owners draw from those values.

#include <string>
#include <vector>

#include "Common/UserInterface/UIFControl.h"

namespace uif_test {

class UIFNotifyLog {
public:
    // "<code> <value> <flag>" per notification.
    std::vector<std::string> notes;

    static DWORD Proc(GsUIF::CItem*, UINT event, void* parameter, void* userData)
    {
        if (event == GsUIF::EV_NOTIFY) {
            const auto* const info = static_cast<const GsUIF::ItemNotifyInfo*>(parameter);
            static_cast<UIFNotifyLog*>(userData)->notes.push_back(std::to_string(info->code) + " " +
                                                                  std::to_string(info->value) + " " +
                                                                  std::to_string(info->flag));
        }
        return 0;
    }

    // A panel over the screen under the root that logs into this.
    GsUIF::CItem* MakePanel(GsUIF::CControl& control)
    {
        const GsUIF::ItemDesc desc{50, 0, 0, 0, 800, 600, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 0, 0};
        GsUIF::CItem* const panel = control.CreateItem(nullptr, "Item", &desc, nullptr);
        panel->SetEventProc(Proc);
        panel->SetUserData(this);
        return panel;
    }

    static void Pointer(GsUIF::CItem* item, LONG x, LONG y)
    {
        GsUIF::ItemMouseInfo mouse{x, y, 1};
        item->SendEvent(GsUIF::EV_POINTER, &mouse);
    }

    static void Input(GsUIF::CItem* item, DWORD held, DWORD pressed = 0, DWORD repeated = 0, DWORD released = 0)
    {
        GsUIF::ItemInputInfo input{held, pressed, repeated, released};
        item->SendEvent(GsUIF::EV_INPUT, &input);
    }

    static void Wheel(GsUIF::CItem* item, LONG notches)
    {
        GsUIF::ItemWheelInfo wheel{notches, 3};
        item->SendEvent(GsUIF::EV_WHEEL, &wheel);
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(notes);
        return taken;
    }
};

}  // namespace uif_test
