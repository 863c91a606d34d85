#pragma once
// A page of the configuration screen and the controls pages place on it:
// switches, scroll bars and radio groups drawn from the screen's skin. The
// screen holds one page at a time and talks to it only through the virtual
// operations here; each control's record rides on its item's user word.

#include <array>
#include <vector>

#include "Common/UserInterface/UIFScrollBar.h"
#include "Lib/app/DebugHierarchy.h"
#include "Platform/Win32Types.h"

class CTWork_ConfigMode;
namespace GsUIF {
class CControl;
class CItem;
}  // namespace GsUIF

// Ids of the page controls; the tabs are 0 and 1, the bottom buttons 1010 to 1013.
constexpr WORD CONFIG_FIRST_PAGE_ID = 10;
constexpr WORD CONFIG_LAST_PAGE_ID = 1009;
constexpr bool IsConfigPageId(UINT id)
{
    return id >= CONFIG_FIRST_PAGE_ID && id <= CONFIG_LAST_PAGE_ID;
}

// Control kinds.
constexpr UINT CONFIG_PLAIN_BUTTON = 0;
constexpr UINT CONFIG_SWITCH = 1;
constexpr UINT CONFIG_SCROLL_BAR = 2;
constexpr UINT CONFIG_RADIO = 3;

// Picture states.
constexpr UINT CONFIG_NORMAL = 0;
constexpr UINT CONFIG_FOCUSED = 1;
constexpr UINT CONFIG_PRESSED = 2;
constexpr UINT CONFIG_DISABLED = 3;
constexpr UINT CONFIG_STATE_COUNT = 4;

constexpr UINT CONFIG_RADIO_OPTIONS_MAX = 3;

// One state's picture: its offset from the control and its place in the skin.
struct ConfigPicture {
    LONG x;
    LONG y;
    LONG sourceX;
    LONG sourceY;
    LONG width;
    LONG height;
};
using ConfigPictureRow = std::array<ConfigPicture, CONFIG_STATE_COUNT>;

// The same offset and size in every state, each state from its own source point.
constexpr ConfigPictureRow StatePictures(LONG x, LONG y, LONG width, LONG height,
                                         const POINT (&sources)[CONFIG_STATE_COUNT])
{
    ConfigPictureRow row{};
    for (UINT state = 0; state < CONFIG_STATE_COUNT; ++state)
        row[state] = ConfigPicture{x, y, sources[state].x, sources[state].y, width, height};
    return row;
}

struct ConfigSwitchForm {
    bool hasCheck;
    ConfigPictureRow button;
    ConfigPictureRow check;
};

// Parts 0 the left end, 1 the right end, 2 the track, relative to the control.
struct ConfigScrollForm {
    GsUIF::ScrollRect parts[GsUIF::SCROLLBAR_LAYOUT_COUNT];
    ConfigPictureRow rightEnd;
    ConfigPictureRow leftEnd;
};

// Rows 0..3 for the states of an option not chosen, 4..7 for the chosen one.
struct ConfigRadioOption {
    SHORT x;
    SHORT y;
    SHORT width;
    SHORT height;
    ConfigPicture pictures[2 * CONFIG_STATE_COUNT];
};

struct ConfigRadioForm {
    WORD count;
    const ConfigRadioOption* options;
};

// A row of a page's control table; the form that goes with the kind is set.
struct ConfigControlDesc {
    LONG x;
    LONG y;
    LONG width;
    LONG height;
    UINT kind;
    const ConfigSwitchForm* switchForm;
    const ConfigScrollForm* scrollForm;
    const ConfigRadioForm* radioForm;
    const char* help;
};

// What the screen keeps of a tab, a button or a page control.
struct ConfigControl {
    GsUIF::CItem* item = nullptr;
    UINT kind = CONFIG_PLAIN_BUTTON;
    UINT state = CONFIG_NORMAL;
    const char* help = nullptr;
    const ConfigPicture* pictures = nullptr;  // one row per state
    int hot = -1;                             // the scroll-bar part or radio option under the pointer
    const ConfigPicture* checks = nullptr;
    bool hasCheck = false;
    bool ticked = false;
    GsUIF::ScrollRange range{0, 255, 1, 10};
    const ConfigScrollForm* scrollForm = nullptr;
    const ConfigRadioForm* radioForm = nullptr;
};

// Scroll-bar records only (E_INVALIDARG otherwise); E_FAIL when the form refuses the range.
HRESULT SetControlScrollRange(ConfigControl* record, LONG min, LONG max, LONG step, LONG page);
HRESULT SetControlScrollPos(ConfigControl* record, LONG value);
// 0 for another record, which is reported.
LONG GetControlScrollValue(const ConfigControl* record);
// Radio records only; the form refuses an option not below its count.
HRESULT SetControlRadioSelection(ConfigControl* record, int option);

class CConfigModePgae : public virtual CDebugHierarchy {
public:
    CConfigModePgae() = default;
    ~CConfigModePgae() override;
    CConfigModePgae(const CConfigModePgae&) = delete;
    CConfigModePgae& operator=(const CConfigModePgae&) = delete;

    // The page's controls as children of the root item, their values from the screen's edited settings.
    virtual HRESULT CreateItems(GsUIF::CControl* control, GsUIF::CItem* root, CTWork_ConfigMode* screen) = 0;
    // Destroys every control's item and forgets the control and the root item.
    void ReleaseItems();
    virtual HRESULT Draw() { return S_OK; }
    void SetAlpha(UINT alpha) { m_alpha = alpha < 255 ? alpha : 255; }
    void SetPosition(LONG x, LONG y);
    // Every control's value read again from the edited settings.
    virtual HRESULT Refresh() { return S_OK; }
    // Ids of the first and the last control; 0 for a page without controls.
    virtual WORD GetFirstItem() const { return 0; }
    virtual WORD GetLastItem() const { return 0; }
    virtual void FocusFirst() {}
    virtual void OnDecide(WORD) {}
    virtual void OnScroll(WORD, LONG) {}
    virtual void OnRadio(WORD, int) {}
    virtual HRESULT OnDeviceReset() { return S_OK; }

    LONG X() const { return m_x; }
    LONG Y() const { return m_y; }
    UINT Alpha() const { return m_alpha; }
    UINT ControlCount() const { return static_cast<UINT>(m_controls.size()); }
    // Null for an id that is not one of the page's.
    ConfigControl* Control(UINT id);
    const ConfigControl* Control(UINT id) const;

protected:
    // Binds the page to the screen's control and root item.
    void Attach(GsUIF::CControl* control, GsUIF::CItem* root, CTWork_ConfigMode* screen);
    // The controls of the rows, ids from 10 upward in row order.
    HRESULT CreateControls(const ConfigControlDesc* rows, UINT count);
    // By kind; E_INVALIDARG for a null argument or another kind, E_FAIL for a refused item.
    HRESULT CreateControl(ConfigControl* record, const GsUIF::ItemDesc& desc, const ConfigControlDesc& row);
    // Into the screen's sprite batch at the page position with the page alpha.
    HRESULT DrawControl(const ConfigControl* record) const;
    HRESULT DrawControls() const;
    // A skin picture at (x, y) relative to the page.
    HRESULT AddPicture(LONG x, LONG y, LONG sourceX, LONG sourceY, LONG width, LONG height) const;
    // Resets the screen's batch to the skin with the Normal blend, and draws it.
    HRESULT BeginBatch() const;
    HRESULT FlushBatch() const;
    void FocusControl(UINT id) const;
    // An id outside the page's controls logs "error"; true when it is one of them.
    bool CheckId(UINT id) const;

    CTWork_ConfigMode* m_screen = nullptr;
    GsUIF::CControl* m_control = nullptr;
    GsUIF::CItem* m_root = nullptr;
    std::vector<ConfigControl> m_controls;

private:
    HRESULT CreateSwitch(ConfigControl* record, const GsUIF::ItemDesc& desc, const ConfigSwitchForm& form);
    HRESULT CreateScrollBar(ConfigControl* record, const GsUIF::ItemDesc& desc, const ConfigScrollForm& form);
    HRESULT CreateRadio(ConfigControl* record, const GsUIF::ItemDesc& desc, const ConfigRadioForm& form);
    HRESULT DrawPicture(const ConfigControl& record, const ConfigPicture& picture, LONG x, LONG y) const;
    HRESULT DrawScrollBar(const ConfigControl& record) const;
    HRESULT DrawRadio(const ConfigControl& record) const;

    LONG m_x = 0;
    LONG m_y = 0;
    UINT m_alpha = 0;
};

// The tab's factories: a null out pointer is "error" with E_INVALIDARG, no memory E_OUTOFMEMORY.
HRESULT CreateConfigPageBasic(CConfigModePgae** page);
HRESULT CreateConfigPageVoice(CConfigModePgae** page);
