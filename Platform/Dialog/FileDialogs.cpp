/*
 * Runs the open and save dialogs of the common dialog interface. Both entry points lead to
 * RunFileDialog, which checks the caller's structure, copies it into a request and gets the answer
 * from an installed hook or, without one, from the display's chooser. The answer then goes back
 * into the caller's buffer, or an extended error tells why it could not.
 */
#include <cstring>
#include <optional>

#include "Platform/Dialog/CommonDialogError.h"
#include "Platform/Dialog/CommonDialogs.h"
#include "Platform/Dialog/DialogView.h"
#include "Platform/Window/HookSlot.h"
#include "Platform/Dialog/ModalOwner.h"
#include "Platform/Text/Text.h"

namespace {

HookSlot<FileDialogHook>& Hook()
{
    static HookSlot<FileDialogHook> slot;
    return slot;
}

std::string TextOrEmpty(LPCSTR text)
{
    return text != nullptr ? text : "";
}

// "name\0patterns\0" pairs up to an empty name; a name without its patterns ends the list.
std::vector<FileDialogFilter> ParseFilters(LPCSTR filter)
{
    std::vector<FileDialogFilter> filters;
    if (filter == nullptr)
        return filters;
    for (LPCSTR at = filter; *at != '\0';) {
        // For "Text\0*.txt\0\0" this reads "Text", then "*.txt", and stops at the empty name that
        // follows.
        const std::string name = at;
        at += name.size() + 1;
        if (*at == '\0')
            break;
        const std::string patterns = at;
        at += patterns.size() + 1;
        filters.push_back({name, patterns});
    }
    return filters;
}

// The file name part of a game path, where a trail byte can look like a backslash.
size_t NameStart(const std::string& gamePath)
{
    size_t start = 0;
    for (LPCSTR at = gamePath.c_str(); *at != '\0'; at = CharNextA(at)) {
        // For "C:\dir\a.txt" the last separator is at 6, so the name starts at 7. The colon counts
        // too, so "C:a.txt" gives 2.
        if (*at == '\\' || *at == '/' || *at == ':')
            start = static_cast<size_t>(at - gamePath.c_str()) + 1;
    }
    return start;
}

BOOL RunFileDialog(OPENFILENAMEA* dialog, bool save)
{
    if (dialog == nullptr || dialog->lpstrFile == nullptr) {
        SetCommDlgExtendedError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if (dialog->lStructSize != OPENFILENAMEA_SIZE && dialog->lStructSize != OPENFILENAME_SIZE_VERSION_400A) {
        SetCommDlgExtendedError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    FileDialogRequest request;
    request.save = save;
    request.owner = dialog->hwndOwner;
    request.filters = ParseFilters(dialog->lpstrFilter);
    // The index counts from 1. Zero or a number past the list falls back to the first filter, and
    // an empty list also gives 1.
    request.filterIndex =
        dialog->nFilterIndex >= 1 && dialog->nFilterIndex <= request.filters.size() ? dialog->nFilterIndex : 1;
    request.fileName = dialog->nMaxFile > 0 ? std::string(dialog->lpstrFile, strnlen(dialog->lpstrFile, dialog->nMaxFile)) : "";
    request.initialFolder = TextOrEmpty(dialog->lpstrInitialDir);
    request.title = TextOrEmpty(dialog->lpstrTitle);
    request.defaultExtension = TextOrEmpty(dialog->lpstrDefExt);
    request.flags = dialog->Flags;
    request.maxFile = dialog->nMaxFile;

    // Clearing the error here lets a caller tell a cancelled dialog, FALSE with error 0, from a
    // failed one.
    SetCommDlgExtendedError(0);
    std::optional<FileDialogAnswer> answer;
    if (const FileDialogHook hook = Hook().Get()) {
        answer = hook(request);
    } else if (ActiveDialogView() != nullptr) {
        const ModalOwner owner(dialog->hwndOwner);
        answer = ShowFileChooserOnDisplay(request);
    }
    if (!answer)
        return FALSE;
    const std::string path = save ? WithDefaultExtension(answer->path, request.defaultExtension) : answer->path;
    const size_t needed = path.size() + 1;
    if (needed > dialog->nMaxFile) {
        // The size the buffer would need goes into its first two bytes.
        if (dialog->nMaxFile >= 2) {
            // A path of 299 bytes needs 300 with its terminator, 0x012C, so the buffer gets 0x2C
            // and then 0x01. Sizes beyond 16 bits are reported as 0xFFFF.
            const WORD size = needed > 0xFFFF ? 0xFFFF : static_cast<WORD>(needed);
            dialog->lpstrFile[0] = static_cast<char>(size & 0xFF);
            dialog->lpstrFile[1] = static_cast<char>(size >> 8);
        }
        SetCommDlgExtendedError(FNERR_BUFFERTOOSMALL);
        return FALSE;
    }
    std::memcpy(dialog->lpstrFile, path.c_str(), needed);
    if (answer->filterIndex >= 1 && answer->filterIndex <= request.filters.size())
        dialog->nFilterIndex = answer->filterIndex;
    return TRUE;
}

}  // namespace

void SetFileDialogHook(FileDialogHook hook)
{
    Hook().Set(std::move(hook));
}

std::string WithDefaultExtension(const std::string& gamePath, const std::string& extension)
{
    // The search for a dot starts at the file name, so "dir.x\data" with "sav" becomes
    // "dir.x\data.sav", while "data.old" stays as it is.
    if (extension.empty() || gamePath.empty() || gamePath.find('.', NameStart(gamePath)) != std::string::npos)
        return gamePath;
    return gamePath + "." + extension;
}

BOOL GetOpenFileNameA(OPENFILENAMEA* open)
{
    return RunFileDialog(open, false);
}

BOOL GetSaveFileNameA(OPENFILENAMEA* save)
{
    return RunFileDialog(save, true);
}
