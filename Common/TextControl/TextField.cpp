#include "Common/TextControl/TextField.h"

#include <algorithm>
#include <new>

#include "Common/DirectGraphics/LayerBlendRect.h"
#include "Common/TextControl/Eudc.h"
#include "Common/TextControl/FontDC.h"
#include "Common/TextControl/FontTable.h"
#include "Common/TextControl/TextFieldChar.h"
#include "Common/UserInterface/UIFControl.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

namespace {

constexpr int kLineFeed = 10;
constexpr size_t kNone = static_cast<size_t>(-1);

DWORD NoColour(DWORD, void*)
{
    return TEXT_NO_COLOUR;
}

// The next character of CP932 text; false at the end (a lead byte before the terminator ends it too).
bool NextCode(LPCSTR& text, int* code)
{
    const BYTE first = static_cast<BYTE>(*text);
    if (first == 0)
        return false;
    if (IsDBCSLeadByte(first)) {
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

HRESULT CTextField::Init(CGraphics* graphics, GsUIF::CControl* control, GsUIF::CItem* parent, WORD itemId)
{
    if (!graphics)
        return ReportError(SRC_LOC, E_INVALIDARG);
    Release();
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
        m_hitItem->SetGroup(0);
    }
    const HRESULT hr = m_render.Init(TEXT_FIELD_CHARACTERS, TEXT_FIELD_BATCHES);
    if (FAILED(hr))
        return hr;
    m_graphics = graphics;
    return S_OK;
}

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

void CTextField::Clear()
{
    m_chars.clear();
    m_rubyChars.clear();
    m_textLines.clear();
    m_rubyGroups.clear();
    if (m_hitItem)
        m_hitItem->DestroyChildren();
    m_indents.clear();
    m_colourDefinitions.clear();
    m_flags |= TEXT_REQUEST_LAYOUT | TEXT_REQUEST_LINKS;
    MarkPagesDirty();
}

void CTextField::MarkPagesDirty()
{
    if (m_pages)
        m_pages->MarkDirty();
}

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
        if (current.count == 0)
            current.first = m_chars.size() - 1;
        character.runFlags = info->runFlags;
        character.faceId = info->faceId;
        character.height = static_cast<SHORT>(info->height);
        character.weight = static_cast<SHORT>(info->weight);
        character.baseColour = info->attribute.colour;
        if (code == kLineFeed) {
            const SHORT box = static_cast<SHORT>(m_lineFeedHeight >= 0 ? m_lineFeedHeight : info->height);
            character.SetCode(kLineFeed);
            character.SetBoxWidth(box);
            character.SetBoxHeight(box);
            store();
            m_textLines.push_back(STextLine{m_chars.size(), 0});
            current = m_textLines.back();
            continue;
        }
        UINT drawn = static_cast<UINT>(code);
        DWORD face = info->faceId;
        CPrivateFont external;
        HFONT used = font.Get();
        if (IsEudcCode(drawn) && MapEudcChar(&drawn, &face)) {
            character.faceId = face;
            external.Reset(CreateFaceFont(face, info->height, vertical, info->weight));
            if (external.Get()) {
                used = external.Get();
            } else {
                // Without its private font the character shows the record font's missing-glyph box.
                ReportMessage(SRC_LOC, REPORT_ERROR, "error");
                drawn = static_cast<UINT>(code);
            }
        }
        ++current.count;
        if (!character.Create(static_cast<int>(drawn), used, &metrics, info->attribute)) {
            hr = ReportError(SRC_LOC, E_FAIL);
            break;
        }
    }
    if (current.count != 0)
        store();
    m_flags |= TEXT_REQUEST_LAYOUT;
    MarkPagesDirty();
    return hr;
}

HRESULT CTextField::SetText(const STextAppendInfo* info)
{
    Clear();
    return AppendText(info);
}

HRESULT CTextField::AddRuby(const STextRubyRequest* request)
{
    if (!request || !request->text)
        return ReportError(SRC_LOC, E_INVALIDARG);
    SRubyGroup group{*request, nullptr, m_rubyChars.size(), 0, 0, 0};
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
        created->group = index;
        m_rubyChars.push_back(std::move(created));
        ++m_rubyGroups[index].rubyCount;
    }
    SRubyGroup& stored = m_rubyGroups[index];
    for (UINT n = 0; n < stored.rubyCount; ++n) {
        const CRubyChar& ruby = *m_rubyChars[stored.firstRuby + n];
        const bool last = n + 1 == stored.rubyCount;
        stored.width += last ? ruby.GetBoxWidth() : ruby.GetCellIncX();
        stored.height += last ? ruby.GetBoxHeight() : ruby.GetCellIncY();
    }
    m_flags |= TEXT_REQUEST_LAYOUT;
    MarkPagesDirty();
    return S_OK;
}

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

CTextField::CChar* CTextField::FindCharPos(UINT textLine, UINT column) const
{
    if (textLine >= m_textLines.size())
        return nullptr;
    const STextLine& line = m_textLines[textLine];
    const size_t index = line.first + std::min(column, line.count);
    return index < m_chars.size() ? m_chars[index].get() : nullptr;
}

HRESULT CTextField::ChangeCharAttr(const STextAttrChange* change)
{
    if (!change)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const CChar* const start = FindCharPos(change->textLine, change->column);
    if (!start)
        return S_OK;
    const auto first = std::find_if(m_chars.begin(), m_chars.end(),
                                    [start](const std::unique_ptr<CChar>& c) { return c.get() == start; });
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
        if (font) {
            replace = true;
            if (mask & TEXT_CHANGE_HEIGHT)
                attribute.fixedCellHeight = to.fixedCellHeight;
            // A new colour is the base colour from now on, also on this path.
            character.baseColour = attribute.colour;
            if (!cached.Get() || cachedFace != face || cachedHeight != height || cachedWeight != weight) {
                const HRESULT hr = CreateFont(face, static_cast<WORD>(height), static_cast<WORD>(weight), &cached, &metrics);
                cachedFace = face;
                cachedHeight = height;
                cachedWeight = weight;
                if (FAILED(hr) && cached.Get())
                    return hr;
            }
            if (!cached.Get())
                ReportMessage(SRC_LOC, REPORT_ERROR, "error");
            else if (!character.Rebuild(cached.Get(), &metrics, attribute))
                return ReportError(SRC_LOC, E_FAIL);
        } else if (image) {
            bool rebuilt = false;
            if (!character.ApplyAttribute(&attribute, &rebuilt))
                return ReportError(SRC_LOC, E_FAIL);
            replace |= rebuilt;
        }
        character.faceId = face;
        character.height = height;
        character.weight = weight;
        --remaining;
    }
    m_flags |= TEXT_REQUEST_LAYOUT;
    if (replace)
        MarkPagesDirty();
    return S_OK;
}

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

HRESULT CTextField::SetPosition(LONG x, LONG y)
{
    m_x = x;
    m_y = y;
    if (m_hitItem && !m_hitItem->SetPosition(x, y))
        return ReportError(SRC_LOC, E_FAIL);
    return S_OK;
}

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

int CTextField::GetLineCharCount(UINT line) const
{
    if (line >= m_lines.size()) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return -1;
    }
    return static_cast<int>(m_lines[line].count);
}

// One laid-out line per text line with a character, every character at its line's origin.
HRESULT CTextField::Layout()
{
    if ((m_flags & TEXT_REQUEST_LAYOUT) == 0)
        return S_FALSE;
    m_lines.clear();
    LONG top = 0;
    for (const STextLine& text : m_textLines) {
        const size_t end = std::min(text.first + text.count + 1, m_chars.size());
        if (text.first >= end)
            continue;
        SLaidOutLine line{text.first, text.count, 0, 0};
        for (size_t n = text.first; n < end; ++n) {
            CChar& character = *m_chars[n];
            character.x = 0;
            character.y = static_cast<SHORT>(top);
            line.height = std::max<LONG>(line.height, character.GetBoxHeight());
            if (character.GetCode() != kLineFeed)
                line.extent += character.GetBoxWidth() + m_charSpace;
        }
        m_lines.push_back(line);
        top += line.height;
    }
    for (const std::unique_ptr<CRubyChar>& ruby : m_rubyChars)
        ruby->base = nullptr;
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
            while (next != m_colourDefinitions.end() && next->first <= std::make_pair(static_cast<WORD>(line), static_cast<WORD>(column))) {
                current = static_cast<int>(next->second);
                ++next;
            }
            CChar& character = *m_chars[text.first + column];
            character.colourDefinition = current;
            character.ApplyAttribute(nullptr, nullptr);
            const DWORD colour = character.EffectiveColour();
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
    const HRESULT hr = Layout();
    if (FAILED(hr))
        return hr;
    if (!m_colourDefinitions.empty())
        ApplyColorDefinitions();
    m_flags = (m_flags & ~TEXT_REQUEST_COLOURS) | TEXT_REQUEST_PLACEMENT;
    MarkPagesDirty();
    return S_OK;
}

HRESULT CTextField::UpdateLinks()
{
    const HRESULT hr = Layout();
    if (FAILED(hr) || (m_flags & TEXT_REQUEST_LINKS) == 0)
        return FAILED(hr) ? hr : S_FALSE;
    m_flags &= ~TEXT_REQUEST_LINKS;
    return S_OK;
}

HRESULT CTextField::UpdateBounds()
{
    const HRESULT hr = UpdateLinks();
    if (FAILED(hr) || (m_flags & TEXT_REQUEST_BOUNDS) == 0)
        return FAILED(hr) ? hr : S_FALSE;
    bool first = true;
    RECT bounds{0, 0, 0, 0};
    const auto merge = [&first, &bounds](RECT rect, LONG x, LONG y) {
        OffsetRect(&rect, x, y);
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

HRESULT CTextField::Update(bool force)
{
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
