#pragma once
// A sprite UI control with a root, recording items whose procedures log what
// they receive, and the input layer driven frame by frame as the main loop
// drives it, with the actions coming from a scripted game pad.

#include <algorithm>
#include <cstdio>
#include <array>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Common/UserInterface/UIFControl.h"
#include "Common/UserInterface/UIFItemProc.h"
#include "Lib/app/InputPlus.h"
#include "Platform/Window/Message.h"
#include "support/ReportRecorder.h"

namespace uif_test {

constexpr DWORD kLeftClick = 0x1;
constexpr DWORD kRightClick = 0x2;
constexpr DWORD kUp = 0x8;
constexpr DWORD kDown = 0x10;
constexpr DWORD kLeft = 0x20;
constexpr DWORD kRight = 0x40;
constexpr DWORD kDecide = 0x80;
constexpr DWORD kCancel = 0x100;
constexpr DWORD kNextGroup = 0x20000;
constexpr DWORD kPrevGroup = 0x40000;
constexpr DWORD kFrame = 33;

// The actions the pad can hold, one pad button each.
constexpr std::array<DWORD, 10> kPadActions = {kLeftClick, kRightClick, kUp,      kDown,      kLeft,
                                               kRight,     kDecide,     kCancel, kNextGroup, kPrevGroup};

class ScriptedPad final : public IJoyStick {
public:
    bool Poll(BYTE* held, BYTE* levels) override
    {
        std::copy(this->held.begin(), this->held.end(), held);
        std::fill(levels, levels + PAD_INPUT_COUNT, 0);
        return true;
    }
    std::array<BYTE, PAD_INPUT_COUNT> held{};
};

inline DWORD g_clock = 0;
inline DWORD SteppedClock()
{
    return g_clock;
}

// The program's input layer on the stepped clock, read from the pad: a button
// for each pad action, then one for `extra`.
inline void ReadProgramInputFromPad(ScriptedPad& pad, DWORD extra)
{
    g_InputPlus.SetClock(SteppedClock);
    g_InputPlus.SetClientSize(800, 600);
    g_InputPlus.SetPad(0, &pad);
    for (size_t i = 0; i < kPadActions.size(); ++i)
        g_InputPlus.AssignKeyCode(kPadActions[i], 1, static_cast<BYTE>(PAD_FIRST_BUTTON + i));
    g_InputPlus.AssignKeyCode(extra, 1, static_cast<BYTE>(PAD_FIRST_BUTTON + kPadActions.size()));
}

// The pad holds the buttons of the held actions, `extra` among them.
inline void HoldPadActions(ScriptedPad& pad, DWORD held, DWORD extra)
{
    for (size_t i = 0; i < kPadActions.size(); ++i)
        pad.held[PAD_FIRST_BUTTON + i] = (held & kPadActions[i]) ? 0x80 : 0;
    pad.held[PAD_FIRST_BUTTON + kPadActions.size()] = (held & extra) ? 0x80 : 0;
}

// Event log entries: "<id> e<event>" for events, "<id> n<code> <sender id>"
// for notifications, "<id> e4 in<inside>" for pointer events, "<id> e12
// <candidate id>" for entry proposals and "<id> e13 d<direction>" for
// navigation queries (hexadecimal).
class UIFTestTree {
public:
    UIFTestTree() : input(SteppedClock)
    {
        control.InitRoot();
        input.SetClientSize(800, 600);
        input.SetKeyRepeat(400, 200);
        input.SetPad(0, &pad);
        for (size_t i = 0; i < kPadActions.size(); ++i)
            input.AssignKeyCode(kPadActions[i], 1, static_cast<BYTE>(PAD_FIRST_BUTTON + i));
    }

    static GsUIF::ItemDesc Desc(WORD id, DWORD style, LONG x, LONG y, LONG width, LONG height,
                                std::array<DWORD, 4> navigation = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                                                   0xFFFFFFFF})
    {
        return GsUIF::ItemDesc{id, style, x, y, width, height,
                               {navigation[0], navigation[1], navigation[2], navigation[3]}, 0, 0};
    }

    // An item of the form whose procedure is replaced by the recorder (for "Item")
    // or, for other forms, left to the form.
    GsUIF::CItem* Make(GsUIF::CItem* parent, const GsUIF::ItemDesc& desc, const char* form = "Item",
                       void* createParameter = nullptr)
    {
        GsUIF::CItem* const item = control.CreateItem(parent, form, &desc, createParameter);
        if (item && std::string(form) == "Item") {
            item->SetEventProc(Record);
            item->SetUserData(this);
        }
        return item;
    }

    // The root's procedure records too, then answers as the root does.
    void RecordRoot()
    {
        control.RootItem()->SetEventProc(Record);
        control.RootItem()->SetUserData(this);
    }

    // The answer a recording item gives to an event (and a notification code).
    void Answer(const GsUIF::CItem* item, UINT event, DWORD code, DWORD answer)
    {
        answers[{item, event, code}] = answer;
    }

    // One frame as the main loop runs it: the timer's idle count, the cursor,
    // the input layer's sampling, the control's update, the end of the frame.
    bool Frame(DWORD held, LONG x, LONG y, LONG notches = 0)
    {
        g_clock += kFrame;
        for (size_t i = 0; i < kPadActions.size(); ++i)
            pad.held[PAD_FIRST_BUTTON + i] = (held & kPadActions[i]) ? 0x80 : 0;
        input.UpdateIdleTime();
        input.SetMousePos(MAKELPARAM(x, y));
        input.Update(true, false, kFrame);
        const GsUIF::ItemWheelInfo wheel{notches, 3};
        const bool updated = control.Update(&input, &wheel);
        input.EndFrame();
        return updated;
    }

    // The entries that start with the prefix (an item id, "n" codes...).
    std::vector<std::string> Only(const std::string& part) const
    {
        std::vector<std::string> kept;
        for (const std::string& entry : events)
            if (entry.find(part) != std::string::npos)
                kept.push_back(entry);
        return kept;
    }

    std::vector<std::string> events;
    std::map<std::tuple<const GsUIF::CItem*, UINT, DWORD>, DWORD> answers;
    // What a recording item puts in entry proposals and navigation queries it receives.
    std::map<const GsUIF::CItem*, GsUIF::CItem*> replacements;
    ReportRecorder reports;
    GsUIF::CControl control;
    ScriptedPad pad;
    CInputPlus input;

private:
    static DWORD Record(GsUIF::CItem* item, UINT event, void* parameter, void* userData)
    {
        UIFTestTree* const tree = static_cast<UIFTestTree*>(userData);
        std::string entry = std::to_string(item->Id()) + " e" + std::to_string(event);
        DWORD code = 0;
        if (event == GsUIF::EV_NOTIFY) {
            const auto* const notify = static_cast<const GsUIF::ItemNotifyInfo*>(parameter);
            code = notify->code;
            entry = std::to_string(item->Id()) + " n" + std::to_string(code) + " " +
                    std::to_string(notify->sender->Id());
        } else if (event == GsUIF::EV_POINTER) {
            entry += " in" + std::to_string(static_cast<const GsUIF::ItemMouseInfo*>(parameter)->inside);
        } else if (event == GsUIF::EV_ENTRY_PROPOSAL) {
            entry += " " + std::to_string(static_cast<const GsUIF::ItemEntryInfo*>(parameter)->candidate->Id());
        } else if (event == GsUIF::EV_NAV_QUERY) {
            char direction[16];
            std::snprintf(direction, sizeof direction, " d%x",
                          static_cast<const GsUIF::ItemNavQuery*>(parameter)->direction);
            entry += direction;
        }
        tree->events.push_back(entry);
        const auto answer = tree->answers.find({item, event, code});
        if (answer != tree->answers.end())
            return answer->second;
        // A container that chooses the item to enter or to go to.
        const auto replacement = tree->replacements.find(item);
        if (replacement != tree->replacements.end()) {
            if (event == GsUIF::EV_ENTRY_PROPOSAL) {
                static_cast<GsUIF::ItemEntryInfo*>(parameter)->candidate = replacement->second;
                return 0;
            }
            if (event == GsUIF::EV_NAV_QUERY) {
                static_cast<GsUIF::ItemNavQuery*>(parameter)->target = replacement->second;
                return 0;
            }
        }
        const GsUIF::ItemProc standard =
            item == tree->control.RootItem() ? GsUIF::RootProc : GsUIF::DefItemProc;
        // Notifications stop at the recording item unless it is asked to pass them up.
        if (event == GsUIF::EV_NOTIFY)
            return 0;
        return standard(item, event, parameter, nullptr);
    }
};

}  // namespace uif_test
