/*
 * Builds, draws and releases the controls of one configuration page. Attach has to come before
 * CreateControls, which sizes the record vector and makes one user-interface item per table row;
 * the items carry the addresses of those records, so the vector must keep its size until
 * ReleaseItems has destroyed them. Drawing turns each record's state into skin pictures and adds
 * them to the screen's sprite batch. The free functions reach a scroll bar or radio group through
 * its record to set or read its value.
 */
#include "Common/SystemOption/ConfigModePage.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/SystemOption/ConfigModeWork.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/UserInterface/UIFRadio.h"
#include "Lib/app/Report.h"

namespace {

using GsUIF::CItem;

constexpr DWORD kControlStyle = GsUIF::STYLE_FOCUSABLE | GsUIF::STYLE_GROUP_ENTRY;
// Fixed thumb, snapping, hit-tested parts; arrows of 10 and a thumb of 7.
constexpr GsUIF::ScrollBarCreateInfo kScrollBarInfo{0x111, 10, 7};
constexpr DWORD kRadioOptions = 18;

// Common to every scroll bar: the track and the thumb, by state.
constexpr ConfigPicture kTrack{-4, 3, 505, 26, 241, 23};
constexpr ConfigPicture kDisabledTrack{-4, 3, 505, 1, 241, 23};
// Sources go in state order, so the disabled thumb is last here although it lies leftmost in the
// skin, at x 641 against 654 for the normal one.
constexpr ConfigPictureRow kThumb = StatePictures(-2, 2, 11, 27, {{654, 871}, {667, 871}, {680, 871}, {641, 871}});

// The hot pieces the scroll-bar form reports.
constexpr int kRightEnd = 0;
// Pieces and parts are numbered differently: piece 0 is the right end, while part 0 of
// ConfigScrollForm is the left end, so one number must not be used for the other.
constexpr int kLeftEnd = 1;
constexpr int kThumbPiece = 2;

// Gives null for a missing record, another kind or a record without an item, so callers need one
// test. The cast relies on CreateScrollBar having made the item as a "ScrollBar".
GsUIF::CScrollBarForm* ScrollForm(const ConfigControl* record)
{
    return record && record->kind == CONFIG_SCROLL_BAR && record->item
               ? static_cast<GsUIF::CScrollBarForm*>(record->item->UserData())
               : nullptr;
}

}  // namespace

HRESULT SetControlScrollRange(ConfigControl* record, LONG min, LONG max, LONG step, LONG page)
{
    GsUIF::CScrollBarForm* const form = ScrollForm(record);
    if (!form)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const GsUIF::ScrollRange range{min, max, step, page};
    if (!GsUIF::SetScrollRange(form, &range))
        return ReportError(SRC_LOC, E_FAIL);
    // Stored only once the form has accepted it, so after a refusal the record still holds the
    // earlier range, against which values are converted.
    record->range = range;
    return S_OK;
}

HRESULT SetControlScrollPos(ConfigControl* record, LONG value)
{
    GsUIF::CScrollBarForm* const form = ScrollForm(record);
    if (!form)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The value is converted with the record's range, so a new range has to be set before a
    // position in it.
    if (!GsUIF::SetScrollPosFromValue(form, &record->range, value))
        return ReportError(SRC_LOC, E_FAIL);
    return S_OK;
}

LONG GetControlScrollValue(const ConfigControl* record)
{
    const GsUIF::CScrollBarForm* const form = ScrollForm(record);
    if (!form) {
        ReportError(SRC_LOC, E_INVALIDARG);
        return 0;
    }
    return GsUIF::GetValueFromScroll(form, &record->range);
}

HRESULT SetControlRadioSelection(ConfigControl* record, int option)
{
    if (!record || record->kind != CONFIG_RADIO || !record->item)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (!GsUIF::SetRadioSelection(record->item, option))
        return ReportError(SRC_LOC, E_INVALIDARG);
    return S_OK;
}

// ---- page ----

CConfigModePgae::~CConfigModePgae()
{
    // After an earlier ReleaseItems there is nothing left to destroy. Otherwise the control must
    // still exist here, since it is asked about each item.
    ReleaseItems();
}

void CConfigModePgae::Attach(GsUIF::CControl* control, GsUIF::CItem* root, CTWork_ConfigMode* screen)
{
    m_control = control;
    m_root = root;
    m_screen = screen;
}

void CConfigModePgae::ReleaseItems()
{
    // Items no longer in the control's tree are passed over, so one that has already left it is
    // not destroyed again.
    if (m_control)
        for (const ConfigControl& record : m_controls)
            if (record.item && m_control->IsInTree(record.item))
                m_control->DestroyItem(record.item);
    m_controls.clear();
    m_control = nullptr;
    m_root = nullptr;
}

void CConfigModePgae::SetPosition(LONG x, LONG y)
{
    m_x = x;
    m_y = y;
}

ConfigControl* CConfigModePgae::Control(UINT id)
{
    // The lower bound is tested first because the subtraction is unsigned and would wrap for id 9.
    // With three controls, ids 10 to 12 give records 0 to 2, and 13 gives null.
    return id >= CONFIG_FIRST_PAGE_ID && id - CONFIG_FIRST_PAGE_ID < m_controls.size()
               ? &m_controls[id - CONFIG_FIRST_PAGE_ID]
               : nullptr;
}

const ConfigControl* CConfigModePgae::Control(UINT id) const
{
    return const_cast<CConfigModePgae*>(this)->Control(id);
}

bool CConfigModePgae::CheckId(UINT id) const
{
    if (Control(id))
        return true;
    ReportMessage(SRC_LOC, REPORT_ERROR, "error");
    return false;
}

void CConfigModePgae::FocusControl(UINT id) const
{
    if (const ConfigControl* const record = Control(id); record && m_control)
        m_control->SetFocus(record->item, false);
}

HRESULT CConfigModePgae::CreateControls(const ConfigControlDesc* rows, UINT count)
{
    // Every record exists before the first item is made: growing the vector inside the loop could
    // move records whose addresses items already carry.
    m_controls.assign(count, ConfigControl{});
    for (UINT i = 0; i < count; ++i) {
        const ConfigControlDesc& row = rows[i];
        const DWORD sibling = GsUIF::NAV_PREV_SIBLING;
        const GsUIF::ItemDesc desc{static_cast<WORD>(CONFIG_FIRST_PAGE_ID + i),
                                   kControlStyle,
                                   row.x,
                                   row.y,
                                   row.width,
                                   row.height,
                                   {sibling, GsUIF::NAV_NEXT_SIBLING, GsUIF::NAV_STAY, GsUIF::NAV_STAY},
                                   reinterpret_cast<UINT_PTR>(&m_controls[i]),
                                   0};
        if (const HRESULT hr = CreateControl(&m_controls[i], desc, row); FAILED(hr))
            return hr;
        m_controls[i].help = row.help;
    }
    return S_OK;
}

HRESULT CConfigModePgae::CreateControl(ConfigControl* record, const GsUIF::ItemDesc& desc,
                                       const ConfigControlDesc& row)
{
    if (!record || !m_control || !m_root)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // A row whose form pointer is null falls through to the error at the end, and so does
    // CONFIG_PLAIN_BUTTON, which has no branch here.
    if (row.kind == CONFIG_SWITCH && row.switchForm)
        return CreateSwitch(record, desc, *row.switchForm);
    if (row.kind == CONFIG_SCROLL_BAR && row.scrollForm)
        return CreateScrollBar(record, desc, *row.scrollForm);
    if (row.kind == CONFIG_RADIO && row.radioForm)
        return CreateRadio(record, desc, *row.radioForm);
    return ReportError(SRC_LOC, E_INVALIDARG);
}

HRESULT CConfigModePgae::CreateSwitch(ConfigControl* record, const GsUIF::ItemDesc& desc,
                                      const ConfigSwitchForm& form)
{
    record->kind = CONFIG_SWITCH;
    // The record points into the form's arrays instead of copying them, so the form must live as
    // long as the control.
    record->pictures = form.button.data();
    record->checks = form.check.data();
    record->hasCheck = form.hasCheck;
    record->item = m_control->CreateItem(m_root, "Button", &desc, nullptr);
    return record->item ? S_OK : ReportError(SRC_LOC, E_FAIL);
}

HRESULT CConfigModePgae::CreateScrollBar(ConfigControl* record, const GsUIF::ItemDesc& desc,
                                         const ConfigScrollForm& form)
{
    record->kind = CONFIG_SCROLL_BAR;
    record->scrollForm = &form;
    record->hot = -1;
    GsUIF::ScrollBarCreateInfo info = kScrollBarInfo;
    record->item = m_control->CreateItem(m_root, "ScrollBar", &desc, &info);
    if (!record->item)
        return ReportError(SRC_LOC, E_FAIL);
    // ScrollForm finds the form only because kind and item are both set by now.
    GsUIF::CScrollBarForm* const bar = ScrollForm(record);
    for (UINT part = 0; part < GsUIF::SCROLLBAR_LAYOUT_COUNT; ++part)
        bar->SetPartRect(part, &form.parts[part]);
    bar->UpdateLayout();
    HRESULT hr = SetControlScrollRange(record, 0, 255, 1, 10);
    if (SUCCEEDED(hr))
        hr = SetControlScrollPos(record, 0);
    return hr;
}

HRESULT CConfigModePgae::CreateRadio(ConfigControl* record, const GsUIF::ItemDesc& desc,
                                     const ConfigRadioForm& form)
{
    // Checked before the record is touched, and needed because the local array below has room for
    // three options.
    if (form.count > CONFIG_RADIO_OPTIONS_MAX || !form.options)
        return ReportError(SRC_LOC, E_INVALIDARG);
    record->kind = CONFIG_RADIO;
    record->radioForm = &form;
    record->hot = -1;
    GsUIF::RadioOption options[CONFIG_RADIO_OPTIONS_MAX]{};
    for (WORD i = 0; i < form.count; ++i) {
        const ConfigRadioOption& o = form.options[i];
        options[i] = GsUIF::RadioOption{0, o.x, o.y, o.width, o.height};
    }
    GsUIF::RadioCreateInfo info{kRadioOptions, form.count, options};
    record->item = m_control->CreateItem(m_root, "Radio", &desc, &info);
    return record->item ? S_OK : ReportError(SRC_LOC, E_FAIL);
}

// ---- drawing ----

HRESULT CConfigModePgae::BeginBatch() const
{
    return m_screen->BeginSprites();
}

HRESULT CConfigModePgae::FlushBatch() const
{
    const HRESULT hr = m_screen->Sprites().Flush(&g_Graphics, nullptr);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT CConfigModePgae::AddPicture(LONG x, LONG y, LONG sourceX, LONG sourceY, LONG width, LONG height) const
{
    // An empty picture counts as success and adds no sprite, so a table can leave a state blank
    // with zero sizes.
    if (width <= 0 || height <= 0)
        return S_OK;
    const RECT source{sourceX, sourceY, sourceX + width, sourceY + height};
    const HRESULT hr = m_screen->Sprites().AddSprite(m_x + x, m_y + y, &source, m_alpha);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT CConfigModePgae::DrawPicture(const ConfigControl& record, const ConfigPicture& picture, LONG x, LONG y) const
{
    // Offsets of page, item, part and picture add up. With the page at -9, the item at 100, the
    // track part at 20, a thumb offset of 30 and the thumb picture's own -2, the sprite lands at x
    // 139.
    return AddPicture(record.item->X() + x + picture.x, record.item->Y() + y + picture.y, picture.sourceX,
                      picture.sourceY, picture.width, picture.height);
}

HRESULT CConfigModePgae::DrawControls() const
{
    for (const ConfigControl& record : m_controls)
        if (const HRESULT hr = DrawControl(&record); FAILED(hr))
            return hr;
    return S_OK;
}

HRESULT CConfigModePgae::DrawControl(const ConfigControl* record) const
{
    if (!record || !record->item)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const UINT state = record->state % CONFIG_STATE_COUNT;
    switch (record->kind) {
    case CONFIG_PLAIN_BUTTON:
        return DrawPicture(*record, record->pictures[state], 0, 0);
    case CONFIG_SWITCH: {
        HRESULT hr = DrawPicture(*record, record->pictures[state], 0, 0);
        if (SUCCEEDED(hr) && record->ticked && record->hasCheck)
            hr = DrawPicture(*record, record->checks[state], 0, 0);
        return hr;
    }
    case CONFIG_SCROLL_BAR:
        return DrawScrollBar(*record);
    case CONFIG_RADIO:
        return DrawRadio(*record);
    default:
        return ReportError(SRC_LOC, E_INVALIDARG);
    }
}

HRESULT CConfigModePgae::DrawScrollBar(const ConfigControl& record) const
{
    const ConfigScrollForm& form = *record.scrollForm;
    const GsUIF::CScrollBarForm* const bar = ScrollForm(&record);
    const UINT state = record.state % CONFIG_STATE_COUNT;
    const bool disabled = state == CONFIG_DISABLED;
    // Only the hot piece shows the control's state and the others stay normal, unless the whole
    // bar is disabled. Pressed with hot at 2 gives a pressed thumb between two normal ends; hot at
    // -1 leaves all three normal.
    const auto stateOf = [&record, state, disabled](int piece) {
        return disabled ? CONFIG_DISABLED : record.hot == piece ? state : CONFIG_NORMAL;
    };
    const GsUIF::ScrollRect& left = form.parts[0];
    const GsUIF::ScrollRect& right = form.parts[1];
    const GsUIF::ScrollRect& track = form.parts[2];
    HRESULT hr = DrawPicture(record, disabled ? kDisabledTrack : kTrack, track.x, track.y);
    if (SUCCEEDED(hr))
        hr = DrawPicture(record, form.rightEnd[stateOf(kRightEnd)], right.x, right.y);
    if (SUCCEEDED(hr))
        hr = DrawPicture(record, kThumb[stateOf(kThumbPiece)], track.x + bar->ThumbOffset(), track.y);
    if (SUCCEEDED(hr))
        hr = DrawPicture(record, form.leftEnd[stateOf(kLeftEnd)], left.x, left.y);
    return hr;
}

HRESULT CConfigModePgae::DrawRadio(const ConfigControl& record) const
{
    const ConfigRadioForm& form = *record.radioForm;
    const int chosen = GsUIF::GetRadioSelection(record.item);
    const UINT state = record.state % CONFIG_STATE_COUNT;
    for (int i = 0; i < form.count; ++i) {
        const ConfigRadioOption& option = form.options[i];
        UINT row = record.hot == i ? state : CONFIG_NORMAL;
        // The second half of the eight pictures belongs to the chosen option: focused and hot
        // gives row 1, or 5 when chosen, and a chosen option that is not hot gives 4.
        if (i == chosen)
            row += CONFIG_STATE_COUNT;
        // Tested last because it replaces the whole row: in a disabled group the chosen option
        // looks like the others, row 3.
        if (state == CONFIG_DISABLED)
            row = CONFIG_DISABLED;
        if (const HRESULT hr = DrawPicture(record, option.pictures[row], option.x, option.y); FAILED(hr))
            return hr;
    }
    return S_OK;
}
