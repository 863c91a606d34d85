/*
 * Lays out and draws one skill row from a bar, five numbers, a name, a target label and feature
 * icons. Setup hands out the pictures, SetContent picks the values and source rectangles for one
 * slot, and Draw places every piece relative to the anchor x, y. Because the pieces turn and scale
 * about that one anchor, the row moves as a whole. An empty slot has a null entry and shows its
 * bar without contents.
 */
#include "Game/scrpart/TsuSkillWindow.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Game/datachara/GodBeastInfo.h"
#include "Game/scrpart/ExclScreenQuads.h"
#include "Game/tsubomiutility/TsuDrawQuad.h"

namespace {

constexpr D3DCOLOR kHighlight = 0x80FFFFFF;
// The alpha is zero so that Draw can combine this grey with the alpha of the row's own colour.
constexpr D3DCOLOR kGrey = 0x00808080;
constexpr WORD kNameSize = 18;
constexpr WORD kNameWeight = 500;
constexpr int kMaterialBit = 0;
constexpr int kForceBit = 1;
constexpr POINT kNameAt{20, 5};
// In the order of the Number enum, measured from the contents' origin.
constexpr POINT kNumberAt[CTsuSkillWindow::NUMBER_COUNT] = {{70, 23}, {139, 23}, {200, 23}, {243, 23}, {278, 23}};
constexpr POINT kTargetAt{300, 23};
// Measured from the active bar's corner, which stands 36 left of and 4 above the anchor. The
// contents of an active row therefore start 18 left of the anchor and level with it.
constexpr POINT kActiveContents{18, 4};
// Unlike the other offsets, the icon offsets count from the anchor itself.
constexpr POINT kIconsInactive{245, 4};
constexpr POINT kIconsActive{226, 5};
constexpr int kIconStep = 23;
// Left cap, middle and right cap, 48, 8 and 32 wide; the two caps together make kFrameCapsWidth,
// 80.
constexpr RECT kFrameRects[3] = {{369, 1, 417, 54}, {417, 1, 425, 54}, {425, 1, 457, 54}};
constexpr int kFrameMiddleAt = 48;
constexpr int kFrameCapsWidth = 80;
constexpr int kFrameRightCap = 32;
constexpr int kFrameHeight = 53;

// The large bars are 55 apart in the picture and the small ones 46. Row 2 spans 111 to 164 when
// active and 368 to 412 when not.
RECT BarRect(const int row, const bool isActive)
{
    return isActive ? RECT{1, 1 + 55 * row, 367, 54 + 55 * row} : RECT{1, 276 + 46 * row, 342, 320 + 46 * row};
}

RECT TargetRect(const int n)
{
    return RECT{320, 124 + 18 * n, 354, 140 + 18 * n};
}

// A colour without a row is drawn in the first one's.
int BarRow(const int attribute)
{
    const int row = SkillAttributeRow(attribute);
    return row == SKILL_NO_ROW ? 0 : row;
}

POINT Add(const POINT a, const POINT b)
{
    return POINT{a.x + b.x, a.y + b.y};
}

}  // namespace

CTsuSkillWindow::CTsuSkillWindow()
{
    InitFields();
}

CTsuSkillWindow::~CTsuSkillWindow()
{
    Release();
}

// Serves both the constructor and Release. It does not touch godBeastAttribute or the textures
// already given to the quads.
void CTsuSkillWindow::InitFields()
{
    entry = nullptr;
    state = SKILL_WINDOW_NORMAL;
    backgroundPicture = nullptr;
    x = y = 0;
    rotation = 0;
    scaleX = scaleY = 1.0f;
    colour = 0xFFFFFFFF;
    active = false;
    iconCount = 0;
}

void CTsuSkillWindow::Setup(CTsuNumTexResouce* const digitSet, CTexture* const barPicture,
                            CTexture* const labelPicture, CTexture* const iconPicture)
{
    backgroundPicture = barPicture;
    background.SetTexture(barPicture);
    for (CTsuNumberRender& number : numbers)
        number.resource = digitSet;
    target.SetTexture(labelPicture);
    for (CTsuTLSquareRender& icon : icons)
        icon.SetTexture(iconPicture);
    for (int n = 0; n < 2; ++n) {
        frame[n].SetTexture(barPicture);
        // Takes rectangles 0 and 2, the caps; DrawHighlight draws the middle one directly.
        frame[n].SetSrcRect(kFrameRects[2 * n]);
    }
}

HRESULT CTsuSkillWindow::SetContent(const GodBeastSkillSlot* const shown, const int attribute, const bool isActive)
{
    // A slot without a skill counts as empty. The pointer is kept, not the data, so the slot and
    // its skill must stay alive while the row shows them.
    entry = shown && shown->skill ? shown : nullptr;
    godBeastAttribute = attribute;
    iconCount = 0;
    // Must follow entry and godBeastAttribute, since SetActive chooses the bar from them.
    SetActive(isActive);
    if (!entry) {
        for (CTsuNumberRender& number : numbers)
            number.SetNumber(0);
        name.Release();
        return S_OK;
    }
    const CSkillInfo& skill = *entry->skill;
    numbers[MATERIAL].style = SkillPowerStyle(skill, kMaterialBit);
    numbers[FORCE].style = SkillPowerStyle(skill, kForceBit);
    // Also in enum order. The remaining uses come from the slot, everything else from the skill.
    const int values[NUMBER_COUNT] = {skill.materialPower, skill.forcePower, skill.cost, entry->uses, skill.maxUses};
    for (int n = 0; n < NUMBER_COUNT; ++n)
        numbers[n].SetNumber(values[n]);
    target.SetSrcRect(TargetRect(SkillTargetRow(skill.opponent.target)));
    int shownIcons[SKILL_FEATURE_SLOTS] = {};
    iconCount = SkillFeatureIcons(skill, shownIcons);
    // Icon numbers start at 1 and the rectangle table at 0.
    for (int n = 0; n < iconCount; ++n)
        icons[n].SetSrcRect(kSkillFeatureIconRects[shownIcons[n] - 1]);
    // One more than the name field, leaving room for a terminator when the name fills it.
    char text[sizeof skill.name + 1];
    CopySkillName(text, skill);
    return name.SetText(text, kNameSize, kNameWeight);
}

// Can be called alone to switch the bar size without setting the content again. An empty slot
// keeps the small bar in either case.
void CTsuSkillWindow::SetActive(const bool isActive)
{
    active = isActive;
    if (entry)
        background.SetSrcRect(BarRect(BarRow(entry->skill->colour), active));
    else
        background.SetSrcRect(BarRect(BarRow(godBeastAttribute), false));
}

int CTsuSkillWindow::BarWidth() const
{
    return static_cast<int>(background.SrcRect().right - background.SrcRect().left);
}

POINT CTsuSkillWindow::TopLeft() const
{
    return active ? POINT{x - SKILL_WINDOW_ACTIVE_SHIFT.x, y - SKILL_WINDOW_ACTIVE_SHIFT.y} : POINT{x, y};
}

POINT CTsuSkillWindow::ContentShift() const
{
    return active ? kActiveContents : POINT{0, 0};
}

// The pivot is the anchor as seen from the quad's corner. A piece standing 20 right of the anchor
// gets pivotX -20, so with the pivot as origin it is put at the anchor and turns about it.
void CTsuSkillWindow::Place(CTsuTLSquareRender& quad, const POINT at) const
{
    quad.param.x = x;
    quad.param.y = y;
    quad.param.pivotX = x - at.x;
    quad.param.pivotY = y - at.y;
    quad.param.pivotIsOrigin = 1;
    quad.SetRotation(rotation);
    quad.param.scaleX = scaleX;
    quad.param.scaleY = scaleY;
}

void CTsuSkillWindow::DrawQuad(CTsuTLSquareRender& quad, const POINT at, const D3DCOLOR tint)
{
    Place(quad, at);
    quad.param.colour = tint;
    quad.ApplyColor();
    quad.RenderTransformed();
}

int CTsuSkillWindow::IsUnderCursor()
{
    // The bar is placed first so that the hit test uses the present position even when nothing has
    // been drawn since a move.
    Place(background, TopLeft());
    return background.HitTestCursor();
}

void CTsuSkillWindow::DrawContents(const D3DCOLOR tint)
{
    const POINT at = Add(TopLeft(), ContentShift());
    for (int n = 0; n < NUMBER_COUNT; ++n) {
        ExclPlaceRender(numbers[n], POINT{x, y}, Add(at, kNumberAt[n]), rotation, scaleX, scaleY, tint);
        numbers[n].Layout();
    }
    ExclPlaceRender(name, POINT{x, y}, Add(at, kNameAt), rotation, scaleX, scaleY, tint);
    name.Draw();
    DrawQuad(target, Add(at, kTargetAt), tint);
    const POINT iconsAt = active ? kIconsActive : kIconsInactive;
    // Icons follow each other 23 apart: the third one of an inactive row stands at x + 291.
    for (int n = 0; n < iconCount; ++n)
        DrawQuad(icons[n], POINT{x + iconsAt.x + kIconStep * n, y + iconsAt.y}, tint);
}

void CTsuSkillWindow::DrawHighlight()
{
    const POINT topLeft = TopLeft();
    const int width = BarWidth();
    // The small bar is covered by a plain fill, the large one by a frame in three pieces.
    if (!active) {
        const float height = background.SrcRect().bottom - background.SrcRect().top;
        TsuDrawTLFill(static_cast<float>(topLeft.x), static_cast<float>(topLeft.y), static_cast<float>(width), height,
                      kHighlight, TsuQuadTransform{}, TsuDefaultDrawState, nullptr);
        return;
    }
    DrawQuad(frame[0], topLeft, kHighlight);
    // The middle piece is stretched by its size, not by a scale, so it meets both caps.
    if (backgroundPicture)
        TsuDrawTLQuadColor(g_Graphics.GetDevice(), nullptr, static_cast<float>(topLeft.x + kFrameMiddleAt),
                           static_cast<float>(topLeft.y), static_cast<float>(width - kFrameCapsWidth),
                           static_cast<float>(kFrameHeight), backgroundPicture->GetTexture(), &kFrameRects[1],
                           nullptr, TsuQuadTransform{}, kHighlight, TsuDefaultDrawState, nullptr);
    // On the 366 wide bar the middle starts at 48 and is 286 wide, so it ends at 334, where this
    // cap begins.
    DrawQuad(frame[1], POINT{topLeft.x + width - kFrameRightCap, topLeft.y}, kHighlight);
}

// Draws from back to front: the bar, its contents, then the translucent highlight. A disabled row
// with colour 0x80FFFFFF is drawn with 0x80808080.
void CTsuSkillWindow::Draw()
{
    // Greyed for this draw only, the alpha kept.
    const D3DCOLOR tint = state == SKILL_WINDOW_DISABLED ? (colour & 0xFF000000) | kGrey : colour;
    Place(background, TopLeft());
    background.param.colour = tint;
    background.ApplyColor();
    background.RenderTransformed();
    if (entry)
        DrawContents(tint);
    if (state == SKILL_WINDOW_HOVERED)
        DrawHighlight();
}

// The pictures and the digit set are not released here. Setup has to run again before reuse, as
// backgroundPicture is now null and the highlight's middle piece would be left out.
void CTsuSkillWindow::Release()
{
    name.Release();
    InitFields();
}
