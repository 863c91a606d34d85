/*
 * Keeps a block of text with ruby and links, breaks it into lines and draws it from glyph images
 * placed in texture pages. Storing text, ruby, indents, colours or links raises request bits in
 * m_flags instead of doing the work at once. Update then serves those bits in order: Layout,
 * UpdateColors and UpdatePlacement, which on its way also refreshes links and bounds. Character
 * positions are relative to the field; m_x and m_y are added when images are queued. Text lines
 * and laid-out lines index into m_chars, while ruby points at its base characters, so these lists
 * depend on one another. The mark of a character is scratch space that ruby placement and line
 * drawing both use.
 */
#include "Common/TextControl/TextField.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "Common/DirectGraphics/LayerBlendRect.h"
#include "Common/TextControl/Eudc.h"
#include "Common/TextControl/FontDC.h"
#include "Common/TextControl/FontTable.h"
#include "Common/TextControl/TextFieldChar.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/UserInterface/UIFItemProc.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Platform/Window/MessageBox.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

namespace {

// A line feed is a character of its own in m_chars but is left out of the line counts, so code
// that counts characters along m_chars has to skip it.
constexpr int kLineFeed = 10;

// Stands in when no colour callback is set, giving the same answer for any number, so the callback
// pointer needs no null test.
DWORD NoColour(DWORD, void*)
{
    return TEXT_NO_COLOUR;
}

// The next character of CP932 text; false at the end (a lead byte before the terminator ends it too).
bool NextCode(LPCSTR& text, int* code)
{
    // Plain char may be signed, so without the cast a byte from 0x80 up would turn into a negative
    // code.
    const BYTE first = static_cast<BYTE>(*text);
    if (first == 0)
        return false;
    if (IsDBCSLeadByte(first)) {
        // Both bytes make one code, lead byte high: 0x82 followed by 0xA0 gives 0x82A0, and the
        // text moves on by two bytes.
        const BYTE trail = static_cast<BYTE>(text[1]);
        if (trail == 0)
            return false;
        *code = (first << 8) | trail;
        text += 2;
        return true;
    }
    *code = first;
    ++text;
    return true;
}

// Copies a value and answers whether it differed, which lets ChangeCharAttr rebuild images only
// for a real change.
template <class Field>
bool CopyChanged(Field& field, const Field& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

}  // namespace

CPrivateFont::~CPrivateFont()
{
    Reset(nullptr);
}

// The object owns its font: the old handle is deleted before the new one is taken over. A caller
// must therefore not pass in the handle already held, nor use the old one afterwards.
void CPrivateFont::Reset(HFONT font)
{
    if (m_font)
        DeleteObject(m_font);
    m_font = font;
}

CTextField::CTextField() : m_colorCallback(NoColour) {}

CTextField::~CTextField()
{
    Release();
}

// Can be called again on a field in use, because it releases the earlier state first. Without a
// control the field gets no hit item and can show text but no link buttons.
HRESULT CTextField::Init(CGraphics* graphics, GsUIF::CControl* control, GsUIF::CItem* parent, WORD itemId)
{
    if (!graphics)
        return ReportError(SRC_LOC, E_INVALIDARG);
    Release();
    // Stored before the hit item is created, since Release needs m_control to destroy that item if
    // a later step here fails.
    m_control = control;
    m_parentItem = parent;
    m_itemId = itemId;
    if (control) {
        const GsUIF::ItemDesc desc{itemId,
                                   0,
                                   m_x,
                                   m_y,
                                   m_width,
                                   m_height,
                                   {GsUIF::NAV_PREV_SIBLING, GsUIF::NAV_NEXT_SIBLING, GsUIF::NAV_PREV_SIBLING,
                                    GsUIF::NAV_NEXT_SIBLING},
                                   reinterpret_cast<UINT_PTR>(this),
                                   reinterpret_cast<UINT_PTR>(this)};
        m_hitItem = control->CreateItem(parent, GsUIF::FormNames[GsUIF::FORM_ITEM], &desc, nullptr);
        if (!m_hitItem)
            return ReportError(SRC_LOC, E_FAIL);
        // Link buttons become children of this item, and their notifications reach LinkEventProc,
        // which finds the field again through the user data.
        m_hitItem->SetEventProc(LinkEventProc);
        m_hitItem->SetUserData(this);
        m_hitItem->SetGroup(0);
    }
    const HRESULT hr = m_render.Init(TEXT_FIELD_CHARACTERS, TEXT_FIELD_BATCHES);
    if (FAILED(hr))
        return hr;
    m_graphics = graphics;
    return S_OK;
}

// The field leaves its page buffer first, then drops its text and link buttons, and the hit item
// that is their parent goes last.
void CTextField::Release()
{
    if (m_pages)
        m_pages->RemoveTextField(this);
    Clear();
    m_render.Free();
    if (m_control && m_hitItem)
        m_control->DestroyItem(m_hitItem);
    m_hitItem = nullptr;
    m_control = nullptr;
    m_parentItem = nullptr;
}

// Drops the content together with its indents, colour definitions and links, because these address
// the text by line and column. Position, size, spacing, layout mode and colour callback stay.
void CTextField::Clear()
{
    m_chars.clear();
    m_rubyChars.clear();
    m_textLines.clear();
    m_rubyGroups.clear();
    m_links.clear();
    m_linkItems.clear();
    if (m_hitItem)
        m_hitItem->DestroyChildren();
    m_indents.clear();
    m_colourDefinitions.clear();
    m_flags |= TEXT_REQUEST_LAYOUT | TEXT_REQUEST_LINKS;
    MarkPagesDirty();
}

// Does nothing while the field has no page buffer; the request bits in m_flags still record what
// has to be done.
void CTextField::MarkPagesDirty()
{
    if (m_pages)
        m_pages->MarkDirty();
}

// When reading the metrics fails, the font is still left in `font`. ChangeCharAttr uses this to
// tell a missing font from missing metrics.
HRESULT CTextField::CreateFont(DWORD faceId, WORD height, WORD weight, CPrivateFont* font, TEXTMETRICA* metrics) const
{
    font->Reset(CreateFaceFont(faceId, height, (m_layoutMode & TEXT_LAYOUT_VERTICAL) != 0, weight));
    if (!font->Get())
        return ReportError(SRC_LOC, E_FAIL);
    const CFontDC dc(font->Get());
    if (!GetTextMetricsA(dc.Get(), metrics))
        return ReportErrorHResult(SRC_LOC, HResultFromLastError());
    return S_OK;
}

// Adds characters behind the existing text and goes on with the last text line. "AB\nC" in an
// empty field gives four characters and two lines: first 0 with count 2, and first 3 with count 1.
// After a failure the characters already added stay, and a layout is still requested.
HRESULT CTextField::AppendText(const STextAppendInfo* info)
{
    if (!info || !info->text)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CPrivateFont font;
    TEXTMETRICA metrics{};
    HRESULT hr = CreateFont(info->faceId, info->height, info->weight, &font, &metrics);
    if (FAILED(hr))
        return hr;
    const BYTE vertical = (m_layoutMode & TEXT_LAYOUT_VERTICAL) != 0;
    // Tells whether `current` already has its entry at the end of m_textLines; store then
    // overwrites that entry instead of adding a second one.
    bool entered = !m_textLines.empty();
    STextLine current = entered ? m_textLines.back() : STextLine{m_chars.size(), 0};
    const auto store = [this, &entered, &current] {
        if (entered)
            m_textLines.back() = current;
        else
            m_textLines.push_back(current);
        entered = true;
    };
    LPCSTR text = info->text;
    int code = 0;
    while (NextCode(text, &code)) {
        std::unique_ptr<CChar> created(new (std::nothrow) CChar(this));
        if (!created) {
            hr = ReportError(SRC_LOC, E_OUTOFMEMORY);
            break;
        }
        CChar& character = *created;
        m_chars.push_back(std::move(created));
        // The line starts at its first character. An empty line starts at its own line feed, so
        // its index still names an existing character.
        if (current.count == 0)
            current.first = m_chars.size() - 1;
        character.runFlags = info->runFlags;
        character.faceId = info->faceId;
        character.height = static_cast<SHORT>(info->height);
        character.weight = static_cast<SHORT>(info->weight);
        character.baseColour = info->attribute.colour;
        if (code == kLineFeed) {
            // A line feed has no image, yet its box gives an empty line its height. A negative
            // m_lineFeedHeight means that the height of the text record is used.
            const SHORT box = static_cast<SHORT>(m_lineFeedHeight >= 0 ? m_lineFeedHeight : info->height);
            character.SetCode(kLineFeed);
            character.SetBoxWidth(box);
            character.SetBoxHeight(box);
            store();
            // The line after a line feed exists at once, even if no text follows, so a later
            // AppendText goes on there.
            m_textLines.push_back(STextLine{m_chars.size(), 0});
            current = m_textLines.back();
            continue;
        }
        UINT drawn = static_cast<UINT>(code);
        DWORD face = info->faceId;
        // Holds the font for this one character and frees it at the end of the turn, so the image
        // has to be built within the same turn.
        CPrivateFont external;
        HFONT used = font.Get();
        if (IsEudcCode(drawn) && MapEudcChar(&drawn, &face)) {
            character.faceId = face;
            external.Reset(CreateFaceFont(face, info->height, vertical, info->weight));
            if (external.Get()) {
                used = external.Get();
            } else {
                // Without its private font the character shows the record font's missing-glyph box.
                ReportError(SRC_LOC);
                drawn = static_cast<UINT>(code);
            }
        }
        // Counted before the image is built, because the character is already in m_chars. The
        // count then still fits the list when Create fails.
        ++current.count;
        if (!character.Create(static_cast<int>(drawn), used, &metrics, info->attribute)) {
            hr = ReportError(SRC_LOC, E_FAIL);
            break;
        }
    }
    // Without this the last line would be lost when the text does not end in a line feed.
    if (current.count != 0)
        store();
    m_flags |= TEXT_REQUEST_LAYOUT;
    MarkPagesDirty();
    return hr;
}

// The old text is dropped before `info` is checked, so a refused call leaves an empty field.
HRESULT CTextField::SetText(const STextAppendInfo* info)
{
    Clear();
    return AppendText(info);
}

// Ruby characters of every group lie one after another in m_rubyChars, and a group records where
// its own begin and how many there are. The base characters are looked up later by PlaceRuby, so
// the ruby may be added before its base text.
HRESULT CTextField::AddRuby(const STextRubyRequest* request)
{
    if (!request || !request->text)
        return ReportError(SRC_LOC, E_INVALIDARG);
    SRubyGroup group{*request, nullptr, m_rubyChars.size(), 0, 0, 0};
    // The text belongs to the caller and is used only during this call; the codes live on in the
    // ruby characters.
    group.request.text = nullptr;
    m_rubyGroups.push_back(group);
    const size_t index = m_rubyGroups.size() - 1;
    CPrivateFont font;
    TEXTMETRICA metrics{};
    const HRESULT hr = CreateFont(request->faceId, request->height, request->weight, &font, &metrics);
    if (FAILED(hr))
        return hr;
    LPCSTR text = request->text;
    int code = 0;
    while (NextCode(text, &code)) {
        std::unique_ptr<CRubyChar> created(new (std::nothrow) CRubyChar);
        if (!created)
            return ReportError(SRC_LOC, E_OUTOFMEMORY);
        created->Create(code, font.Get(), &metrics, request->attribute);
        // An index rather than a pointer, since m_rubyGroups may move its elements when another
        // group is added.
        created->group = index;
        m_rubyChars.push_back(std::move(created));
        ++m_rubyGroups[index].rubyCount;
    }
    SRubyGroup& stored = m_rubyGroups[index];
    for (UINT n = 0; n < stored.rubyCount; ++n) {
        const CRubyChar& ruby = *m_rubyChars[stored.firstRuby + n];
        // Spacing counts between characters but not after the last one. Three characters with a
        // step of 8 and a box width of 7 measure 8 + 8 + 7 = 23.
        const bool last = n + 1 == stored.rubyCount;
        stored.width += last ? ruby.GetBoxWidth() : ruby.GetCellIncX();
        stored.height += last ? ruby.GetBoxHeight() : ruby.GetCellIncY();
    }
    m_flags |= TEXT_REQUEST_LAYOUT;
    MarkPagesDirty();
    return S_OK;
}

// The column counts the leading characters whose total width becomes the start of the wrapped
// lines. A second indent for the same text line replaces the first, and BreakLines ignores indents
// in vertical writing.
HRESULT CTextField::SetIndent(const STextIndent* indent)
{
    if (!indent)
        return ReportError(SRC_LOC, E_INVALIDARG);
    try {
        m_indents.insert_or_assign(indent->textLine, indent->column);
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_FAIL);
    }
    m_flags |= TEXT_REQUEST_LAYOUT;
    return S_OK;
}

// The colour number holds from this position on until the next definition, as
// ApplyColorDefinitions walks the text. The same position given twice keeps the later number.
HRESULT CTextField::SetCharDefColor(const STextCharDefColor* colour)
{
    if (!colour)
        return ReportError(SRC_LOC, E_INVALIDARG);
    try {
        m_colourDefinitions.insert_or_assign(std::make_pair(colour->textLine, colour->column), colour->number);
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_FAIL);
    }
    m_flags |= TEXT_REQUEST_COLOURS;
    return S_OK;
}

// A column at or past the end of the line gives the character behind its last one, which is the
// line feed if there is one. At the very end of the text the answer is null.
CTextField::CChar* CTextField::FindCharPos(UINT textLine, UINT column) const
{
    if (textLine >= m_textLines.size())
        return nullptr;
    const STextLine& line = m_textLines[textLine];
    const size_t index = line.first + std::min(column, line.count);
    return index < m_chars.size() ? m_chars[index].get() : nullptr;
}

// Works on copies of a character's values, sorts the changes into those that need a new font image
// and those that do not, and takes the cheaper way for the latter. A start position outside the
// text counts as success with nothing changed.
HRESULT CTextField::ChangeCharAttr(const STextAttrChange* change)
{
    if (!change)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const CChar* const start = FindCharPos(change->textLine, change->column);
    if (!start)
        return S_OK;
    const auto first = std::find_if(m_chars.begin(), m_chars.end(),
                                    [start](const std::unique_ptr<CChar>& c) { return c.get() == start; });
    // Line feeds do not use up the count: a count of 3 from the start of "AB\nC" changes A, B and
    // C.
    DWORD remaining = change->count;
    bool replace = false;
    CPrivateFont cached;
    DWORD cachedFace = 0;
    SHORT cachedHeight = 0;
    SHORT cachedWeight = 0;
    TEXTMETRICA metrics{};
    const STextCharAttr& to = change->attribute;
    const DWORD mask = change->mask;
    for (auto it = first; it != m_chars.end() && remaining != 0; ++it) {
        CChar& character = **it;
        if (character.GetCode() == kLineFeed)
            continue;
        STextCharAttr attribute{};
        character.GetAttribute(&attribute);
        DWORD face = character.faceId;
        SHORT height = character.height;
        SHORT weight = character.weight;
        bool font = false;
        bool image = false;
        if (mask & TEXT_CHANGE_FACE)
            font |= CopyChanged(face, change->faceId);
        if (mask & TEXT_CHANGE_HEIGHT)
            font |= CopyChanged(height, static_cast<SHORT>(change->height));
        if (mask & TEXT_CHANGE_WEIGHT)
            font |= CopyChanged(weight, static_cast<SHORT>(change->weight));
        if (mask & TEXT_CHANGE_QUALITY)
            font |= CopyChanged(attribute.quality, to.quality);
        if (mask & TEXT_CHANGE_COLOUR)
            image |= CopyChanged(attribute.colour, to.colour);
        if (mask & TEXT_CHANGE_SHADOW_COLOUR)
            image |= CopyChanged(attribute.shadowColour, to.shadowColour);
        if (mask & TEXT_CHANGE_OUTLINE_COLOUR)
            image |= CopyChanged(attribute.outlineColour, to.outlineColour);
        if (mask & TEXT_CHANGE_DECORATION)
            image |= CopyChanged(attribute.decoration, to.decoration);
        if (mask & TEXT_CHANGE_SHADOW_OFFSET) {
            image |= CopyChanged(attribute.shadowX, to.shadowX);
            image |= CopyChanged(attribute.shadowY, to.shadowY);
        }
        if (mask & TEXT_CHANGE_OUTLINE_SIZE) {
            image |= CopyChanged(attribute.outlineX, to.outlineX);
            image |= CopyChanged(attribute.outlineY, to.outlineY);
        }
        if (mask & TEXT_CHANGE_SHADOW_ALPHA)
            image |= CopyChanged(attribute.shadowAlpha, to.shadowAlpha);
        if (mask & TEXT_CHANGE_OUTLINE_ALPHA)
            image |= CopyChanged(attribute.outlineAlpha, to.outlineAlpha);
        // Face, height, weight and quality alter the glyph shape, so the image is made anew. That
        // path takes the whole attribute and so covers the other changes too.
        if (font) {
            replace = true;
            if (mask & TEXT_CHANGE_HEIGHT)
                attribute.fixedCellHeight = to.fixedCellHeight;
            // A new colour is the base colour from now on, also on this path.
            character.baseColour = attribute.colour;
            // Neighbouring characters mostly share a font, so the last one made is kept until
            // face, height or weight differs.
            if (!cached.Get() || cachedFace != face || cachedHeight != height || cachedWeight != weight) {
                const HRESULT hr = CreateFont(face, static_cast<WORD>(height), static_cast<WORD>(weight), &cached, &metrics);
                cachedFace = face;
                cachedHeight = height;
                cachedWeight = weight;
                // A font without metrics ends the call. Without any font the error is reported
                // below, the character keeps its old image and the loop goes on.
                if (FAILED(hr) && cached.Get())
                    return hr;
            }
            if (!cached.Get())
                ReportError(SRC_LOC);
            else if (!character.Rebuild(cached.Get(), &metrics, attribute))
                return ReportError(SRC_LOC, E_FAIL);
        } else if (image) {
            bool rebuilt = false;
            if (!character.ApplyAttribute(&attribute, &rebuilt))
                return ReportError(SRC_LOC, E_FAIL);
            // Changes that leave the decoration planes alone do not mark the pages as changed.
            replace |= rebuilt;
        }
        character.faceId = face;
        character.height = height;
        character.weight = weight;
        --remaining;
    }
    // Requested for colour changes as well: Layout in turn requests placement, where the image
    // sets are described anew.
    m_flags |= TEXT_REQUEST_LAYOUT;
    if (replace)
        MarkPagesDirty();
    return S_OK;
}

// CreateFont reads the vertical bit, so the mode should be set before text is added. The call
// itself requests no layout; the new mode reaches the lines with the next one.
HRESULT CTextField::SetLayoutMode(DWORD mode)
{
    m_layoutMode = mode;
    return S_OK;
}

HRESULT CTextField::SetLineSpace(LONG pixels)
{
    m_lineSpace = pixels;
    return S_OK;
}

HRESULT CTextField::SetCharSpace(LONG pixels)
{
    m_charSpace = pixels;
    return S_OK;
}

// Width and height are the limits for line breaking and alignment, hence the new layout and the
// refusal of sizes that are not positive.
HRESULT CTextField::SetSize(LONG width, LONG height)
{
    if (width <= 0 || height <= 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_width = width;
    m_height = height;
    if (m_hitItem)
        m_hitItem->SetSize(width, height);
    m_flags |= TEXT_REQUEST_LAYOUT;
    return S_OK;
}

// Moving the field needs no layout, because its characters are placed relative to it.
HRESULT CTextField::SetPosition(LONG x, LONG y)
{
    m_x = x;
    m_y = y;
    if (m_hitItem && !m_hitItem->SetPosition(x, y))
        return ReportError(SRC_LOC, E_FAIL);
    return S_OK;
}

// Null brings back NoColour rather than leaving an empty callback.
void CTextField::SetColorCallback(TextColorCallback callback, void* userData)
{
    m_colorCallback = callback ? callback : NoColour;
    m_colorUserData = userData;
}

void CTextField::ShowHitItem(bool show)
{
    if (m_hitItem)
        m_hitItem->Show(show);
}

void CTextField::DetachCharTextureBuffer()
{
    if (m_pages)
        m_pages->RemoveTextField(this);
}

// Needs a page buffer. Success of any kind becomes S_OK, so a caller cannot tell from it whether
// something was redone.
HRESULT CTextField::UpdateGlyphs(bool all)
{
    if (!m_pages)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    if (all) {
        m_flags |= TEXT_REQUEST_ALL;
        m_pages->MarkDirty();
    }
    const HRESULT hr = m_pages->Update();
    return FAILED(hr) ? hr : S_OK;
}

// Brings the layout up to date first. The rectangle is relative to the field unless `screen` adds
// the field's position.
HRESULT CTextField::GetTextRect(RECT* rect, bool screen)
{
    if (!rect)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const HRESULT hr = UpdateGlyphs(false);
    if (FAILED(hr))
        return hr;
    *rect = m_bounds;
    if (screen)
        OffsetRect(rect, m_x, m_y);
    return S_OK;
}

// Counts a laid-out line, not a text line, without its line feed. The answer comes from the last
// layout; no new one is run here.
int CTextField::GetLineCharCount(UINT line) const
{
    if (line >= m_lines.size())
        return ReportError(SRC_LOC, -1);
    return static_cast<int>(m_lines[line].count);
}

namespace {

// Line and cross settings are carried separately, so a character that enables one of them leaves
// the other as it was.
DWORD CarryRunFlags(DWORD line, DWORD own)
{
    if ((own & TEXT_RUN_LINE_ENABLE) != 0)
        line = (line & ~TEXT_RUN_LINE_MASK) | (own & TEXT_RUN_LINE_MASK);
    if ((own & TEXT_RUN_CROSS_ENABLE) != 0)
        line = (line & ~TEXT_RUN_CROSS_MASK) | (own & TEXT_RUN_CROSS_MASK);
    return line;
}

// The position across the line of a character of box size `box` in a line `size`
// wide, by its own flags: the run-flag bits 0x2C (vertical writing: 0x13).
LONG CrossPosition(DWORD own, bool vertical, LONG size, LONG box)
{
    const DWORD enable = vertical ? TEXT_RUN_LINE_ENABLE : TEXT_RUN_CROSS_ENABLE;
    const DWORD value = own & (vertical ? TEXT_RUN_LINE_MASK : TEXT_RUN_CROSS_MASK);
    // A character without the enable bit sits at the start of the line's thickness; nothing is
    // inherited from earlier characters here.
    if ((own & enable) == 0)
        return 0;
    if (value == (vertical ? 0x11u : 0x24u) || value == (vertical ? 0x13u : 0x2Cu))
        return (size - box) >> 1;
    return value == (vertical ? 0x12u : 0x28u) ? size - box : 0;
}

}  // namespace

UINT CTextField::IndentOf(size_t textLine) const
{
    const auto found = m_indents.find(static_cast<WORD>(textLine));
    return found == m_indents.end() ? 0 : found->second;
}

// Fills lines from m_chars until the next character would pass the limit or a line feed comes. It
// also stores each character's advance and resets its position, which AlignLines and PlaceBlock
// build on. `total` is the sum of the line thicknesses without the line space.
void CTextField::BreakLines(std::vector<SLineRecord>* records, LONG* total)
{
    const bool vertical = (m_layoutMode & TEXT_LAYOUT_VERTICAL) != 0;
    const bool widen = (m_layoutMode & TEXT_LAYOUT_WIDEN) != 0;
    const LONG limit = vertical ? m_height : m_width;
    // Lives outside the line loop: a line without settings of its own keeps those of the line
    // before.
    DWORD runFlags = m_defaultRunFlags;
    size_t textLine = 0;
    UINT indentColumn = vertical ? 0 : IndentOf(0);
    LONG indentX = 0;
    UINT column = 0;
    size_t i = 0;
    *total = 0;
    for (;;) {
        // The first line of a text line starts at 0; the lines wrapped from it start at the
        // indent.
        SLineRecord line{i, i, 0, 0, 0, 0, textLine, column == 0 ? 0 : indentX};
        LONG run = line.startX;
        LONG across = 0;
        bool feed = false;
        for (; i < m_chars.size(); ++i) {
            CChar& character = *m_chars[i];
            character.x = character.y = 0;
            if (character.GetCode() == kLineFeed) {
                across = std::max<LONG>(across, vertical ? character.GetBoxWidth() : character.GetBoxHeight());
                feed = true;
                break;
            }
            LONG along = vertical ? character.GetBoxHeight() : character.GetBoxWidth();
            LONG side = vertical ? character.GetBoxWidth() : character.GetBoxHeight();
            // The outline sticks out of the glyph box. Horizontal writing adds its x size once
            // along the line and its y size twice across; vertical writing swaps the two
            // directions but keeps once for x and twice for y.
            if (widen) {
                const LONG ox = std::abs(character.Attribute().outlineX);
                const LONG oy = std::abs(character.Attribute().outlineY);
                along += vertical ? 2 * oy : ox;
                side += vertical ? ox : 2 * oy;
            }
            // With a limit of 100 and characters 30 wide without spacing, three fit and the
            // fourth, ending at 120, opens the next line. The count test lets a character wider
            // than the limit stand alone; without it the loop would make no progress.
            if (run + along + m_charSpace > limit && line.count > 0)
                break;
            run += along + m_charSpace;
            across = std::max(across, side);
            character.advanceH = static_cast<SHORT>(vertical ? 0 : along);
            character.advanceV = static_cast<SHORT>(vertical ? along : 0);
            // Follows the end of the last indent character. With an indent of 2 and characters 16
            // wide it stops at 32, where wrapped lines then begin.
            if (!vertical && column < indentColumn)
                indentX = run;
            runFlags = CarryRunFlags(runFlags, character.runFlags);
            ++line.count;
            ++column;
        }
        // Reached once the characters are used up. A line feed at the end of the text thus opens
        // no further laid-out line.
        if (line.count == 0 && !feed)
            break;
        line.end = i;
        line.extent = vertical ? across : run;
        line.height = vertical ? run : across;
        // These are the settings after the line's last character, so the last one that enables a
        // setting decides for the whole line.
        line.runFlags = runFlags;
        records->push_back(line);
        *total += vertical ? line.extent : line.height;
        // Passing the line feed begins a new text line, so column and indent start over. After a
        // wrap they stay, and the next line begins with the character that did not fit.
        if (feed) {
            ++i;
            ++textLine;
            column = 0;
            indentX = 0;
            indentColumn = vertical ? 0 : IndentOf(textLine);
        }
    }
}

// Sets positions along and across the line, still without the offset of the line itself, which
// PlaceBlock adds.
void CTextField::AlignLines(const std::vector<SLineRecord>& records)
{
    const bool vertical = (m_layoutMode & TEXT_LAYOUT_VERTICAL) != 0;
    const LONG limit = vertical ? m_height : m_width;
    for (const SLineRecord& line : records) {
        const DWORD flags = line.runFlags;
        const LONG length = vertical ? line.height : line.extent;
        const LONG across = vertical ? line.extent : line.height;
        // Negative when a single character is wider than the field; centre and end alignment then
        // move it out over the start.
        const LONG spare = limit - length;
        const bool aligned = (flags & TEXT_RUN_LINE_ENABLE) != 0;
        const bool distribute = (flags & TEXT_RUN_LINE_MASK) == TEXT_RUN_DISTRIBUTE;
        LONG pos = 0;
        switch (flags & TEXT_RUN_LINE_MASK) {
        case TEXT_RUN_START:
            pos = line.startX;
            break;
        case TEXT_RUN_CENTRE:
            pos = spare >> 1;
            break;
        case TEXT_RUN_END:
            pos = spare;
            break;
        default:
            break;
        }
        // The gap is kept in 1/1024 pixel so that rounding does not add up. A spare of 10 over
        // five characters gives a step of 2560, or 2.5 pixels, and the added shifts come out as 0,
        // 2, 5, 7 and 10.
        const int64_t step = distribute && line.count > 1 ? (static_cast<int64_t>(spare) * 1024) / (line.count - 1) : 0;
        int64_t fixed = static_cast<int64_t>(line.startX) * 1024;
        for (size_t n = line.first; n < line.end; ++n) {
            CChar& character = *m_chars[n];
            const LONG advance = (vertical ? character.advanceV : character.advanceH) + m_charSpace;
            LONG along = 0;
            if (aligned)
                along = !distribute ? pos : line.count == 1 ? line.startX : static_cast<LONG>(fixed >> 10);
            const LONG cross = CrossPosition(character.runFlags, vertical, across,
                                             vertical ? character.GetBoxWidth() : character.GetBoxHeight());
            character.x = static_cast<SHORT>(vertical ? cross : along);
            character.y = static_cast<SHORT>(vertical ? along : cross);
            // Both counters advance for each character, though only one of them is used, depending
            // on whether the line is distributed.
            pos += advance;
            fixed += static_cast<int64_t>(advance) * 1024 + step;
        }
    }
}

// Lines go down (columns leftward, to smaller x) from the block's offset; a
// distributed block of several lines spreads them with equal gaps from the start to the end.
void CTextField::PlaceBlock(const std::vector<SLineRecord>& records, LONG total)
{
    const bool vertical = (m_layoutMode & TEXT_LAYOUT_VERTICAL) != 0;
    const LONG spare = (vertical ? m_width : m_height) - total;
    const DWORD mode = m_layoutMode & TEXT_LAYOUT_BLOCK_MASK;
    const size_t count = records.size();
    // Mode 1 centres the block and mode 2 puts it at the end. Mode 3 spreads the lines, but a
    // single line has nothing to spread and is centred.
    LONG offset = mode == 1 || (mode == 3 && count == 1) ? spare >> 1 : mode == 2 ? spare : 0;
    LONG passed = 0;
    for (size_t k = 0; k < count; ++k) {
        const SLineRecord& line = records[k];
        const LONG size = vertical ? line.extent : line.height;
        LONG at = offset;
        // The gaps come from the spare space, and m_lineSpace plays no part. Three horizontal
        // lines of 20 in a height of 100 leave 40 and start at 0, 40 and 80.
        if (mode == 3 && count > 1)
            at = static_cast<LONG>(static_cast<int64_t>(spare) * static_cast<int64_t>(k) / static_cast<int64_t>(count - 1)) +
                 (vertical ? -passed : passed);
        for (size_t n = line.first; n < line.end; ++n) {
            CChar& character = *m_chars[n];
            if (vertical)
                character.x = static_cast<SHORT>(character.x + at);
            else
                character.y = static_cast<SHORT>(character.y + at);
        }
        passed += size;
        offset += vertical ? -(size + m_lineSpace) : size + m_lineSpace;
    }
}

// The first base character of a ruby group; null without one.
CTextField::CChar* CTextField::FindRubyBase(const STextRubyRequest& request) const
{
    if (request.textLine >= m_textLines.size())
        return nullptr;
    const STextLine* line = &m_textLines[request.textLine];
    UINT column = request.column;
    // A column past the line runs over into the next text line, one line at most. In a line of
    // five characters column 6 means column 1 of the line below.
    if (column >= line->count) {
        if (static_cast<size_t>(request.textLine) + 1 >= m_textLines.size())
            return nullptr;
        column -= line->count;
        line = &m_textLines[static_cast<size_t>(request.textLine) + 1];
    }
    const size_t index = line->first + column;
    return index < m_chars.size() ? m_chars[index].get() : nullptr;
}

// Ruby takes no space: it sits over its base in 64-bit fixed point.
void CTextField::PlaceRuby()
{
    const bool vertical = (m_layoutMode & TEXT_LAYOUT_VERTICAL) != 0;
    for (const std::unique_ptr<CRubyChar>& ruby : m_rubyChars) {
        // Clears earlier results first, so ruby whose group finds no base now is neither drawn nor
        // counted in the bounds.
        ruby->x = ruby->y = 0;
        ruby->base = nullptr;
    }
    for (SRubyGroup& group : m_rubyGroups) {
        group.base = FindRubyBase(group.request);
        if (!group.base)
            continue;
        const auto start = std::find_if(m_chars.begin(), m_chars.end(),
                                        [&group](const std::unique_ptr<CChar>& c) { return c.get() == group.base; });
        std::vector<CChar*> bases;
        LONG s = 0;
        LONG width = 0;
        for (auto it = start; it != m_chars.end() && bases.size() < group.request.baseCount; ++it) {
            CChar& character = **it;
            if (character.GetCode() == kLineFeed) {
                // Line feeds do not count as bases, so a group can reach across them.
                character.mark = 0;
                continue;
            }
            const LONG box = vertical ? character.GetBoxHeight() : character.GetBoxWidth();
            // The centre of the base, measured from the group's start in 1/256 pixel: a box of 20
            // that starts at 20 gives (20 + 40) × 128 = 7680, which is 30 pixels.
            character.mark = (box + 2 * s) * 128;
            // Ends at the box of the last base, without the spacing after it.
            width = s + box;
            s += (vertical ? character.advanceV : character.advanceH) + m_charSpace;
            bases.push_back(&character);
        }
        if (bases.empty()) {
            group.base = nullptr;
            continue;
        }
        // The room left over in units of 1/2^32 pixel; negative when the ruby is wider than its
        // bases.
        const int64_t spare = static_cast<int64_t>(width - (vertical ? group.height : group.width)) << 32;
        UINT count = 0;
        for (UINT n = 0; n < group.rubyCount; ++n)
            count += m_rubyChars[group.firstRuby + n]->GetCode() != kLineFeed;
        int64_t offset = 0;
        int64_t step = 0;
        switch (group.request.rubyFlags & TEXT_RUBY_ALIGN_MASK) {
        case 1:
            offset = spare / 2;
            break;
        case 2:
            offset = spare;
            break;
        case 3:
            // Gives equal room around each ruby character. Two of width 8 over a base of 20 leave
            // 4, so the step is 2 and the first starts at 1, the second at 11. Ruby wider than its
            // bases is centred instead.
            if (spare >= 0 && count > 0) {
                step = spare / count;
                offset = step / 2;
            } else {
                offset = spare / 2;
            }
            break;
        default:
            break;
        }
        for (UINT n = 0; n < group.rubyCount; ++n) {
            CRubyChar& ruby = *m_rubyChars[group.firstRuby + n];
            if (ruby.GetCode() == kLineFeed)
                continue;
            const LONG size = vertical ? ruby.GetBoxHeight() : ruby.GetBoxWidth();
            // The shift by 24 turns the offset into 1/256 pixel, the unit of the marks; adding
            // half the size gives the centre of the ruby character.
            const int64_t target = (offset >> 24) + static_cast<int64_t>(size) * 128;
            // Ruby is tied to the base with the nearest centre, the earlier one on a tie. When the
            // bases wrap onto two lines, the ruby character therefore goes along with its own
            // base.
            CChar* nearest = bases.front();
            for (CChar* base : bases)
                if (std::llabs(base->mark - target) < std::llabs(nearest->mark - target))
                    nearest = base;
            const int64_t d = target - nearest->mark;
            if (vertical) {
                ruby.y = static_cast<SHORT>((((nearest->GetBoxHeight() - size) * 128 + d) >> 8) + nearest->y);
                ruby.x = static_cast<SHORT>(nearest->x + ruby.GetBoxWidth() + 1);
            } else {
                // Centres the ruby on its base, then adds the distance between their centres. In
                // the example of base 20 and ruby 8 the first has d = -1280, so (1536 - 1280) >> 8
                // puts it 1 pixel right of the base.
                ruby.x = static_cast<SHORT>((((nearest->GetBoxWidth() - size) * 128 + d) >> 8) + nearest->x);
                ruby.y = static_cast<SHORT>(nearest->y - ruby.GetBoxHeight());
            }
            ruby.base = nearest;
            if ((group.request.rubyFlags & TEXT_RUBY_BASE_ATTRIBUTE) != 0) {
                STextCharAttr attribute{};
                nearest->GetAttribute(&attribute);
                ruby.UpdateAttributes(&attribute, nullptr);
            }
            offset += (static_cast<int64_t>(vertical ? ruby.GetCellIncY() : ruby.GetCellIncX()) << 32) + step;
        }
    }
}

// Answers S_FALSE when no layout was requested. The steps build on each other: breaking gives the
// advances, aligning the places in the line, and the block step the final positions.
HRESULT CTextField::Layout()
{
    if ((m_flags & TEXT_REQUEST_LAYOUT) == 0)
        return S_FALSE;
    std::vector<SLineRecord> records;
    LONG total = 0;
    BreakLines(&records, &total);
    AlignLines(records);
    PlaceBlock(records, total);
    m_lines.clear();
    for (const SLineRecord& line : records)
        m_lines.push_back(SLaidOutLine{line.first, line.count, line.extent, line.height});
    // Comes last because it reads the final positions of the characters.
    PlaceRuby();
    // Moved characters make link buttons, bounds and placements out of date, so the later steps
    // are requested here.
    m_flags = (m_flags & ~TEXT_REQUEST_LAYOUT) | TEXT_REQUEST_LINKS | TEXT_REQUEST_PLACEMENT | TEXT_REQUEST_PLACED |
              TEXT_REQUEST_BOUNDS;
    return S_OK;
}

void CTextField::ApplyColorDefinitions()
{
    auto next = m_colourDefinitions.begin();
    int current = -1;
    for (size_t line = 0; line < m_textLines.size(); ++line) {
        const STextLine& text = m_textLines[line];
        for (UINT column = 0; column < text.count; ++column) {
            // A loop, since several definitions may lie behind one another before this character,
            // for instance past the end of a shorter line. The last one passed counts.
            while (next != m_colourDefinitions.end() && next->first <= std::make_pair(static_cast<WORD>(line), static_cast<WORD>(column))) {
                current = static_cast<int>(next->second);
                ++next;
            }
            CChar& character = *m_chars[text.first + column];
            character.colourDefinition = current;
            character.ApplyAttribute(nullptr, nullptr);
            const DWORD colour = character.EffectiveColour();
            // Ruby takes the effective colour of the base it is tied to, replacing a colour of its
            // own.
            for (const std::unique_ptr<CRubyChar>& ruby : m_rubyChars) {
                if (ruby->base != &character)
                    continue;
                STextCharAttr attribute = ruby->Attribute();
                attribute.colour = colour;
                ruby->UpdateAttributes(&attribute, nullptr);
            }
        }
    }
}

HRESULT CTextField::UpdateColors()
{
    if ((m_flags & TEXT_REQUEST_COLOURS) == 0)
        return S_FALSE;
    // The colours of ruby depend on its base pointers, which the layout sets.
    const HRESULT hr = Layout();
    if (FAILED(hr))
        return hr;
    if (!m_colourDefinitions.empty())
        ApplyColorDefinitions();
    m_flags = (m_flags & ~TEXT_REQUEST_COLOURS) | TEXT_REQUEST_PLACEMENT;
    MarkPagesDirty();
    return S_OK;
}

// A field without a hit item refuses its links: they stay without buttons.
HRESULT CTextField::UpdateLinks()
{
    const HRESULT hr = Layout();
    if (FAILED(hr) || (m_flags & TEXT_REQUEST_LINKS) == 0)
        return FAILED(hr) ? hr : S_FALSE;
    // Taken back before the work, so a failure below is not tried again until something requests
    // the links anew.
    m_flags &= ~TEXT_REQUEST_LINKS;
    // The buttons carry pointers to the entries of m_linkItems, so both are dropped together
    // before new ones are made.
    if (m_hitItem)
        m_hitItem->DestroyChildren();
    m_linkItems.clear();
    if (m_links.empty())
        return S_OK;
    if (!m_hitItem) {
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, "text layer", "リンクタグが利用できる状態に初期化されていません。");
        return ReportError(SRC_LOC, E_WRONG_THREAD);
    }
    const UINT runs = AssignLinks();
    if (runs != 0) {
        const HRESULT built = BuildLinkItems(runs);
        if (FAILED(built))
            return built;
    }
    // Sent after the last button is built, so a handler finds the complete set.
    for (const std::unique_ptr<STextLinkItem>& item : m_linkItems)
        SendLinkEvent(TEXT_LINK_BUILT, item.get());
    return S_OK;
}

HRESULT CTextField::UpdateBounds()
{
    const HRESULT hr = Layout();
    if (FAILED(hr))
        return hr;
    // The result is not checked: trouble with links does not keep the text from being measured and
    // drawn.
    UpdateLinks();
    if ((m_flags & TEXT_REQUEST_BOUNDS) == 0)
        return S_FALSE;
    bool first = true;
    RECT bounds{0, 0, 0, 0};
    const auto merge = [&first, &bounds](RECT rect, LONG x, LONG y) {
        OffsetRect(&rect, x, y);
        // The first rectangle is taken as it is; merging it with the zero rectangle would pull the
        // field's origin into the bounds.
        if (first)
            bounds = rect;
        else
            MergeRect(bounds, bounds, rect);
        first = false;
    };
    for (const std::unique_ptr<CChar>& character : m_chars) {
        RECT rect{};
        character->GetBounds(&rect);
        merge(rect, character->x, character->y);
    }
    for (const std::unique_ptr<CRubyChar>& ruby : m_rubyChars) {
        if (!ruby->base)
            continue;
        RECT rect{};
        ruby->GetImageRect(&rect);
        merge(rect, ruby->x, ruby->y);
    }
    m_bounds = bounds;
    m_flags &= ~TEXT_REQUEST_BOUNDS;
    return S_OK;
}

HRESULT CTextField::PlaceImages()
{
    const auto place = [this](const CTextCharaImage& image, SCharPlacement& placement) {
        // The set points at the planes of the image and is described again here, since those
        // planes may have been rebuilt since the last placement.
        image.DescribeImageSet(&placement.set);
        return m_pages->PlaceImageSet(&placement.set, &placement.page, &placement.position);
    };
    for (const std::unique_ptr<CChar>& character : m_chars) {
        const HRESULT hr = place(*character, character->placement);
        if (FAILED(hr))
            return hr;
    }
    for (const std::unique_ptr<CRubyChar>& ruby : m_rubyChars) {
        if (!ruby->base)
            continue;
        const HRESULT hr = place(*ruby, ruby->placement);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Runs layout, links and bounds through UpdateBounds even when no placement is requested. The
// request bit stays set after a failure, so the next call tries again.
HRESULT CTextField::UpdatePlacement()
{
    HRESULT hr = UpdateBounds();
    if (FAILED(hr) || (m_flags & TEXT_REQUEST_PLACEMENT) == 0)
        return FAILED(hr) ? hr : S_FALSE;
    if (!m_pages)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    if (FAILED(hr = PlaceImages()))
        return hr;
    m_flags = (m_flags & ~TEXT_REQUEST_PLACEMENT) | TEXT_REQUEST_PLACED;
    return S_OK;
}

// S_OK tells that positions or placements changed since the last call, S_FALSE that everything was
// still up to date. TEXT_REQUEST_PLACED carries this news between calls and is cleared when
// reported.
HRESULT CTextField::Update(bool force)
{
    // Makes the images go into the pages again although the field itself has not changed.
    if (force)
        m_flags |= TEXT_REQUEST_PLACEMENT | TEXT_REQUEST_PLACED;
    HRESULT hr = Layout();
    if (SUCCEEDED(hr))
        hr = UpdateColors();
    if (SUCCEEDED(hr))
        hr = UpdatePlacement();
    if (FAILED(hr))
        return hr;
    if ((m_flags & TEXT_REQUEST_PLACED) == 0)
        return S_FALSE;
    m_flags &= ~TEXT_REQUEST_PLACED;
    return S_OK;
}

// ---- drawing ----

void CTextField::QueueImage(const CTextCharaImage& image, LONG x, LONG y, const SCharPlacement& placement, UINT alpha)
{
    // An image whose page has no texture is left out without an error.
    CVTexture* const texture = m_pages->GetPageTexture(placement.page);
    if (texture)
        m_render.Queue(m_x + x, m_y + y, &image, &placement.set, texture, placement.position.x, placement.position.y,
                       alpha);
}

// The update comes first because it may lay the text out anew and move the images. Ruby is queued
// after the characters, and ruby without a base is skipped.
HRESULT CTextField::Draw(UINT alpha)
{
    const HRESULT hr = UpdateGlyphs(false);
    if (FAILED(hr))
        return hr;
    m_render.Reset();
    for (const std::unique_ptr<CChar>& character : m_chars)
        QueueImage(*character, character->x, character->y, character->placement, alpha);
    for (const std::unique_ptr<CRubyChar>& ruby : m_rubyChars)
        if (ruby->base)
            QueueImage(*ruby, ruby->x, ruby->y, ruby->placement, alpha);
    m_render.Render(m_graphics, nullptr);
    return S_OK;
}

// The glyphs brought up to date and the marks cleared; S_FALSE past the last line.
HRESULT CTextField::PrepareLine(UINT line, const SLaidOutLine** laidOut)
{
    const HRESULT hr = UpdateGlyphs(false);
    if (FAILED(hr))
        return hr;
    if (line >= m_lines.size())
        return S_FALSE;
    // PlaceRuby leaves centres in the marks and an earlier line call leaves ones. Without the
    // reset, ruby of other lines would be taken for this line's.
    for (const std::unique_ptr<CChar>& character : m_chars)
        character->mark = 0;
    *laidOut = &m_lines[line];
    return S_OK;
}

// Draws up to `count` characters of a laid-out line and the ruby whose base is among them. A line
// past the last draws nothing and still answers S_OK.
HRESULT CTextField::DrawLine(UINT line, UINT count, UINT alpha)
{
    const SLaidOutLine* found = nullptr;
    const HRESULT hr = PrepareLine(line, &found);
    if (hr != S_OK)
        return FAILED(hr) ? hr : S_OK;
    m_render.Reset();
    const SLaidOutLine& laidOut = *found;
    const UINT shown = std::min(count, laidOut.count);
    for (UINT n = 0; n < shown; ++n) {
        CChar& character = *m_chars[laidOut.first + n];
        QueueImage(character, character.x, character.y, character.placement, alpha);
        character.mark = 1;
    }
    for (const std::unique_ptr<CRubyChar>& ruby : m_rubyChars)
        if (ruby->base && ruby->base->mark != 0)
            QueueImage(*ruby, ruby->x, ruby->y, ruby->placement, alpha);
    m_render.Render(m_graphics, nullptr);
    return S_OK;
}

namespace {

STextSpritePart SpritePart(const SCharImageQuad& quad, LONG x, LONG y, const POINT& page, DWORD colour, WORD alpha)
{
    // An empty quad becomes a zeroed part, which the receiver can tell by its width of 0.
    if (quad.width <= 0)
        return STextSpritePart{};
    // The same quad serves twice: its offset from the layout position gives the target, its place
    // in the image set plus the position in the page gives the source. Alphas above 255 count as
    // 255.
    return STextSpritePart{x + quad.x,         y + quad.y,         quad.width, quad.height,
                           page.x + quad.setX, page.y + quad.setY, colour,     static_cast<WORD>(std::min<WORD>(alpha, 255))};
}

STextSprite SpriteOf(const CTextCharaImage& image, LONG x, LONG y, const SCharPlacement& placement)
{
    const STextCharAttr& attribute = image.Attribute();
    return STextSprite{static_cast<DWORD>(image.GetCode()),
                       placement.page,
                       x,
                       y,
                       image.GetAdvance(),
                       image.GetCellHeight(),
                       static_cast<SHORT>(image.GetAscent() + image.GetInternalLeading()),
                       SpritePart(placement.set.glyph, x, y, placement.position, attribute.colour, 255),
                       SpritePart(placement.set.outline, x, y, placement.position, attribute.outlineColour,
                                  attribute.outlineAlpha),
                       SpritePart(placement.set.shadow, x, y, placement.position, attribute.shadowColour,
                                  attribute.shadowAlpha)};
}

}  // namespace

// Hands out what DrawLine would draw. On entry the counts give the room in the arrays, on return
// the number in the line: with room for 4 and a line of 10, four sprites are written and the count
// becomes 10. Past the last line the counts keep the caller's values.
HRESULT CTextField::GetLineSprites(UINT line, UINT* count, STextSprite* sprites, UINT* rubyCount, STextSprite* rubySprites)
{
    if ((sprites && !count) || (rubySprites && !rubyCount) || (!sprites && !rubyCount && !rubySprites))
        return ReportError(SRC_LOC, E_INVALIDARG);
    const SLaidOutLine* found = nullptr;
    const HRESULT hr = PrepareLine(line, &found);
    if (hr != S_OK)
        return FAILED(hr) ? hr : S_OK;
    const SLaidOutLine& laidOut = *found;
    const UINT room = count ? *count : 0;
    UINT counted = 0;
    for (UINT n = 0; n < laidOut.count; ++n) {
        CChar& character = *m_chars[laidOut.first + n];
        if (sprites && counted < room)
            sprites[counted] = SpriteOf(character, m_x + character.x, m_y + character.y, character.placement);
        // Marked even when there is no room for the sprite, so the ruby count does not depend on
        // the size of the array.
        character.mark = 1;
        ++counted;
    }
    const UINT rubyRoom = rubyCount ? *rubyCount : 0;
    UINT rubies = 0;
    for (const std::unique_ptr<CRubyChar>& ruby : m_rubyChars) {
        if (!ruby->base || ruby->base->mark == 0)
            continue;
        if (rubySprites && rubies < rubyRoom)
            rubySprites[rubies] = SpriteOf(*ruby, m_x + ruby->x, m_y + ruby->y, ruby->placement);
        ++rubies;
    }
    if (count)
        *count = counted;
    if (rubyCount)
        *rubyCount = rubies;
    return S_OK;
}

// Gives the cell of the last character in the last laid-out line, relative to the field. An empty
// text or an empty last line gives a zero rectangle.
HRESULT CTextField::GetLastCharRect(RECT* rect)
{
    if (!rect)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const HRESULT hr = UpdateGlyphs(false);
    if (FAILED(hr))
        return hr;
    *rect = RECT{0, 0, 0, 0};
    if (m_lines.empty() || m_lines.back().count == 0)
        return S_OK;
    const SLaidOutLine& last = m_lines.back();
    const CChar& character = *m_chars[last.first + last.count - 1];
    POINT offset{};
    character.GetCellOffset(&offset);
    rect->left = character.x + offset.x;
    rect->top = character.y + offset.y;
    rect->right = rect->left + character.GetAdvance();
    rect->bottom = rect->top + character.GetCellHeight();
    return S_OK;
}

// ---- hyperlink items ----

HRESULT CTextField::AddLink(const STextLinkInfo* link)
{
    if (!link)
        return ReportError(SRC_LOC, E_INVALIDARG);
    try {
        // Stored as a copy on the heap, because characters and link items keep pointers to it that
        // must hold while further links are added.
        m_links.push_back(std::make_unique<STextLinkInfo>(*link));
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_FAIL);
    }
    m_flags |= TEXT_REQUEST_LINKS;
    MarkPagesDirty();
    return S_OK;
}

// Counted through the text lines from the record's start: the rest of its line,
// the lines between, then the column.
bool CTextField::LinkContains(const STextLinkInfo& link, size_t textLine, UINT column) const
{
    if (textLine < link.textLine || (textLine == link.textLine && column < link.column))
        return false;
    int64_t distance = 0;
    if (textLine == link.textLine) {
        distance = column - link.column;
    } else {
        // For a link at column 3 with count 5 in a line of six, columns 3 to 5 are distances 0 to
        // 2. In the next line columns 0 and 1 are 3 and 4, and column 2 at distance 5 lies
        // outside.
        distance = static_cast<int64_t>(m_textLines[link.textLine].count) - link.column;
        for (size_t line = static_cast<size_t>(link.textLine) + 1; line < textLine; ++line)
            distance += m_textLines[line].count;
        distance += column;
    }
    return distance < static_cast<int64_t>(link.count);
}

// Every character's first link; answers the link runs (changes to another link).
UINT CTextField::AssignLinks()
{
    for (const std::unique_ptr<CChar>& character : m_chars)
        character->link = nullptr;
    UINT runs = 0;
    const STextLinkInfo* previous = nullptr;
    for (size_t line = 0; line < m_textLines.size(); ++line) {
        const STextLine& text = m_textLines[line];
        for (UINT column = 0; column < text.count; ++column) {
            CChar& character = *m_chars[text.first + column];
            // Where links overlap, the one added first wins.
            for (const std::unique_ptr<STextLinkInfo>& link : m_links)
                if (link->textLine < m_textLines.size() && LinkContains(*link, line, column)) {
                    character.link = link.get();
                    break;
                }
            // Line feeds are not visited, so a link that goes on in the next text line stays one
            // run.
            if (character.link && character.link != previous)
                ++runs;
            previous = character.link;
        }
    }
    return runs;
}

HRESULT CTextField::CreateLinkButton(UINT number, const RECT& rect, const STextLinkInfo* link)
{
    // The button gets the address of this heap object. Moving the owning pointer into m_linkItems
    // later does not move the object, so the address stays good.
    auto item = std::make_unique<STextLinkItem>(STextLinkItem{link, nullptr});
    const bool vertical = (m_layoutMode & TEXT_LAYOUT_VERTICAL) != 0;
    const GsUIF::ItemDesc desc{static_cast<WORD>(number),
                               GsUIF::STYLE_FOCUSABLE | GsUIF::STYLE_GROUP_ENTRY,
                               rect.left,
                               rect.top,
                               rect.right - rect.left,
                               rect.bottom - rect.top,
                               {GsUIF::NAV_PREV_SIBLING, GsUIF::NAV_NEXT_SIBLING,
                                vertical ? GsUIF::NAV_NEXT_SIBLING : GsUIF::NAV_PREV_SIBLING,
                                vertical ? GsUIF::NAV_PREV_SIBLING : GsUIF::NAV_NEXT_SIBLING},
                               reinterpret_cast<UINT_PTR>(item.get()),
                               reinterpret_cast<UINT_PTR>(this)};
    item->button = m_control->CreateItem(m_hitItem, GsUIF::FormNames[GsUIF::FORM_BUTTON], &desc, nullptr);
    if (!item->button)
        return ReportError(SRC_LOC, E_FAIL);
    m_linkItems.push_back(std::move(item));
    return S_OK;
}

// One button per run of a link inside a laid-out line; a run that goes on from
// the line before is numbered from the run count up.
HRESULT CTextField::BuildLinkItems(UINT runs)
{
    UINT fresh = 0;
    // With two runs, where the first wraps onto a second line, its parts get the numbers 0 and 2
    // and the second run gets 1. New runs thus keep their order in the text whatever the wrapping.
    UINT continued = runs;
    const STextLinkInfo* open = nullptr;
    RECT openRect{};
    UINT openNumber = 0;
    // Makes the button for the run collected so far; without an open run it does nothing and
    // succeeds.
    const auto close = [&]() {
        const HRESULT hr = open ? CreateLinkButton(openNumber, openRect, open) : S_OK;
        open = nullptr;
        return hr;
    };
    for (const SLaidOutLine& line : m_lines) {
        // Remembered before closing, because the first character of this line needs it to tell a
        // continued run from a new one.
        const STextLinkInfo* carried = open;
        HRESULT hr = close();
        if (FAILED(hr))
            return hr;
        for (UINT n = 0; n < line.count; ++n) {
            CChar& character = *m_chars[line.first + n];
            RECT rect{};
            character.GetCellRect(&rect);
            OffsetRect(&rect, character.x, character.y);
            if (character.link && character.link == open) {
                MergeRect(openRect, openRect, rect);
            } else {
                if (FAILED(hr = close()))
                    return hr;
                if (character.link) {
                    open = character.link;
                    openRect = rect;
                    openNumber = n == 0 && character.link == carried ? continued++ : fresh++;
                }
            }
            // Characters without a link get 0 too, which is also the number of the first run, so
            // `link` has to be tested first.
            character.linkItem = open ? openNumber : 0;
        }
    }
    return close();
}

// The result of the handler is kept only when it accepts the event; a refusal is reported and
// leaves m_linkResult alone.
void CTextField::SendLinkEvent(DWORD event, STextLinkItem* item)
{
    if (!item || !item->link->handler)
        return;
    STextLinkEventInfo info{item, this, &m_chars, &m_rubyChars, -1};
    if (!item->link->handler(event, &info))
        ReportError(SRC_LOC);
    else
        m_linkResult = info.result;
}

// Turns notifications from the link buttons into link events. Focus moves onto or off the hit item
// are answered with 0 here, and events other than notifications get the default handling.
DWORD CTextField::LinkEventProc(GsUIF::CItem* item, UINT event, void* parameter, void* userData)
{
    CTextField* const field = static_cast<CTextField*>(userData);
    switch (event) {
    case GsUIF::EV_FOCUS_LEAVING:
    case GsUIF::EV_FOCUS_ARRIVING:
        return 0;
    case GsUIF::EV_NOTIFY:
        break;
    default:
        return GsUIF::DefItemProc(item, event, parameter, userData);
    }
    const auto* notify = static_cast<const GsUIF::ItemNotifyInfo*>(parameter);
    if (!field || !notify || !notify->sender)
        return 0;
    // CreateLinkButton stored the address of the link item in the button, which leads from the
    // sender back to its link.
    auto* linkItem = reinterpret_cast<STextLinkItem*>(notify->sender->UserWord());
    struct LinkEventOf {
        DWORD notification;
        DWORD link;
    };
    static constexpr LinkEventOf kLinkEvents[] = {
        {GsUIF::NT_FOCUS_BY_POINTER, TEXT_LINK_FOCUSED},  {GsUIF::NT_FOCUS_OTHERWISE, TEXT_LINK_FOCUSED},
        {GsUIF::NT_PRESSED, TEXT_LINK_PRESSED},           {GsUIF::NT_LEFT_WHILE_PRESSED, TEXT_LINK_LEFT},
        {GsUIF::NT_FOCUS_LOST, TEXT_LINK_UNFOCUSED},      {GsUIF::NT_CLICKED, TEXT_LINK_CLICKED},
        {GsUIF::NT_DECIDE, TEXT_LINK_DECIDED},            {GsUIF::NT_CANCEL, TEXT_LINK_CANCELLED},
    };
    // Stays 0 for a notification that the table does not hold, and the handler is then called with
    // 0.
    DWORD link = 0;
    for (const LinkEventOf& entry : kLinkEvents)
        if (entry.notification == notify->code)
            link = entry.link;
    // The id of the button is its number from BuildLinkItems, so the parts of a wrapped link count
    // as different active links.
    if (link == TEXT_LINK_FOCUSED)
        field->m_activeLink = notify->sender->Id();
    else if (link == TEXT_LINK_UNFOCUSED)
        field->m_activeLink = -1;
    field->SendLinkEvent(link, linkItem);
    return 0;
}
