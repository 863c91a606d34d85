// The display's own colour and file choosers for the common dialogs.
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Dialog/DialogView.h"
#include "Platform/Dialog/GtkDialogViewLinks.h"
#include "Platform/Dialog/ServerKeys.h"
#include "Platform/Kernel/HostPath.h"
#include "Platform/Text/Text.h"

namespace {

std::function<void()> g_shownHook;
// Set just while RunChooser runs a chooser, so that PressKeysOnDisplayChooser has a target then
// and refuses at other times.
GtkWidget* g_shown = nullptr;

const char* Utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

gboolean OnShown(GtkWidget*, GdkEvent*, gpointer)
{
    if (g_shownHook)
        g_shownHook();
    // FALSE lets GTK go on with its own handling of the event.
    return FALSE;
}

// Runs a chooser modal to the owner's shown dialog while the game's posted
// messages and timers keep being handled.
gint RunChooser(GtkWidget* chooser, HWND owner)
{
    if (GtkWindow* parent = DialogViewWindowOf(owner))
        gtk_window_set_transient_for(GTK_WINDOW(chooser), parent);
    gtk_window_set_modal(GTK_WINDOW(chooser), TRUE);
    // The handler is tied to this run and disconnected after it, because the file chooser can be
    // run several times over and would otherwise collect one handler per run.
    const gulong shown = g_signal_connect(chooser, "map-event", G_CALLBACK(&OnShown), nullptr);
    g_shown = chooser;
    // gtk_dialog_run has its own main loop, and this timer lets the model's messages be dispatched
    // inside it. The source stays alive until it is removed, so each start needs its
    // g_source_remove.
    const guint tick = StartDialogViewPump();
    const gint response = gtk_dialog_run(GTK_DIALOG(chooser));
    g_source_remove(tick);
    g_shown = nullptr;
    g_signal_handler_disconnect(chooser, shown);
    return response;
}

void Close(GtkWidget* chooser)
{
    gtk_widget_destroy(chooser);
    // Handling the pending events here lets the window leave the screen even if the caller runs no
    // main loop afterwards.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

GdkRGBA RgbaOf(COLORREF colour)
{
    // A COLORREF holds red in its lowest byte: 0x000080FF becomes red 1.0, green about 0.502 and
    // blue 0.
    return GdkRGBA{(colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0, 1.0};
}

DWORD Channel(double value)
{
    // Rounding brings a byte back unchanged after RgbaOf: 128 / 255 * 255 gives 128 even if the
    // product falls a little short. The clamp keeps a channel from spilling into its neighbour's
    // bits.
    return static_cast<DWORD>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

COLORREF ColorRefOf(const GdkRGBA& colour)
{
    return Channel(colour.red) | (Channel(colour.green) << 8) | (Channel(colour.blue) << 16);
}

// Windows matches patterns ignoring case, and "*.*" matches names without a dot too.
std::string HostPattern(const std::string& pattern)
{
    if (pattern == "*.*")
        return "*";
    std::string host;
    // GTK's patterns respect case, so each ASCII letter becomes a set of both forms: "*.Txt" turns
    // into "*.[tT][xX][tT]".
    for (const char c : pattern) {
        const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (lower >= 'a' && lower <= 'z') {
            host += '[';
            host += lower;
            host += static_cast<char>(lower - 'a' + 'A');
            host += ']';
        } else {
            host += c;
        }
    }
    return host;
}

GtkFileFilter* FilterOf(const FileDialogFilter& filter)
{
    GtkFileFilter* shown = gtk_file_filter_new();
    gtk_file_filter_set_name(shown, Cp932ToUtf8(filter.name).c_str());
    // The conversion has to come before HostPattern. A trail byte in code page 932 can equal an
    // ASCII letter and would be torn apart there, while UTF-8 uses no ASCII bytes inside longer
    // characters.
    const std::string patterns = Cp932ToUtf8(filter.patterns);
    for (size_t start = 0; start <= patterns.size();) {
        // Without a further semicolon the end is the text's size, and the next start lies past it,
        // which ends the loop. "*.bmp;*.png" gives two patterns, and empty pieces are dropped.
        const size_t end = std::min(patterns.find(';', start), patterns.size());
        const std::string pattern = patterns.substr(start, end - start);
        if (!pattern.empty())
            gtk_file_filter_add_pattern(shown, HostPattern(pattern).c_str());
        start = end + 1;
    }
    return shown;
}

// The folder and the name of the initial file name: a name with a folder
// opens in that folder, else in the initial folder, else in the current one.
void ApplyInitialPlace(GtkFileChooser* chooser, const FileDialogRequest& request)
{
    const std::string& name = request.fileName;
    size_t split = std::string::npos;
    // CharNextA steps over whole characters, so a trail byte that equals a backslash is not taken
    // for a separator.
    for (LPCSTR at = name.c_str(); *at != '\0'; at = CharNextA(at)) {
        if (*at == '\\' || *at == '/')
            split = static_cast<size_t>(at - name.c_str());
    }
    // The folder keeps its last separator, so "C:\a.dat" gives "C:\" and not the bare drive "C:".
    const std::string folder = split != std::string::npos ? name.substr(0, split + 1) : request.initialFolder;
    const std::string base = split != std::string::npos ? name.substr(split + 1) : name;
    gtk_file_chooser_set_current_folder(chooser, HostPathFromGamePath(folder.empty() ? "." : folder.c_str()).c_str());
    if (base.empty())
        return;
    if (request.save) {
        gtk_file_chooser_set_current_name(chooser, Cp932ToUtf8(base).c_str());
    } else {
        const std::string path = HostPathFromGamePath((folder.empty() ? base : folder + "\\" + base).c_str());
        // A name to save under may be new and is just proposed as text, but a name to open is
        // preselected just when it is a regular file.
        if (g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR))
            gtk_file_chooser_set_filename(chooser, path.c_str());
    }
}

// Saving over a file that the default extension names is asked about as
// GTK asks about the name it was given.
bool ConfirmOverwrite(GtkWidget* chooser, const std::string& gamePath)
{
    GtkWidget* question = gtk_message_dialog_new(
        GTK_WINDOW(chooser), GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO,
        Utf8(u8"%s は既に存在します。\n上書きしますか?"), Cp932ToUtf8(gamePath).c_str());
    const gint response = gtk_dialog_run(GTK_DIALOG(question));
    gtk_widget_destroy(question);
    return response == GTK_RESPONSE_YES;
}

}  // namespace

std::optional<COLORREF> ShowColorChooserOnDisplay(const ColorChooserRequest& request)
{
    GtkWidget* chooser = gtk_color_chooser_dialog_new(Utf8(u8"色の設定"), nullptr);
    gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(chooser), FALSE);
    // The custom colours take the place of GTK's palette, two rows of eight as Windows shows them.
    std::vector<GdkRGBA> custom;
    for (const COLORREF colour : request.customColors)
        custom.push_back(RgbaOf(colour));
    // The first palette added replaces GTK's default ones, and the row length is half the number
    // of custom colours.
    gtk_color_chooser_add_palette(GTK_COLOR_CHOOSER(chooser), GTK_ORIENTATION_HORIZONTAL, kCustomColorCount / 2,
                                  static_cast<gint>(custom.size()), custom.data());
    const GdkRGBA initial = RgbaOf(request.initialColor);
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(chooser), &initial);
    const gint response = RunChooser(chooser, request.owner);
    GdkRGBA chosen = initial;
    // The colour has to be read before Close destroys the chooser; it is used just when the answer
    // was OK.
    gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(chooser), &chosen);
    Close(chooser);
    if (response != GTK_RESPONSE_OK)
        return std::nullopt;
    return ColorRefOf(chosen);
}

std::optional<FileDialogAnswer> ShowFileChooserOnDisplay(const FileDialogRequest& request)
{
    const std::string title =
        !request.title.empty() ? Cp932ToUtf8(request.title) : Utf8(request.save ? u8"名前を付けて保存" : u8"開く");
    GtkWidget* chooser = gtk_file_chooser_dialog_new(
        title.c_str(), nullptr, request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
        Utf8(u8"キャンセル(_C)"), GTK_RESPONSE_CANCEL, Utf8(request.save ? u8"保存(_S)" : u8"開く(_O)"),
        GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
    gtk_file_chooser_set_local_only(files, TRUE);
    gtk_file_chooser_set_do_overwrite_confirmation(files, (request.flags & OFN_OVERWRITEPROMPT) != 0);
    // The chooser owns the filters once they are added. These pointers are borrowed, and their
    // order gives the filter index of the answer.
    std::vector<GtkFileFilter*> filters;
    for (const FileDialogFilter& filter : request.filters) {
        filters.push_back(FilterOf(filter));
        gtk_file_chooser_add_filter(files, filters.back());
    }
    // The request's index counts from 1, and RunFileDialog has brought it into range whenever
    // there are filters.
    if (!filters.empty())
        gtk_file_chooser_set_filter(files, filters[request.filterIndex - 1]);
    ApplyInitialPlace(files, request);

    std::optional<FileDialogAnswer> answer;
    // Each continue below leaves the answer empty, so the same chooser runs again with what the
    // person had entered. Any response other than accept ends the loop without an answer.
    while (!answer && RunChooser(chooser, request.owner) == GTK_RESPONSE_ACCEPT) {
        gchar* chosen = gtk_file_chooser_get_filename(files);
        if (chosen == nullptr)
            continue;
        const std::string host = chosen;
        g_free(chosen);
        if (!request.save && (request.flags & OFN_FILEMUSTEXIST) != 0 && !g_file_test(host.c_str(), G_FILE_TEST_IS_REGULAR))
            continue;
        const std::string path = GamePathFromHostPath(host);
        // GTK has asked about the name as typed, not about the one the extension makes: for "data"
        // with "sav" the file at risk is "data.sav". The answer still carries the plain path,
        // since RunFileDialog adds the extension itself.
        const std::string saved = WithDefaultExtension(path, request.defaultExtension);
        if (request.save && saved != path && (request.flags & OFN_OVERWRITEPROMPT) != 0 &&
            g_file_test(HostPathFromGamePath(saved.c_str()).c_str(), G_FILE_TEST_EXISTS) &&
            !ConfirmOverwrite(chooser, saved))
            continue;
        const auto shown = std::find(filters.begin(), filters.end(), gtk_file_chooser_get_filter(files));
        // The position in the list goes back to counting from 1. If the current filter is not in
        // the list, the requested index is returned.
        answer = FileDialogAnswer{path, shown != filters.end() ? static_cast<DWORD>(shown - filters.begin()) + 1
                                                               : request.filterIndex};
    }
    Close(chooser);
    return answer;
}

void SetDisplayChooserShownHook(std::function<void()> hook)
{
    g_shownHook = std::move(hook);
}

bool PressKeysOnDisplayChooser(std::span<const BYTE> virtualKeys)
{
    if (g_shown == nullptr || !gtk_widget_get_mapped(g_shown))
        return false;
    // An empty result from the key call counts as keys not pressed.
    return PressKeysThroughServer(gtk_widget_get_window(g_shown), virtualKeys).value_or(false);
}
