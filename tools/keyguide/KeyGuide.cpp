/*
 * Builds the table by going through the actions and, for each, through all default assignments,
 * collecting the names of matching keys into a keyboard cell and a pad cell. Names keep the order
 * of the assignments within their cell.
 */
#include "tools/keyguide/KeyGuide.h"

#include "Common/GameRes/GameRes.h"
#include "Common/SaveControl/KeyAssignInfo.h"
#include "Common/SaveControl/KeyAssignName.h"
#include "Platform/Text/Text.h"

namespace {

// The names are the game's code-page 932 texts.
std::string Cell(const char* text)
{
    return Cp932ToUtf8(text);
}

void AppendName(std::string& cell, const std::string& name)
{
    if (!cell.empty())
        cell += ", ";
    cell += name;
}

}  // namespace

std::string DefaultKeyGuideTable()
{
    CKeyAssignInfo defaults;
    if (!SetDefaultKeyAssign(&defaults))
        return {};
    std::string table = "| action | what it does | keyboard | game pad |\n|---|---|---|---|\n";
    for (const VirtualButtonRow& action : VirtualButtonTable) {
        std::string keyboard;
        std::string pad;
        for (const KeyAssignEntry& entry : defaults) {
            std::string name;
            // An entry counts only when its command equals the action's bit exactly and its key
            // can be named.
            if (entry.command != action.bit || !FormatKeyAssignName(&name, &entry.key))
                continue;
            // Device 0 is the keyboard; other devices go to the pad column.
            AppendName(GetKeyAssignDevice(entry.key.code) == 0 ? keyboard : pad, Cell(name.c_str()));
        }
        if (keyboard.empty() && pad.empty())
            continue;
        table += "| " + Cell(action.name) + " | " + Cell(action.description) + " | " + keyboard + " | " + pad + " |\n";
    }
    return table;
}
