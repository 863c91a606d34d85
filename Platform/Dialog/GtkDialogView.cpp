/*
 * Mirrors windows of the control model as GTK widgets and turns GTK signals back into the model's
 * user input. GtkView keeps an Item for a window it has built and a toplevel for a dialog it has
 * presented; SyncWindow walks down a dialog, builds what is new and copies the model's state into
 * the widgets. Changes reported by the window watcher are gathered into one idle-time SyncAll,
 * while signal handlers pass a person's actions to the User functions. m_syncing keeps the two
 * directions apart: signals raised by the view's own writes are dropped while it is set. The free
 * functions at the end reach the view through g_view, which stays null until GTK has been
 * initialised.
 */
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Dialog/Controls.h"
#include "Platform/Dialog/Dialog.h"
#include "Platform/Dialog/DialogManager.h"
#include "Platform/Dialog/DialogView.h"
#include "Platform/Dialog/GtkDialogViewLinks.h"
#include "Platform/Dialog/ListViewControl.h"
#include "Platform/Dialog/OwnerDraw.h"
#include "Platform/Dialog/ServerClick.h"
#include "Platform/Dialog/StaticControl.h"
#include "Platform/Dialog/ToolTipControl.h"
#include "Platform/Dialog/UserInput.h"
#include "Platform/Gdi/DesktopDC.h"
#include "Platform/Gdi/DeviceContext.h"
#include "Platform/Gdi/TextMetrics.h"
#include "Platform/Text/Text.h"
#include "Platform/Window/Display.h"
#include "Platform/Window/VirtualKeys.h"
#include "Platform/Window/WindowWatcher.h"

namespace {

// Milliseconds between two turns of the model's message queue. It also bounds how long a blocking
// main loop iteration sleeps when no GTK event arrives.
constexpr guint kPumpIntervalMs = 15;

// A failed call gives an empty string, which equals none of the class names compared here, so
// Build then falls through to its plain drawing area.
std::string ClassOf(HWND window)
{
    char name[64];
    return GetClassNameA(window, name, sizeof name) != 0 ? name : "";
}

DWORD StyleOf(HWND window)
{
    return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
}

std::string TextOf(HWND window)
{
    // The extra byte is for the terminator. The second resize uses the count really copied,
    // because the announced length may be larger than the text.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// "&File" to GTK's "_File": "&&" stays one "&", "_" is doubled; trail bytes are kept as they are.
std::string MnemonicLabel(const std::string& text)
{
    // Examples: "&Save_as" becomes "_Save__as", and "A && B" becomes "A & B".
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A double-byte pair is copied whole because its second byte may have the value of '_'
        // (0x5F); doubling that would tear the character apart. The remaining length is passed
        // along so that the last byte can be judged as having no partner.
        if (Cp932CharWidth(static_cast<BYTE>(c), text.size() - i) == 2) {
            out += c;
            out += text[++i];
        } else if (c == '&' && i + 1 < text.size() && text[i + 1] == '&') {
            out += '&';
            ++i;
        } else if (c == '&') {
            out += '_';
        } else if (c == '_') {
            out += "__";
        } else {
            out += c;
        }
    }
    // The conversion comes last, since the loop's width test works on code page 932 bytes and not
    // on UTF-8.
    return Cp932ToUtf8(out);
}

std::string ItemText(HWND control, UINT lengthMessage, UINT textMessage, int index)
{
    const LRESULT length = SendMessageA(control, lengthMessage, static_cast<WPARAM>(index), 0);
    // The list messages answer a bad index with a negative value, which would turn into a huge
    // size in the cast below.
    if (length < 0)
        return {};
    // For a list that stores no strings the text message copies the item's pointer-sized data
    // instead, so the buffer has room for that besides the text and its terminator.
    std::string text(static_cast<size_t>(length) + sizeof(ULONG_PTR) + 1, '\0');
    SendMessageA(control, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

std::string Rgb(COLORREF colour)
{
    char text[16];
    // A COLORREF keeps red in its lowest byte, the reverse of the written order: 0x000080FF gives
    // "#ff8000".
    wsprintfA(text, "#%02x%02x%02x", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    return text;
}

// Where a window stands in its parent's client area.
RECT PlaceInParent(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    // A null source window means screen coordinates, and the RECT is passed as its two corner
    // points. With the parent's client origin at (100, 80) on the screen, a window at (110, 100)
    // comes out at (10, 20).
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Shows the model's selected row (-1: none) in a GTK list.
void SelectRow(GtkTreeView* view, int row)
{
    GtkTreeSelection* selection = gtk_tree_view_get_selection(view);
    // Clearing first makes -1 leave the list without a selection. The "changed" signals this
    // raises are ignored because the update functions run with m_syncing set.
    gtk_tree_selection_unselect_all(selection);
    if (row < 0)
        return;
    GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
    gtk_tree_selection_select_path(selection, path);
    gtk_tree_path_free(path);
}

// The title is still in the model's code page; it is converted only where it goes to GTK.
struct ColumnInfo {
    std::string title;
    int width;
};

ColumnInfo ColumnOf(HWND list, int column)
{
    // The zeroed buffer and query make a failed call yield an empty title and width 0. Titles are
    // cut to 255 bytes.
    char title[256] = {};
    LVCOLUMNA query{};
    query.mask = LVCF_TEXT | LVCF_WIDTH;
    query.pszText = title;
    query.cchTextMax = sizeof title;
    SendMessageA(list, LVM_GETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&query));
    return ColumnInfo{title, query.cx};
}

bool IsOwnerDrawnList(HWND window)
{
    // The two list styles are separate flags, so a bit test is enough here, unlike for the button
    // and static types below.
    return (StyleOf(window) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}

bool IsOwnerDrawnButton(HWND window)
{
    // The button type is a number in the low bits and not a set of flags, so it has to be masked
    // and compared. BS_AUTORADIOBUTTON (9) shares bits with BS_OWNERDRAW (11), and a bit test
    // would take one for the other.
    return (StyleOf(window) & BS_TYPEMASK) == BS_OWNERDRAW;
}

bool IsOwnerDrawnStatic(HWND window)
{
    return (StyleOf(window) & SS_TYPEMASK) == SS_OWNERDRAW;
}

// A new pixbuf of the picture; null for an empty one.
GdkPixbuf* PixbufOf(const OwnerDrawnPicture& picture)
{
    // An empty picture has no pixbuf; callers must accept null. Otherwise the caller owns the
    // returned reference.
    if (picture.width <= 0 || picture.height <= 0)
        return nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, picture.width, picture.height);
    // Rows of a pixbuf may be padded beyond width * 3 bytes, so each row's start is found through
    // the stride.
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    guchar* bytes = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // The source is packed without padding, one 0x00RRGGBB value per pixel: 0x00123456 is
            // written as the bytes 12, 34, 56 (hex).
            const DWORD pixel =
                picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)];
            guchar* out = bytes + y * stride + x * 3;
            out[0] = static_cast<guchar>(pixel >> 16);
            out[1] = static_cast<guchar>(pixel >> 8);
            out[2] = static_cast<guchar>(pixel);
        }
    }
    return pixbuf;
}

// What a picture was drawn as, to tell whether it changed.
std::string SignatureOf(const OwnerDrawnPicture& picture)
{
    // The size comes before the pixels so that a 2x3 and a 3x2 picture with equal bytes differ.
    // The whole pixel data is kept, so the comparison is exact and not a hash.
    std::string signature = std::to_string(picture.width) + 'x' + std::to_string(picture.height) + ':';
    signature.append(reinterpret_cast<const char*>(picture.pixels.data()), picture.pixels.size() * sizeof(DWORD));
    return signature;
}

// A label one line high keeps to its line: where our face is wider than the
// one the template was laid out for, the text runs on rather than being cut.
bool HoldsTwoLines(HWND label)
{
    RECT client{};
    GetClientRect(label, &client);
    RECT lines{0, 0, 0, 16};  // a line of the dialog's font is 8 dialog units high
    return !MapDialogRect(GetParent(label), &lines) || client.bottom >= lines.bottom;
}

bool IsTopLevelDialog(HWND window)
{
    // A dialog with WS_CHILD gets no window of its own on the display; SyncWindow places it inside
    // its parent like any other control.
    return IsDialogWindow(window) && (StyleOf(window) & WS_CHILD) == 0;
}

// Written for a single instance: signal handlers get only the HWND as their data and find the view
// through g_view. HWNDs serve as keys and are not owned; WindowDestroyed removes their entries.
class GtkView final : public IDialogView, public IWindowWatcher {
public:
    GtkView();
    ~GtkView() override;

    void RunModal(HWND dialog) override;
    void WindowChanged(HWND window) override;
    void WindowDestroyed(HWND window) override;

    void Pump();
    void SyncAll();
    bool Capture(HWND dialog, DialogViewCapture* capture, const char* pngPath);
    bool ControlRect(HWND control, RECT* rect);
    bool Click(HWND control);
    GtkWindow* ToplevelOf(HWND window) const;
    bool HeaderTip(HWND list, int column, std::string* tip);

private:
    // The widgets belonging to one model window. outer and widget are the same unless the control
    // needs a wrapper, such as a scrolled window or a radio button's box; position, size and
    // visibility go to outer, content and signals to widget.
    struct Item {
        GtkWidget* outer = nullptr;  // what stands in the parent's fixed
        GtkWidget* widget = nullptr;  // the control itself
        GtkWidget* fixed = nullptr;   // children of a dialog go here
        GtkWidget* none = nullptr;    // the hidden partner that lets a radio button be unchecked
        // The Item holds its own reference to the store besides the tree view's; it is dropped in
        // WindowDestroyed or when UpdateListView replaces the store. The same holds for tree on
        // destruction.
        GtkListStore* list = nullptr;
        GtkTreeStore* tree = nullptr;
        // The window class as Build saw it; Update chooses its branch by this and does not ask the
        // window again.
        std::string kind;
        // For list and combo boxes this holds the item texts, for owner drawing the picture bytes,
        // and for a list view just the column layout, because its rows are refilled on each
        // update. Trees leave it empty.
        std::string signature;  // what the store was last filled from
    };

    void Present(HWND dialog);
    void SyncWindow(HWND window, GtkWidget* parentFixed);
    Item Build(HWND window);
    void Update(HWND window, Item& item);
    void UpdateListBox(HWND window, Item& item);
    void UpdateOwnerDrawnList(HWND window, Item& item);
    void UpdateOwnerDrawnButton(HWND window, Item& item);
    static void ShowOwnerDrawing(const OwnerDrawnPicture& picture, GtkImage* image, Item& item);
    void UpdateListView(HWND window, Item& item);
    void UpdateTreeView(HWND window, Item& item);
    static void ShowHeaderTips(GtkTreeView* view, HWND header, const std::vector<int>& order);
    void ScheduleSync();
    void Connect(GtkWidget* widget, const char* signal, GCallback callback, HWND window);
    void ApplyFont(HWND dialog, GtkWidget* toplevel);
    static HWND WindowOf(gpointer data) { return static_cast<HWND>(data); }

    static void OnClicked(GtkWidget*, gpointer data);
    static void OnEntryChanged(GtkWidget* widget, gpointer data);
    static void OnComboChanged(GtkWidget* widget, gpointer data);
    static void OnScaleChanged(GtkWidget* widget, gpointer data);
    static void OnListSelection(GtkTreeSelection* selection, gpointer data);
    static void OnListActivated(GtkTreeView* view, GtkTreePath* path, GtkTreeViewColumn*, gpointer data);
    static void OnListViewSelection(GtkTreeSelection* selection, gpointer data);
    static void OnTreeSelection(GtkTreeSelection* selection, gpointer data);
    static gboolean OnFocusIn(GtkWidget*, GdkEvent*, gpointer data);
    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data);
    static gboolean OnKey(GtkWidget* widget, GdkEventKey* event, gpointer data);
    static gboolean OnIdleSync(gpointer self);

    // SyncWindow keeps a reference to an entry while it recurses and inserts children. That works
    // because inserting into a std::map does not move existing entries; a hash map or vector of
    // Items would need care here.
    std::map<HWND, Item> m_items;
    std::map<HWND, GtkWidget*> m_toplevels;
    // Dialogs whose family and pixel size are equal share one style class.
    struct ViewFont {
        std::string family;
        int pixels;
        bool operator==(const ViewFont&) const = default;
    };
    // The index of a font is the number in its class name "hz-font-N", so entries must not be
    // reordered or removed while windows carry these classes.
    std::vector<ViewFont> m_fonts;
    GtkCssProvider* m_css = nullptr;
    // True while SyncWindow writes one window's state to its widget. Handlers test it to tell a
    // person's action from the view's own change.
    bool m_syncing = false;
    // The id of the pending idle sync, 0 when none is waiting.
    guint m_idle = 0;
};

GtkView* g_view = nullptr;

GtkView::GtkView()
{
    // This needs an initialised GTK with a default screen. The provider is attached once and
    // empty; ApplyFont replaces its content whenever a new font turns up.
    m_css = gtk_css_provider_new();
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(m_css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    SetWindowWatcher(this);
}

GtkView::~GtkView()
{
    // Detaches the view, so that windows that change or go away later no longer call into it.
    SetWindowWatcher(nullptr);
}

void GtkView::RunModal(HWND dialog)
{
    // This does nothing if WindowChanged has already presented the dialog when it became visible.
    Present(dialog);
    if (const auto shown = m_toplevels.find(dialog); shown != m_toplevels.end())
        gtk_window_set_modal(GTK_WINDOW(shown->second), TRUE);
    // The timer dispatches the model's posted messages and timers, and it wakes the blocking
    // iteration below. Without it, a dialog ended by the model would stay in the loop until some
    // GTK event came.
    const guint tick = StartDialogViewPump();
    // IsWindow is asked first because a handler run by the last iteration may have destroyed the
    // dialog.
    while (IsWindow(dialog) && !IsDialogEnded(dialog))
        g_main_context_iteration(nullptr, TRUE);
    // The timer callback asks to be continued on each tick, so it would go on after the loop if it
    // were not removed.
    g_source_remove(tick);
}

void GtkView::WindowChanged(HWND window)
{
    // Reading state and having owners draw can itself cause change reports. Reacting to them would
    // schedule another sync from within a sync, without end.
    if (m_syncing)
        return;
    // A dialog that has just become visible is presented at once; other changes can wait for the
    // idle sync. Once the dialog is in m_toplevels, its later changes take the second way.
    if (IsTopLevelDialog(window) && IsWindowVisible(window) && !m_toplevels.contains(window))
        Present(window);
    else
        ScheduleSync();
}

void GtkView::WindowDestroyed(HWND window)
{
    const auto item = m_items.find(window);
    if (item != m_items.end()) {
        if (item->second.list != nullptr)
            g_object_unref(item->second.list);
        if (item->second.tree != nullptr)
            g_object_unref(item->second.tree);
        // A top-level dialog's outer widget lies inside its GTK window and goes with it below; a
        // control's widget has to be destroyed by itself.
        if (!m_toplevels.contains(window))
            gtk_widget_destroy(item->second.outer);
        m_items.erase(item);
    }
    const auto toplevel = m_toplevels.find(window);
    if (toplevel != m_toplevels.end()) {
        gtk_widget_destroy(toplevel->second);
        m_toplevels.erase(toplevel);
        // No main loop runs once a modal dialog has ended: the window goes from the screen only when flushed.
        gdk_display_flush(gdk_display_get_default());
    }
}

void GtkView::Pump()
{
    // Brings the widgets up to date before events are handled, so that input meets the model's
    // current state.
    SyncAll();
    const guint tick = StartDialogViewPump();
    // The first iteration may block, and the timer started above makes sure that it returns. The
    // loop after it handles whatever is ready without waiting.
    g_main_context_iteration(nullptr, TRUE);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_source_remove(tick);
    // Waits until the display server has worked through the requests sent so far. The sync that
    // follows picks up what the handled events changed in the model.
    gdk_display_sync(gdk_display_get_default());
    SyncAll();
}

void GtkView::SyncAll()
{
    // The loop runs over a copy, because syncing sends messages to the model, and those may open
    // or destroy dialogs and so alter m_toplevels. IsWindow skips the dialogs that went away in
    // the meantime.
    for (const auto& [dialog, toplevel] : std::map<HWND, GtkWidget*>(m_toplevels)) {
        if (!IsWindow(dialog))
            continue;
        SyncWindow(dialog, nullptr);
        gtk_widget_set_visible(toplevel, IsWindowVisible(dialog));
    }
}

void GtkView::Present(HWND dialog)
{
    if (m_toplevels.contains(dialog))
        return;
    GtkWidget* toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // Entered before anything is synced, so that a change reported while the dialog is being built
    // finds it as presented and does not build a second window.
    m_toplevels[dialog] = toplevel;
    gtk_window_set_resizable(GTK_WINDOW(toplevel), (StyleOf(dialog) & WS_THICKFRAME) != 0);
    RECT place;
    GetWindowRect(dialog, &place);
    gtk_window_move(GTK_WINDOW(toplevel), place.left, place.top);
    // A missing owner is null, which is never a key of the map, so no separate test is needed. The
    // transient link keeps the dialog above its owner's window.
    if (const HWND owner = GetWindow(dialog, GW_OWNER); m_toplevels.contains(owner))
        gtk_window_set_transient_for(GTK_WINDOW(toplevel), GTK_WINDOW(m_toplevels.at(owner)));
    g_signal_connect(toplevel, "delete-event", G_CALLBACK(&GtkView::OnDelete), dialog);
    g_signal_connect(toplevel, "key-press-event", G_CALLBACK(&GtkView::OnKey), dialog);
    ApplyFont(dialog, toplevel);
    // Builds the widgets of the dialog and its children; the lookup in the next line depends on
    // the entry made here.
    SyncWindow(dialog, nullptr);
    gtk_container_add(GTK_CONTAINER(toplevel), m_items.at(dialog).outer);
    // This also shows controls that the model has hidden and the partners of radio buttons. The
    // second sync hides them again.
    gtk_widget_show_all(toplevel);
    SyncWindow(dialog, nullptr);
}

// The family the dialog's font was measured in (UTF-8), empty without a font.
std::string FamilyOf(HFONT font)
{
    if (font == nullptr)
        return {};
    // The face is asked from a device context because GetTextFaceA names the font that is really
    // selected, which can differ from the name requested in the LOGFONT.
    const HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, font);
    char face[LF_FACESIZE] = {};
    const bool named = GetTextFaceA(dc, sizeof face, face) != 0;
    DeleteDC(dc);
    return named ? Cp932ToUtf8(face) : std::string();
}

// The dialog's font as GTK's, through a style class of the window: the face
// and size its base units were measured in, so that texts fit the template's rectangles.
void GtkView::ApplyFont(HWND dialog, GtkWidget* toplevel)
{
    LOGFONTA font{};
    const HFONT handle = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    // A negative lfHeight gives the character height and a positive one the cell height; either
    // way its size is taken as pixels, so -12 gives 12. Without a font the size is 12.
    const int pixels = GetObjectA(handle, sizeof font, &font) != 0 ? std::abs(static_cast<int>(font.lfHeight)) : 12;
    const ViewFont wanted{FamilyOf(handle), pixels};
    // Looks for an equal font first, so that a second dialog with the same font reuses the class
    // instead of adding a rule.
    auto found = std::find(m_fonts.begin(), m_fonts.end(), wanted);
    const bool known = found != m_fonts.end();
    if (!known)
        found = m_fonts.insert(m_fonts.end(), wanted);
    char name[32];
    wsprintfA(name, "hz-font-%d", static_cast<int>(found - m_fonts.begin()));
    gtk_style_context_add_class(gtk_widget_get_style_context(toplevel), name);
    // The rules for a known font are already loaded; adding the class to the window was enough.
    if (known)
        return;
    // Controls keep to the sizes their templates give them; a check box's mark is as small as Windows draws it.
    std::string css =
        "button, entry, combobox button, checkbutton, radiobutton, scale, treeview, label"
        " { min-height: 0; min-width: 0; }\n"
        "button, combobox button { padding: 0 4px; }\n"
        "entry { padding: 0 2px; }\n"
        "checkbutton, radiobutton { padding: 0; }\n"
        "checkbutton check, radiobutton radio { margin: 0 3px 0 0; min-width: 13px; min-height: 13px; }\n"
        "checkbutton label, radiobutton label { margin: 0; padding: 0; }\n"
        "button.hz-owner-drawn { padding: 0; border-width: 0; }\n"
        "treeview.hz-owner-drawn { -GtkTreeView-vertical-separator: 0; -GtkTreeView-horizontal-separator: 0; }\n";
    // Loading replaces the provider's whole content, so the rules for the earlier fonts are
    // written again along with the new one. A first font of 12 pixels yields a rule for
    // "window.hz-font-0 *" with "font-size: 12px", which reaches the widgets inside windows of
    // that class alone.
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        css += "window.hz-font-" + std::to_string(i) + " * { font-size: " + std::to_string(m_fonts[i].pixels) + "px;";
        if (!m_fonts[i].family.empty())
            css += " font-family: \"" + m_fonts[i].family + "\";";
        css += " }\n";
    }
    gtk_css_provider_load_from_data(m_css, css.c_str(), -1, nullptr);
}

void GtkView::SyncWindow(HWND window, GtkWidget* parentFixed)
{
    auto found = m_items.find(window);
    if (found == m_items.end()) {
        // A window is built the first time it is met, so controls created after the dialog was
        // shown appear with the next sync. A null parentFixed marks the top-level dialog, which
        // Present puts into its window itself.
        found = m_items.emplace(window, Build(window)).first;
        if (parentFixed != nullptr) {
            const RECT place = PlaceInParent(window);
            gtk_fixed_put(GTK_FIXED(parentFixed), found->second.outer, place.left, place.top);
            gtk_widget_show_all(found->second.outer);
        }
    }
    Item& item = found->second;
    // Showing the whole window shows a radio button's hidden partner too.
    if (item.none != nullptr)
        gtk_widget_hide(item.none);
    // Set before the first write that can raise a signal, and cleared again before the children
    // are visited, since each child sets and clears it for itself.
    m_syncing = true;
    if (parentFixed != nullptr) {
        const RECT place = PlaceInParent(window);
        gtk_fixed_move(GTK_FIXED(parentFixed), item.outer, place.left, place.top);
        // A drop-down list's height is that of its dropped list; the field keeps its own.
        int height = place.bottom - place.top;
        if (item.kind == WC_COMBOBOXA) {
            // The request from the last sync has to be removed first; otherwise GTK would report
            // at least that old height as the preferred one, and the field could not return to its
            // natural size.
            gtk_widget_set_size_request(item.outer, -1, -1);
            gtk_widget_get_preferred_height(item.outer, nullptr, &height);
        }
        gtk_widget_set_size_request(item.outer, place.right - place.left, height);
        // The window's own style bit is read and not IsWindowVisible, which is also false when a
        // parent is hidden. GTK hides the content of a hidden parent by itself.
        gtk_widget_set_visible(item.outer, (StyleOf(window) & WS_VISIBLE) != 0);
    } else {
        RECT client;
        GetClientRect(window, &client);
        // The client size goes to the container, and the GTK window around it follows from that.
        gtk_widget_set_size_request(item.outer, client.right, client.bottom);
    }
    gtk_widget_set_sensitive(item.outer, IsWindowEnabled(window));
    Update(window, item);
    m_syncing = false;
    // Only dialogs have a container for children. Tool tip windows are left out, because Update
    // shows their texts as GTK tips on the controls.
    if (item.fixed != nullptr) {
        for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            if (ClassOf(child) != TOOLTIPS_CLASSA)
                SyncWindow(child, item.fixed);
        }
    }
}

GtkView::Item GtkView::Build(HWND window)
{
    // Creates the widget that matches the class and style and connects its signals. Texts, items
    // and values are left to Update, so features derived from the style here, such as the button
    // type, are not revised when the style changes later.
    Item item;
    item.kind = ClassOf(window);
    const DWORD style = StyleOf(window);
    const std::string_view kind = item.kind;
    if (kind == kDialogClassName) {
        item.fixed = gtk_fixed_new();
        item.widget = item.fixed;
    } else if (kind == WC_STATICA) {
        const DWORD type = style & SS_TYPEMASK;
        if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT)
            item.widget = gtk_separator_new(type == SS_ETCHEDHORZ ? GTK_ORIENTATION_HORIZONTAL : GTK_ORIENTATION_VERTICAL);
        else if (type == SS_ETCHEDFRAME)
            item.widget = gtk_frame_new(nullptr);
        else if (type == SS_BITMAP || type == SS_OWNERDRAW) {
            item.widget = gtk_image_new();
            // Aligned to the top left, so that a picture smaller than the control is not centred
            // in it.
            gtk_widget_set_halign(item.widget, GTK_ALIGN_START);
            gtk_widget_set_valign(item.widget, GTK_ALIGN_START);
        } else {
            item.widget = gtk_label_new(nullptr);
            gtk_label_set_xalign(GTK_LABEL(item.widget), type == SS_CENTER ? 0.5F : type == SS_RIGHT ? 1.0F : 0.0F);
            gtk_label_set_yalign(GTK_LABEL(item.widget), 0.0F);
            gtk_label_set_line_wrap(GTK_LABEL(item.widget), HoldsTwoLines(window));
        }
    } else if (kind == WC_BUTTONA) {
        const DWORD type = style & BS_TYPEMASK;
        if (type == BS_GROUPBOX) {
            item.widget = gtk_frame_new(nullptr);
        } else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
            // A GTK radio group cannot be cleared by switching off its active button, so the
            // hidden partner takes the mark when the model's button is unchecked. Each model
            // button gets a GTK group of its own, which leaves it to the model which buttons
            // exclude each other.
            item.none = gtk_radio_button_new(nullptr);
            item.widget = gtk_radio_button_new_from_widget(GTK_RADIO_BUTTON(item.none));
            item.outer = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
            gtk_box_pack_start(GTK_BOX(item.outer), item.widget, TRUE, TRUE, 0);
            gtk_box_pack_start(GTK_BOX(item.outer), item.none, FALSE, FALSE, 0);
        } else if (type == BS_OWNERDRAW) {
            item.widget = gtk_button_new();
            gtk_button_set_relief(GTK_BUTTON(item.widget), GTK_RELIEF_NONE);
            gtk_style_context_add_class(gtk_widget_get_style_context(item.widget), "hz-owner-drawn");
            // UpdateOwnerDrawnButton fetches this image as the button's child, so it must remain
            // the only content.
            gtk_container_add(GTK_CONTAINER(item.widget), gtk_image_new());
        } else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
            item.widget = gtk_button_new();
        } else {
            // The remaining button types are shown as check boxes.
            item.widget = gtk_check_button_new();
        }
        // A group box is a GtkFrame, which has no "clicked" signal.
        if (type != BS_GROUPBOX)
            Connect(item.widget, "clicked", G_CALLBACK(&GtkView::OnClicked), window);
    } else if (kind == WC_EDITA) {
        item.widget = gtk_entry_new();
        gtk_entry_set_visibility(GTK_ENTRY(item.widget), (style & ES_PASSWORD) == 0);
        Connect(item.widget, "changed", G_CALLBACK(&GtkView::OnEntryChanged), window);
    } else if (kind == WC_COMBOBOXA) {
        item.widget = gtk_combo_box_text_new();
        Connect(item.widget, "changed", G_CALLBACK(&GtkView::OnComboChanged), window);
    } else if (kind == TRACKBAR_CLASSA) {
        // The range 0 to 100 is provisional; Update sets the model's range before its position.
        item.widget = gtk_scale_new_with_range((style & TBS_VERT) != 0 ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL,
                                               0, 100, 1);
        gtk_scale_set_draw_value(GTK_SCALE(item.widget), FALSE);
        Connect(item.widget, "value-changed", G_CALLBACK(&GtkView::OnScaleChanged), window);
    } else if (kind == WC_LISTBOXA || kind == WC_LISTVIEWA || kind == WC_TREEVIEWA) {
        item.widget = gtk_tree_view_new();
        item.outer = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(item.outer), GTK_SHADOW_IN);
        gtk_container_add(GTK_CONTAINER(item.outer), item.widget);
        GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(item.widget));
        if (kind == WC_LISTBOXA) {
            gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(item.widget), FALSE);
            if (IsOwnerDrawnList(window))
                gtk_style_context_add_class(gtk_widget_get_style_context(item.widget), "hz-owner-drawn");
            // The "changed" signal belongs to the selection object and not to the tree view
            // widget, hence the direct connection.
            g_signal_connect(selection, "changed", G_CALLBACK(&GtkView::OnListSelection), window);
            Connect(item.widget, "row-activated", G_CALLBACK(&GtkView::OnListActivated), window);
        } else if (kind == WC_LISTVIEWA) {
            gtk_tree_view_set_grid_lines(GTK_TREE_VIEW(item.widget), GTK_TREE_VIEW_GRID_LINES_BOTH);
            g_signal_connect(selection, "changed", G_CALLBACK(&GtkView::OnListViewSelection), window);
        } else {
            gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(item.widget), FALSE);
            g_signal_connect(selection, "changed", G_CALLBACK(&GtkView::OnTreeSelection), window);
        }
    } else {
        // A window of another class keeps its place, visibility and focus, but Update gives it
        // nothing beyond a tip.
        item.widget = gtk_drawing_area_new();
    }
    if (item.outer == nullptr)
        item.outer = item.widget;
    Connect(item.widget, "focus-in-event", G_CALLBACK(&GtkView::OnFocusIn), window);
    return item;
}

void GtkView::Update(HWND window, Item& item)
{
    const std::string_view kind = item.kind;
    const std::string tip = Cp932ToUtf8(ToolTipTextFor(window));
    // Null removes a tip that was set earlier, whereas an empty string would not say so plainly.
    gtk_widget_set_tooltip_text(item.widget, tip.empty() ? nullptr : tip.c_str());
    // The widget's type is tested besides the class because a static control may also be a
    // separator or a frame; those match none of the branches and have no content to copy.
    if (kind == WC_STATICA && GTK_IS_LABEL(item.widget)) {
        gtk_label_set_text_with_mnemonic(GTK_LABEL(item.widget), MnemonicLabel(TextOf(window)).c_str());
    } else if (kind == WC_STATICA && IsOwnerDrawnStatic(window)) {
        // An owner-drawn static is a GtkImage too, so it has to be tested before the bitmap branch
        // below.
        ShowOwnerDrawing(DrawOwnerDrawnStatic(window), GTK_IMAGE(item.widget), item);
    } else if (kind == WC_STATICA && GTK_IS_IMAGE(item.widget)) {
        if (const auto* control = ControlOf<StaticControl>(window, WC_STATICA))
            ShowOwnerDrawing(control->Picture(), GTK_IMAGE(item.widget), item);
    } else if (kind == WC_BUTTONA) {
        const std::string label = MnemonicLabel(TextOf(window));
        if (GTK_IS_FRAME(item.widget)) {
            gtk_frame_set_label(GTK_FRAME(item.widget), Cp932ToUtf8(TextOf(window)).c_str());
            return;
        }
        if (IsOwnerDrawnButton(window)) {
            UpdateOwnerDrawnButton(window, item);
            return;
        }
        // A new button has no label and GTK returns null for it, which counts as empty here. The
        // label is set only when it differs, so an unchanged button is not laid out again.
        if (label != (gtk_button_get_label(GTK_BUTTON(item.widget)) ? gtk_button_get_label(GTK_BUTTON(item.widget)) : "")) {
            gtk_button_set_label(GTK_BUTTON(item.widget), label.c_str());
            gtk_button_set_use_underline(GTK_BUTTON(item.widget), TRUE);
        }
        if (GTK_IS_TOGGLE_BUTTON(item.widget)) {
            const bool checked = SendMessageA(window, BM_GETCHECK, 0, 0) == BST_CHECKED;
            // Three cases: a checked button activates its widget; an unchecked check box, having
            // no partner, deactivates its widget; an unchecked radio button activates the partner
            // instead. States other than BST_CHECKED are shown as unchecked.
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(checked || item.none == nullptr ? item.widget : item.none),
                                         checked || item.none != nullptr);
        }
    } else if (kind == WC_EDITA) {
        const std::string text = Cp932ToUtf8(TextOf(window));
        // Setting the same text again would move the cursor while a person is typing, since each
        // keystroke changes the model and leads to another sync.
        if (text != gtk_entry_get_text(GTK_ENTRY(item.widget)))
            gtk_entry_set_text(GTK_ENTRY(item.widget), text.c_str());
        gtk_editable_set_editable(GTK_EDITABLE(item.widget), (StyleOf(window) & ES_READONLY) == 0);
    } else if (kind == WC_COMBOBOXA) {
        std::string signature;
        const int count = static_cast<int>(SendMessageA(window, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            signature += ItemText(window, CB_GETLBTEXTLEN, CB_GETLBTEXT, i) + '\n';
        // Refilling empties the box and loses its active row, so it happens only when the item
        // texts differ. The active row is set afterwards in either case; CB_GETCURSEL's -1 means
        // no row to GTK as well.
        if (signature != item.signature) {
            item.signature = signature;
            gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(item.widget));
            for (int i = 0; i < count; ++i)
                gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(item.widget),
                                               Cp932ToUtf8(ItemText(window, CB_GETLBTEXTLEN, CB_GETLBTEXT, i)).c_str());
        }
        gtk_combo_box_set_active(GTK_COMBO_BOX(item.widget), static_cast<gint>(SendMessageA(window, CB_GETCURSEL, 0, 0)));
    } else if (kind == TRACKBAR_CLASSA) {
        const double low = static_cast<double>(SendMessageA(window, TBM_GETRANGEMIN, 0, 0));
        const double high = static_cast<double>(SendMessageA(window, TBM_GETRANGEMAX, 0, 0));
        // The range is kept at least one unit wide, so a model range of 0 to 0 becomes 0 to 1. It
        // is set before the value because GTK limits a value to the current range.
        gtk_range_set_range(GTK_RANGE(item.widget), low, std::max(low + 1, high));
        gtk_range_set_value(GTK_RANGE(item.widget), static_cast<double>(SendMessageA(window, TBM_GETPOS, 0, 0)));
    } else if (kind == WC_LISTBOXA) {
        UpdateListBox(window, item);
    } else if (kind == WC_LISTVIEWA) {
        UpdateListView(window, item);
    } else if (kind == WC_TREEVIEWA) {
        UpdateTreeView(window, item);
    }
}

void GtkView::ShowOwnerDrawing(const OwnerDrawnPicture& picture, GtkImage* image, Item& item)
{
    // A new Item's signature is empty, while that of even an empty picture is "0x0:", so the first
    // call always sets the image. An empty picture then clears it.
    std::string signature = SignatureOf(picture);
    if (signature == item.signature)
        return;
    item.signature = std::move(signature);
    GdkPixbuf* pixbuf = PixbufOf(picture);
    gtk_image_set_from_pixbuf(image, pixbuf);
    // The image has taken its own reference, so the one from PixbufOf is released.
    if (pixbuf != nullptr)
        g_object_unref(pixbuf);
}

void GtkView::UpdateOwnerDrawnButton(HWND window, Item& item)
{
    // The button's child is the image that Build put there; the button itself stays and delivers
    // the clicks.
    ShowOwnerDrawing(DrawOwnerDrawnButton(window), GTK_IMAGE(gtk_bin_get_child(GTK_BIN(item.widget))), item);
}

// The owner draws every item whenever the view brings the list up to date.
void GtkView::UpdateOwnerDrawnList(HWND window, Item& item)
{
    GtkTreeView* view = GTK_TREE_VIEW(item.widget);
    if (item.list == nullptr) {
        item.list = gtk_list_store_new(1, GDK_TYPE_PIXBUF);
        gtk_tree_view_set_model(view, GTK_TREE_MODEL(item.list));
        GtkCellRenderer* cell = gtk_cell_renderer_pixbuf_new();
        // Without padding a row is as high as its picture, which keeps the rows at the height the
        // model drew them.
        gtk_cell_renderer_set_padding(cell, 0, 0);
        gtk_cell_renderer_set_alignment(cell, 0.0F, 0.0F);
        gtk_tree_view_insert_column_with_attributes(view, -1, "", cell, "pixbuf", 0, nullptr);
    }
    const int count = static_cast<int>(SendMessageA(window, LB_GETCOUNT, 0, 0));
    std::vector<OwnerDrawnPicture> pictures;
    std::string signature;
    for (int i = 0; i < count; ++i) {
        // Items are drawn before anything is compared, because the drawing itself is the only sign
        // of a change. The store is refilled only when some picture differs.
        pictures.push_back(DrawOwnerDrawnListItem(window, i));
        signature += SignatureOf(pictures.back());
    }
    if (signature != item.signature) {
        item.signature = std::move(signature);
        gtk_list_store_clear(item.list);
        for (const OwnerDrawnPicture& picture : pictures) {
            GdkPixbuf* pixbuf = PixbufOf(picture);
            gtk_list_store_insert_with_values(item.list, nullptr, -1, 0, pixbuf, -1);
            // The store keeps its own reference to the pixbuf, and an empty picture leaves the
            // cell without one.
            if (pixbuf != nullptr)
                g_object_unref(pixbuf);
        }
    }
    // Set on each update, since clearing the store drops the selection and the model may have
    // moved it without changing an item.
    SelectRow(view, static_cast<int>(SendMessageA(window, LB_GETCURSEL, 0, 0)));
}

void GtkView::UpdateListBox(HWND window, Item& item)
{
    // The two kinds of list differ in the type of their store's column, so the choice must stay
    // the same for the life of the Item.
    if (IsOwnerDrawnList(window)) {
        UpdateOwnerDrawnList(window, item);
        return;
    }
    GtkTreeView* view = GTK_TREE_VIEW(item.widget);
    if (item.list == nullptr) {
        item.list = gtk_list_store_new(1, G_TYPE_STRING);
        gtk_tree_view_set_model(view, GTK_TREE_MODEL(item.list));
        gtk_tree_view_insert_column_with_attributes(view, -1, "", gtk_cell_renderer_text_new(), "text", 0, nullptr);
    }
    // Items "a" and "b" give "a\nb\n". An empty list gives an empty signature, equal to that of a
    // new Item, which is right because the new store is empty too.
    std::string signature;
    const int count = static_cast<int>(SendMessageA(window, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        signature += ItemText(window, LB_GETTEXTLEN, LB_GETTEXT, i) + '\n';
    if (signature != item.signature) {
        item.signature = signature;
        gtk_list_store_clear(item.list);
        for (int i = 0; i < count; ++i) {
            const std::string text = Cp932ToUtf8(ItemText(window, LB_GETTEXTLEN, LB_GETTEXT, i));
            gtk_list_store_insert_with_values(item.list, nullptr, -1, 0, text.c_str(), -1);
        }
    }
    SelectRow(view, static_cast<int>(SendMessageA(window, LB_GETCURSEL, 0, 0)));
}

void GtkView::UpdateListView(HWND window, Item& item)
{
    GtkTreeView* view = GTK_TREE_VIEW(item.widget);
    const HWND header = reinterpret_cast<HWND>(SendMessageA(window, LVM_GETHEADER, 0, 0));
    // A failed count is -1 and would become a huge vector size.
    const int columns = std::max(0, static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)));
    // Maps a position on the screen to a column index: {2, 0, 1} shows column 2 first.
    std::vector<int> order(static_cast<size_t>(columns));
    SendMessageA(window, LVM_GETCOLUMNORDERARRAY, static_cast<WPARAM>(columns), reinterpret_cast<LPARAM>(order.data()));
    std::string layout;
    for (int column : order) {
        const ColumnInfo info = ColumnOf(window, column);
        char width[16];
        // A column "Name" with index 0 and width 120 adds "Name:0:120" and a line feed. With the
        // index in it, a mere change of order also rebuilds the columns.
        wsprintfA(width, ":%d:%d\n", column, info.width);
        layout += info.title + width;
    }
    if (layout != item.signature) {
        item.signature = layout;
        // Removes the first column until none is left, as the following ones move up each time.
        while (GtkTreeViewColumn* column = gtk_tree_view_get_column(view, 0))
            gtk_tree_view_remove_column(view, column);
        if (item.list != nullptr)
            g_object_unref(item.list);
        // Each column takes two strings of the store: its text at 2 * column and its background at
        // 2 * column + 1, so column 1 uses 2 and 3. These places follow the column index and not
        // the shown order; only the order of the view's columns changes.
        std::vector<GType> types(static_cast<size_t>(columns) * 2, G_TYPE_STRING);
        item.list = gtk_list_store_newv(static_cast<gint>(types.size()), types.data());
        gtk_tree_view_set_model(view, GTK_TREE_MODEL(item.list));
        for (int column : order) {
            const ColumnInfo info = ColumnOf(window, column);
            GtkCellRenderer* cell = gtk_cell_renderer_text_new();
            GtkTreeViewColumn* shown = gtk_tree_view_column_new_with_attributes(
                Cp932ToUtf8(info.title).c_str(), cell, "text", 2 * column, "cell-background", 2 * column + 1, nullptr);
            gtk_tree_view_column_set_sizing(shown, GTK_TREE_VIEW_COLUMN_FIXED);
            // GTK gets a width of at least one pixel, also for a column that the model has set to
            // 0.
            gtk_tree_view_column_set_fixed_width(shown, std::max(1, info.width));
            gtk_tree_view_column_set_resizable(shown, TRUE);
            gtk_tree_view_append_column(view, shown);
        }
    }
    ShowHeaderTips(view, header, order);
    // Rows are refilled each time, because neither cell texts nor colours are part of the
    // signature.
    gtk_list_store_clear(item.list);
    const int rows = static_cast<int>(SendMessageA(window, LVM_GETITEMCOUNT, 0, 0));
    ListViewControl* control = ControlOf<ListViewControl>(window, WC_LISTVIEWA);
    for (int row = 0; row < rows; ++row) {
        GtkTreeIter iter;
        gtk_list_store_insert(item.list, &iter, -1);
        for (int column = 0; column < columns; ++column) {
            // Zeroed for each cell, so a failed query shows an empty cell and not the previous
            // text. Longer texts are cut to 1023 bytes.
            char text[1024] = {};
            LVITEMA query{};
            query.iSubItem = column;
            query.pszText = text;
            query.cchTextMax = sizeof text;
            SendMessageA(window, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&query));
            // Without a control object, or when the cell has no colour of its own, the null stored
            // below leaves the normal background.
            const COLORREF background = control != nullptr ? control->QueryCellColours(row, column).background : CLR_DEFAULT;
            gtk_list_store_set(item.list, &iter, 2 * column, Cp932ToUtf8(text).c_str(), 2 * column + 1,
                               background == CLR_DEFAULT ? nullptr : Rgb(background).c_str(), -1);
        }
    }
    // Starting at -1 finds the first selected row; further selected rows are not shown.
    SelectRow(view, static_cast<int>(SendMessageA(window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)));
}

// The tips the program registered for rectangles of the header, on the column buttons they cover.
void GtkView::ShowHeaderTips(GtkTreeView* view, HWND header, const std::vector<int>& order)
{
    // Two numberings meet here: the header's message takes the column index, while GTK's lookup
    // takes the position on the screen.
    for (size_t position = 0; position < order.size(); ++position) {
        RECT rect{};
        SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(order[position]), reinterpret_cast<LPARAM>(&rect));
        // The tip is looked up at one point. For a header from 100 to 180 across and 0 to 20 down
        // that is (140, 10), so a tip rectangle that misses the centre is not shown.
        const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        const std::string tip = Cp932ToUtf8(ToolTipTextAt(header, centre));
        GtkTreeViewColumn* column = gtk_tree_view_get_column(view, static_cast<gint>(position));
        if (column != nullptr)
            gtk_widget_set_tooltip_text(gtk_tree_view_column_get_button(column), tip.empty() ? nullptr : tip.c_str());
    }
}

void GtkView::UpdateTreeView(HWND window, Item& item)
{
    GtkTreeView* view = GTK_TREE_VIEW(item.widget);
    if (item.tree == nullptr) {
        // The first column is the text, the second the model's item handle, which OnTreeSelection
        // reads back to tell which node was chosen.
        item.tree = gtk_tree_store_new(2, G_TYPE_STRING, G_TYPE_POINTER);
        gtk_tree_view_set_model(view, GTK_TREE_MODEL(item.tree));
        gtk_tree_view_insert_column_with_attributes(view, -1, "", gtk_cell_renderer_text_new(), "text", 0, nullptr);
    }
    gtk_tree_store_clear(item.tree);
    const auto next = [window](WPARAM relation, HTREEITEM from) {
        return reinterpret_cast<HTREEITEM>(SendMessageA(window, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(from)));
    };
    const HTREEITEM caret = next(TVGN_CARET, nullptr);
    GtkTreePath* caretPath = nullptr;
    // A lambda cannot name itself, so it receives itself as an argument to recurse. It walks the
    // siblings and descends into each node's children before going on to the next.
    const auto fill = [&](auto&& self, HTREEITEM first, GtkTreeIter* parent) -> void {
        for (HTREEITEM node = first; node != nullptr; node = next(TVGN_NEXT, node)) {
            char text[260] = {};
            TVITEMA query{};
            query.mask = TVIF_TEXT;
            query.hItem = node;
            query.pszText = text;
            query.cchTextMax = sizeof text;
            SendMessageA(window, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query));
            GtkTreeIter iter;
            gtk_tree_store_insert_with_values(item.tree, &iter, parent, -1, 0, Cp932ToUtf8(text).c_str(), 1, node, -1);
            // The path can be taken during the fill, because later nodes are added only below or
            // after this one and do not shift it.
            if (node == caret)
                caretPath = gtk_tree_model_get_path(GTK_TREE_MODEL(item.tree), &iter);
            self(self, next(TVGN_CHILD, node), &iter);
        }
    };
    fill(fill, next(TVGN_ROOT, nullptr), nullptr);
    // The branches are opened before the caret is selected, since GTK does not select a row hidden
    // in a collapsed branch.
    gtk_tree_view_expand_all(view);
    if (caretPath != nullptr) {
        gtk_tree_selection_select_path(gtk_tree_view_get_selection(view), caretPath);
        gtk_tree_path_free(caretPath);
    }
}

void GtkView::ScheduleSync()
{
    // A burst of changes leads to one sync, as further requests find the idle source already
    // waiting.
    if (m_idle == 0)
        m_idle = g_idle_add(&GtkView::OnIdleSync, this);
}

void GtkView::Connect(GtkWidget* widget, const char* signal, GCallback callback, HWND window)
{
    g_signal_connect(widget, signal, callback, window);
}

bool GtkView::Capture(HWND dialog, DialogViewCapture* capture, const char* pngPath)
{
    // The pixels are read from the window on the display, so the dialog must be mapped and not
    // merely built.
    const auto item = m_items.find(dialog);
    if (capture == nullptr || item == m_items.end() || !gtk_widget_get_mapped(item->second.outer))
        return false;
    GtkAllocation area;
    // The container has no display window of its own, so its allocation gives its offset within
    // the window that it draws on.
    gtk_widget_get_allocation(item->second.outer, &area);
    GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gtk_widget_get_window(item->second.outer), area.x, area.y,
                                                   area.width, area.height);
    if (pixels == nullptr)
        return false;
    capture->width = gdk_pixbuf_get_width(pixels);
    capture->height = gdk_pixbuf_get_height(pixels);
    capture->pixels.assign(static_cast<size_t>(capture->width) * static_cast<size_t>(capture->height), 0);
    const int stride = gdk_pixbuf_get_rowstride(pixels);
    const int channels = gdk_pixbuf_get_n_channels(pixels);
    const guchar* bytes = gdk_pixbuf_read_pixels(pixels);
    for (int y = 0; y < capture->height; ++y) {
        for (int x = 0; x < capture->width; ++x) {
            // The pixbuf may have three or four channels; the step follows their number, and an
            // alpha byte is ignored.
            const guchar* pixel = bytes + y * stride + x * channels;
            capture->pixels[static_cast<size_t>(y) * static_cast<size_t>(capture->width) + static_cast<size_t>(x)] =
                (static_cast<DWORD>(pixel[0]) << 16) | (static_cast<DWORD>(pixel[1]) << 8) | pixel[2];
        }
    }
    // Without a path the capture alone counts as success. If writing the file fails the answer is
    // false, although the capture has been filled.
    const bool saved = pngPath == nullptr || gdk_pixbuf_save(pixels, pngPath, "png", nullptr, nullptr);
    g_object_unref(pixels);
    return saved;
}

bool GtkView::ControlRect(HWND control, RECT* rect)
{
    const auto item = m_items.find(control);
    HWND dialog = control;
    // Climbs to the nearest window that has a toplevel, which is the control itself when a dialog
    // is asked about.
    while (dialog != nullptr && !m_toplevels.contains(dialog))
        dialog = GetParent(dialog);
    if (rect == nullptr || item == m_items.end() || dialog == nullptr)
        return false;
    GtkAllocation area;
    gtk_widget_get_allocation(item->second.outer, &area);
    int x = 0;
    int y = 0;
    // Measured from the dialog's container, which stands for its client area. The outer widget is
    // used, so a list's rectangle includes its scrolled frame.
    if (!gtk_widget_translate_coordinates(item->second.outer, m_items.at(dialog).outer, 0, 0, &x, &y))
        return false;
    *rect = RECT{x, y, x + area.width, y + area.height};
    return true;
}

bool GtkView::Click(HWND control)
{
    const auto item = m_items.find(control);
    if (item == m_items.end() || !gtk_widget_get_mapped(item->second.widget))
        return false;
    GtkWidget* toplevel = gtk_widget_get_toplevel(item->second.widget);
    GtkAllocation area;
    gtk_widget_get_allocation(item->second.widget, &area);
    int x = 0;
    int y = 0;
    // The centre is first expressed in the toplevel's coordinates, and the window's origin is
    // added for the server. A centre at (40, 25) in a window at (300, 200) is clicked at (340,
    // 225).
    if (!gtk_widget_translate_coordinates(item->second.widget, toplevel, area.width / 2, area.height / 2, &x, &y))
        return false;
    GdkWindow* window = gtk_widget_get_window(toplevel);
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(window, &originX, &originY);
    // An empty answer moves on to GDK's simulated events; an answer that is present is final, even
    // when it is false.
    if (const std::optional<bool> sent = ClickThroughServer(gdk_window_get_display(window), originX + x, originY + y))
        return *sent;
    const auto none = static_cast<GdkModifierType>(0);
    return gdk_test_simulate_button(window, x, y, 1, none, GDK_BUTTON_PRESS) &&
           gdk_test_simulate_button(window, x, y, 1, none, GDK_BUTTON_RELEASE);
}

GtkWindow* GtkView::ToplevelOf(HWND window) const
{
    // A control leads to the window of the dialog that holds it; the result is null when no window
    // up the chain is shown.
    while (window != nullptr && !m_toplevels.contains(window))
        window = GetParent(window);
    return window != nullptr ? GTK_WINDOW(m_toplevels.at(window)) : nullptr;
}

bool GtkView::HeaderTip(HWND list, int column, std::string* tip)
{
    const auto item = m_items.find(list);
    if (tip == nullptr || item == m_items.end() || item->second.kind != WC_LISTVIEWA)
        return false;
    const HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    std::vector<int> order(static_cast<size_t>(std::max(0, static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)))));
    SendMessageA(list, LVM_GETCOLUMNORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data()));
    // The column index is turned into its position on the screen, as GTK numbers its columns from
    // the left. An unknown column gives no header and the answer false.
    const auto position = std::find(order.begin(), order.end(), column);
    GtkTreeViewColumn* shown =
        position != order.end()
            ? gtk_tree_view_get_column(GTK_TREE_VIEW(item->second.widget), static_cast<gint>(position - order.begin()))
            : nullptr;
    if (shown == nullptr)
        return false;
    // GTK returns a copy that must be freed. A header without a tip is still a success, with an
    // empty string.
    gchar* text = gtk_widget_get_tooltip_text(gtk_tree_view_column_get_button(shown));
    *tip = text != nullptr ? text : "";
    g_free(text);
    return true;
}

void GtkView::OnClicked(GtkWidget*, gpointer data)
{
    // Setting a toggle button's state in Update raises "clicked" as well; without the m_syncing
    // test each sync would come back as a click.
    if (g_view != nullptr && !g_view->m_syncing)
        UserClick(WindowOf(data));
}

void GtkView::OnEntryChanged(GtkWidget* widget, gpointer data)
{
    // Passes the field's whole text after the edit, not the single character typed.
    if (g_view != nullptr && !g_view->m_syncing)
        UserType(WindowOf(data), Utf8ToCp932(gtk_entry_get_text(GTK_ENTRY(widget))));
}

void GtkView::OnComboChanged(GtkWidget* widget, gpointer data)
{
    if (g_view != nullptr && !g_view->m_syncing)
        UserSelect(WindowOf(data), gtk_combo_box_get_active(GTK_COMBO_BOX(widget)));
}

void GtkView::OnScaleChanged(GtkWidget* widget, gpointer data)
{
    // The scale moves in fractions while the model counts whole steps: 41.6 is sent as 42.
    if (g_view != nullptr && !g_view->m_syncing)
        UserScroll(WindowOf(data), static_cast<int>(std::lround(gtk_range_get_value(GTK_RANGE(widget)))));
}

int SelectedRow(GtkTreeSelection* selection)
{
    GtkTreeModel* model = nullptr;
    GtkTreeIter iter;
    if (!gtk_tree_selection_get_selected(selection, &model, &iter))
        return -1;
    GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
    // The first index of the path is the row, which is sufficient for flat lists without child
    // rows.
    const int row = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
    return row;
}

void GtkView::OnListSelection(GtkTreeSelection* selection, gpointer data)
{
    const int row = SelectedRow(selection);
    // Losing the selection raises the signal too; that gives -1 and is not passed on as a choice.
    if (g_view != nullptr && !g_view->m_syncing && row >= 0)
        UserSelect(WindowOf(data), row);
}

void GtkView::OnListActivated(GtkTreeView*, GtkTreePath* path, GtkTreeViewColumn*, gpointer data)
{
    if (g_view != nullptr && !g_view->m_syncing)
        UserDoubleClick(WindowOf(data), gtk_tree_path_get_indices(path)[0]);
}

void GtkView::OnListViewSelection(GtkTreeSelection* selection, gpointer data)
{
    const int row = SelectedRow(selection);
    // The selection does not tell which column was hit, so a choice of row is reported as a click
    // on its first cell.
    if (g_view != nullptr && !g_view->m_syncing && row >= 0)
        UserClickCell(WindowOf(data), row, 0);
}

void GtkView::OnTreeSelection(GtkTreeSelection* selection, gpointer data)
{
    if (g_view == nullptr || g_view->m_syncing)
        return;
    GtkTreeModel* model = nullptr;
    GtkTreeIter iter;
    if (!gtk_tree_selection_get_selected(selection, &model, &iter))
        return;
    gpointer node = nullptr;
    // Reads the item handle that UpdateTreeView stored in the second column.
    gtk_tree_model_get(model, &iter, 1, &node, -1);
    UserSelectTreeItem(WindowOf(data), static_cast<HTREEITEM>(node));
}

gboolean GtkView::OnFocusIn(GtkWidget*, GdkEvent*, gpointer data)
{
    if (g_view != nullptr && !g_view->m_syncing)
        SetFocus(WindowOf(data));
    // Lets GTK go on with its own focus handling, which it needs to draw the focus and the cursor.
    return FALSE;
}

gboolean GtkView::OnDelete(GtkWidget*, GdkEvent*, gpointer data)
{
    UserClose(WindowOf(data));
    // Keeps GTK from destroying the window by itself. Whether the dialog closes is the model's
    // decision, and WindowDestroyed removes the window then.
    return TRUE;
}

// The virtual key of a key a control that wants every key takes; 0 for the rest.
BYTE VirtualKeyOf(guint keyval)
{
    struct Named {
        guint keyval;
        BYTE key;
    };
    static constexpr Named kNamed[] = {
        {GDK_KEY_Shift_L, VK_SHIFT},    {GDK_KEY_Shift_R, VK_SHIFT},   {GDK_KEY_Control_L, VK_CONTROL},
        {GDK_KEY_Control_R, VK_CONTROL}, {GDK_KEY_Alt_L, VK_MENU},      {GDK_KEY_Alt_R, VK_MENU},
        {GDK_KEY_Return, VK_RETURN},    {GDK_KEY_Escape, VK_ESCAPE},   {GDK_KEY_Tab, VK_TAB},
        {GDK_KEY_BackSpace, VK_BACK},   {GDK_KEY_space, VK_SPACE},     {GDK_KEY_Left, VK_LEFT},
        {GDK_KEY_Up, VK_UP},            {GDK_KEY_Right, VK_RIGHT},     {GDK_KEY_Down, VK_DOWN},
        {GDK_KEY_Page_Up, VK_PRIOR},    {GDK_KEY_Page_Down, VK_NEXT},  {GDK_KEY_Home, VK_HOME},
        {GDK_KEY_End, VK_END},          {GDK_KEY_Insert, VK_INSERT},   {GDK_KEY_Delete, VK_DELETE},
        {GDK_KEY_Menu, VK_APPS},
    };
    // Virtual keys for letters and digits equal their upper-case ASCII codes, so 'a' becomes 'A'
    // (0x41) and needs no table entry.
    const guint upper = gdk_keyval_to_upper(keyval);
    if ((upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9'))
        return static_cast<BYTE>(upper);
    // Both sets number the function keys in sequence, so F5 is VK_F1 + 4.
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12)
        return static_cast<BYTE>(VK_F1 + (keyval - GDK_KEY_F1));
    for (const Named& named : kNamed)
        if (named.keyval == keyval)
            return named.key;
    return 0;
}

// An edit that wants every key (a key capture box) gets the keys themselves, not their text.
bool TakesEveryKey(HWND focus)
{
    // A longer class name is cut to 15 characters and still cannot equal the short name looked
    // for.
    char name[16] = {};
    return focus != nullptr && GetClassNameA(focus, name, sizeof name) != 0 && std::string_view(name) == WC_EDITA &&
           (SendMessageA(focus, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS) != 0;
}

// Escape and Enter go through the dialog manager; Enter on a focused button is GTK's own click.
gboolean GtkView::OnKey(GtkWidget* widget, GdkEventKey* event, gpointer data)
{
    // Tested before Escape and Enter, so that a capture box receives these keys too and they do
    // not close the dialog. A key without a virtual key code goes on to the ordinary handling.
    if (const BYTE key = VirtualKeyOf(event->keyval); key != 0 && TakesEveryKey(GetFocus()))
        return UserKey(WindowOf(data), key);
    if (event->keyval == GDK_KEY_Escape)
        return UserKey(WindowOf(data), VK_ESCAPE);
    const bool enter = event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
    // With a button in focus the handler returns FALSE, and GTK activates that button; sending
    // Enter to the model as well would act twice.
    if (enter && (focus == nullptr || !GTK_IS_BUTTON(focus)))
        return UserKey(WindowOf(data), VK_RETURN);
    return FALSE;
}

gboolean GtkView::OnIdleSync(gpointer self)
{
    auto* view = static_cast<GtkView*>(self);
    // Cleared before the sync, so that a change reported while it runs can schedule the next one.
    view->m_idle = 0;
    view->SyncAll();
    return G_SOURCE_REMOVE;
}

gboolean OnPumpTick(gpointer)
{
    DispatchPostedMessages();
    return G_SOURCE_CONTINUE;
}

}  // namespace

GtkWindow* DialogViewWindowOf(HWND window)
{
    return g_view != nullptr ? g_view->ToplevelOf(window) : nullptr;
}

guint StartDialogViewPump()
{
    // The caller must remove the returned source when its loop ends. Nested loops may each start
    // one of their own.
    return g_timeout_add(kPumpIntervalMs, &OnPumpTick, nullptr);
}

bool OpenDialogView(const char* displayName)
{
    if (g_view != nullptr)
        return true;
    std::vector<std::string> arguments{"HoshizueTrial"};
    if (displayName != nullptr)
        arguments.insert(arguments.end(), {"--display", displayName});
    // The pointers are collected after the last insertion, since growing the vector would move the
    // strings. GTK wants modifiable arguments, hence the copies.
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    int count = static_cast<int>(pointers.size());
    char** values = pointers.data();
    // Unlike gtk_init, this returns when no display opens instead of ending the program. g_view
    // then stays null, and a later call tries again.
    if (!gtk_init_check(&count, &values))
        return false;
    // Constructed here and not at program start, because the constructor needs GTK's screen.
    static GtkView view;
    g_view = &view;
    return true;
}

IDialogView* ActiveDialogView()
{
    // While no view is open the display is tested on each call, so a display that becomes usable
    // later is still picked up.
    if (g_view == nullptr && DisplayUsable())
        OpenDialogView(nullptr);
    return g_view;
}

void PumpDialogView()
{
    if (g_view != nullptr)
        g_view->Pump();
}

bool CaptureDialogView(HWND dialog, DialogViewCapture* capture, const char* pngPath)
{
    return g_view != nullptr && g_view->Capture(dialog, capture, pngPath);
}

bool GetDialogViewRect(HWND control, RECT* rect)
{
    return g_view != nullptr && g_view->ControlRect(control, rect);
}

bool ClickDialogViewControl(HWND control)
{
    return g_view != nullptr && g_view->Click(control);
}

bool GetDialogViewHeaderTip(HWND list, int column, std::string* tip)
{
    return g_view != nullptr && g_view->HeaderTip(list, column, tip);
}

std::optional<int> ShowMessageBoxOnDisplay(const std::string& text, const std::string& caption, UINT type,
                                           const std::vector<MessageBoxButtonLabel>& buttons, size_t defaultIndex,
                                           std::optional<int> escapeAnswer)
{
    // Opens the view if needed, as this may be called before any dialog was shown. With no buttons
    // there would be nothing to answer with, and the default button's index below needs at least
    // one.
    if (ActiveDialogView() == nullptr || buttons.empty())
        return std::nullopt;
    GtkMessageType kind = GTK_MESSAGE_OTHER;
    // The icon kind lies in this group of bits, apart from the button set in the lowest four: a
    // type of 0x31 is reduced to 0x30 and shows a warning.
    switch (type & 0xF0) {
    case 0x10:
        kind = GTK_MESSAGE_ERROR;
        break;
    case 0x20:
        kind = GTK_MESSAGE_QUESTION;
        break;
    case 0x30:
        kind = GTK_MESSAGE_WARNING;
        break;
    case 0x40:
        kind = GTK_MESSAGE_INFO;
        break;
    default:
        break;
    }
    // The text is passed as an argument to "%s", so percent signs in it are not read as a format.
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, kind, GTK_BUTTONS_NONE, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
    for (const MessageBoxButtonLabel& button : buttons)
        gtk_dialog_add_button(GTK_DIALOG(box), button.label.c_str(), button.id);
    // An index that is too large falls back to the last button: 5 with two buttons selects index
    // 1.
    gtk_dialog_set_default_response(GTK_DIALOG(box), buttons[std::min(defaultIndex, buttons.size() - 1)].id);
    // Runs a main loop of its own until the person answers. Closing the box yields one of GTK's
    // negative codes, so the buttons' ids must be positive to be told apart from it.
    const gint response = gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    // Handles the events left over from the destruction, so that the box leaves the screen even if
    // no main loop runs afterwards.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (response > 0)
        return response;
    if (escapeAnswer)
        return escapeAnswer;
    // A box without Cancel cannot be closed without an answer: it is shown again.
    return ShowMessageBoxOnDisplay(text, caption, type, buttons, defaultIndex, escapeAnswer);
}
