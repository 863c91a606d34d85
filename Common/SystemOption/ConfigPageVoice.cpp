// The configuration screen's second tab: a voice switch and a volume for each
// speaker the cast table lists, with the speaker's icon and name. Its changes
// stay in the edited settings until the screen applies them.
#include <algorithm>
#include <new>
#include <vector>

#include "Common/GameRes/GameRes.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/SystemOption/ConfigModeWork.h"
#include "Common/SystemOption/ConfigPageForms.h"
#include "Lib/app/Report.h"

namespace {

// Eleven rows from y 69 in steps of 38 put the last one at 69 + 10 * 38 = 449.
constexpr UINT kShownRows = 11;
constexpr UINT kFirstNamedRow = 4;
constexpr LONG kRowTop = 69;
constexpr LONG kRowStep = 38;
constexpr LONG kNameWidth = 131;
constexpr LONG kNameHeight = 28;
constexpr LONG kIconWidth = 33;
constexpr LONG kIconHeight = 34;
constexpr POINT kStrangerName{400, 871};
constexpr POINT kStrangerIcon{885, 613};
// A negative x tells Draw to leave the picture out.
constexpr POINT kNoPicture{-1, -1};

// Rows 4 to 18 first (row 3 is never listed), then the rows 0 to 2.
std::vector<UINT> ListedSpeakers()
{
    // The order of this list is the order on the page. With the flags set for rows 0, 4 and 6 it
    // is 4, 6, 0.
    std::vector<UINT> speakers;
    for (UINT row = kFirstNamedRow; row < CAST_COUNT; ++row)
        if (GetCastListFlag(row))
            speakers.push_back(row);
    for (UINT row = 0; row < 3; ++row)
        if (GetCastListFlag(row))
            speakers.push_back(row);
    return speakers;
}

// The names lie in cells 133 wide, the 131 of a name and a gap of 2, seven to a line. Row 12 gives
// x = 1 + 133 * 1 = 134 on the line at 841. Row 2 has no name picture.
POINT NamePicture(UINT row)
{
    if (row >= 4 && row <= 10)
        return {1 + 133 * static_cast<LONG>(row - 4), 811};
    if (row >= 11 && row <= 17)
        return {1 + 133 * static_cast<LONG>(row - 11), 841};
    if (row == 18)
        return {1, 871};
    if (row == 0)
        return {134, 871};
    if (row == 1)
        return {267, 871};
    return kNoPicture;
}

// The icons form one column in steps of 36. Row 18 ends up at 1 + 36 * 14 = 505, and rows 0 and 1
// follow at 541 and 577. Row 2 has no icon either.
POINT IconPicture(UINT row)
{
    if (row >= 4 && row < CAST_COUNT)
        return {885, 1 + 36 * static_cast<LONG>(row - 4)};
    if (row == 0)
        return {885, 541};
    if (row == 1)
        return {885, 577};
    return kNoPicture;
}

// The speakers are gathered once, in the constructor, so a cast flag that changes later does not
// alter the rows of an existing page. Shown row k owns two neighbouring ids, the switch at
// CONFIG_FIRST_PAGE_ID + 2k and the bar right after it; RowOf turns an id back into k, and Speaker
// turns k into the cast row under which the settings are stored.
class CConfigModePgae_Voice : public CConfigModePgae {
public:
    CConfigModePgae_Voice() : m_speakers(ListedSpeakers()) {}

    HRESULT CreateItems(GsUIF::CControl* control, GsUIF::CItem* root, CTWork_ConfigMode* screen) override;
    HRESULT Draw() override;
    HRESULT Refresh() override;
    // A page without speakers has no controls, and both ends of its id range are 0.
    WORD GetFirstItem() const override { return Shown() ? CONFIG_FIRST_PAGE_ID : 0; }
    // The 9 fits only a first id of 10: three rows then have the ids 10 to 15, and 2 * 3 + 9 is
    // 15.
    WORD GetLastItem() const override { return Shown() ? static_cast<WORD>(2 * Shown() + 9) : 0; }
    void FocusFirst() override { FocusControl(GetFirstItem()); }
    void OnDecide(WORD id) override;
    void OnScroll(WORD id, LONG value) override;

private:
    // The list does not scroll: its first rows are shown.
    UINT Shown() const { return std::min(static_cast<UINT>(m_speakers.size()), kShownRows); }
    // The row must be below Shown(); the index is not checked here.
    UINT Speaker(UINT row) const { return m_speakers[row]; }
    // The shown row of a control of the given kind (0 the switch, 1 the bar); false, with "error", else.
    bool RowOf(UINT id, UINT kind, UINT* row) const;

    std::vector<UINT> m_speakers;
};

bool CConfigModePgae_Voice::RowOf(UINT id, UINT kind, UINT* row) const
{
    // The id is checked before the subtraction, which is unsigned and would wrap for an id below
    // the first.
    if (!CheckId(id))
        return false;
    const UINT offset = id - CONFIG_FIRST_PAGE_ID;
    // Even offsets are switches and odd ones bars. Offset 5 is the bar of row 2; asked for as a
    // switch, it is refused and *row stays as it was.
    if (offset % 2 != kind) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return false;
    }
    *row = offset / 2;
    return true;
}

HRESULT CConfigModePgae_Voice::CreateItems(GsUIF::CControl* control, GsUIF::CItem* root, CTWork_ConfigMode* screen)
{
    Attach(control, root, screen);
    std::vector<ConfigControlDesc> rows;
    // The switch is pushed before the bar of the same row; the id arithmetic in RowOf and Refresh
    // depends on this alternation.
    for (UINT k = 0; k < Shown(); ++k) {
        const LONG y = kRowTop + kRowStep * static_cast<LONG>(k);
        rows.push_back({308, y, 79, 31, CONFIG_SWITCH, &g_ConfigSoundSwitch, nullptr, nullptr,
                        "キャラクター毎に音声を再生するかどうかを設定します"});
        rows.push_back({402, y, 301, 31, CONFIG_SCROLL_BAR, nullptr, &g_ConfigVolumeBar, nullptr,
                        "キャラクター毎の音声の音量を設定します。"});
    }
    HRESULT hr = CreateControls(rows.data(), static_cast<UINT>(rows.size()));
    // The ranges are set first, so that Refresh positions the bars within 0 to 255.
    for (UINT k = 0; SUCCEEDED(hr) && k < Shown(); ++k)
        hr = SetControlScrollRange(Control(CONFIG_FIRST_PAGE_ID + 2 * k + 1), 0, 255, 1, 10);
    if (SUCCEEDED(hr))
        hr = Refresh();
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// The first failure ends the loop, and the rows after it keep their old tick and position.
HRESULT CConfigModePgae_Voice::Refresh()
{
    const CSystemInf& edited = m_screen->Edited();
    for (UINT k = 0; k < Shown(); ++k) {
        const UINT speaker = Speaker(k);
        Control(CONFIG_FIRST_PAGE_ID + 2 * k)->ticked = edited.IsCharacterVoiceEnabled(speaker);
        if (const HRESULT hr = SetControlScrollPos(Control(CONFIG_FIRST_PAGE_ID + 2 * k + 1),
                                                   edited.GetCharacterVolume(speaker));
            FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

// The settings are marked as changed before the id is checked, so even a refused id counts as a
// change. The tick is read as the new state.
void CConfigModePgae_Voice::OnDecide(WORD id)
{
    m_screen->MarkChanged();
    UINT row = 0;
    if (RowOf(id, 0, &row))
        m_screen->Edited().SetCharacterVoiceEnabled(Speaker(row), Control(id)->ticked);
}

void CConfigModePgae_Voice::OnScroll(WORD id, LONG value)
{
    m_screen->MarkChanged();
    UINT row = 0;
    if (RowOf(id, 1, &row))
        m_screen->Edited().SetCharacterVolume(Speaker(row), value);
}

HRESULT CConfigModePgae_Voice::Draw()
{
    HRESULT hr = BeginBatch();
    for (UINT k = 0; SUCCEEDED(hr) && k < Shown(); ++k) {
        const UINT speaker = Speaker(k);
        // This is asked anew at every draw, so a character's own icon and name replace the
        // stranger's as soon as the character is known.
        const bool known = IsCharacterKnown(speaker);
        const POINT icon = known ? IconPicture(speaker) : kStrangerIcon;
        const POINT name = known ? NamePicture(speaker) : kStrangerName;
        const LONG y = kRowTop + kRowStep * static_cast<LONG>(k);
        // The icon starts one pixel above the row, being 34 high where the name is 28. A speaker
        // without pictures still keeps its row, with the two controls alone.
        if (icon.x >= 0)
            hr = AddPicture(104, y - 1, icon.x, icon.y, kIconWidth, kIconHeight);
        if (SUCCEEDED(hr) && name.x >= 0)
            hr = AddPicture(139, y, name.x, name.y, kNameWidth, kNameHeight);
    }
    if (SUCCEEDED(hr))
        hr = DrawControls();
    if (SUCCEEDED(hr))
        hr = FlushBatch();
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

}  // namespace

// The caller takes ownership of the page, whose rows are already fixed by the cast flags at this
// moment.
HRESULT CreateConfigPageVoice(CConfigModePgae** page)
{
    if (!page)
        return ReportError(SRC_LOC, E_INVALIDARG);
    *page = new (std::nothrow) CConfigModePgae_Voice;
    return *page ? S_OK : ReportError(SRC_LOC, E_OUTOFMEMORY);
}
