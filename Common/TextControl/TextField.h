#pragma once
// A block of laid-out text drawn as textured quads: its characters and ruby
// characters, the text lines they were appended in, ruby groups, indents,
// colour definitions and attribute changes. Every change only sets request
// flags; layout, colours, links, bounds and placement in the glyph pages run
// when the glyphs are brought up to date.

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Common/TextControl/TextCharaImage.h"
#include "Common/TextControl/TextFieldCharRender.h"
#include "Lib/app/DebugHierarchy.h"

class CGraphics;
class CTextFieldCharTextureBuffer;
namespace GsUIF {
class CControl;
class CItem;
}  // namespace GsUIF

struct STextAppendInfo {
    LPCSTR text;  // CP932, terminated
    DWORD faceId;
    WORD height;
    WORD weight;
    STextCharAttr attribute;
    DWORD runFlags;
};

struct STextRubyRequest {
    WORD textLine;
    WORD column;
    WORD baseCount;
    DWORD rubyFlags;  // bits 0..1 alignment over the base; 0x10 the base character's colours and decoration
    LPCSTR text;
    DWORD faceId;
    WORD height;
    WORD weight;
    STextCharAttr attribute;
};

// The change mask: font fields, then image fields.
constexpr DWORD TEXT_CHANGE_FACE = 0x1;
constexpr DWORD TEXT_CHANGE_HEIGHT = 0x2;  // and the fixed cell height
constexpr DWORD TEXT_CHANGE_WEIGHT = 0x4;
constexpr DWORD TEXT_CHANGE_COLOUR = 0x8;
constexpr DWORD TEXT_CHANGE_SHADOW_COLOUR = 0x10;
constexpr DWORD TEXT_CHANGE_OUTLINE_COLOUR = 0x20;
constexpr DWORD TEXT_CHANGE_DECORATION = 0x40;
constexpr DWORD TEXT_CHANGE_SHADOW_OFFSET = 0x80;
constexpr DWORD TEXT_CHANGE_OUTLINE_SIZE = 0x100;
constexpr DWORD TEXT_CHANGE_SHADOW_ALPHA = 0x200;
constexpr DWORD TEXT_CHANGE_OUTLINE_ALPHA = 0x400;
constexpr DWORD TEXT_CHANGE_QUALITY = 0x800;
constexpr DWORD TEXT_CHANGE_TO_END = 0xFFFFFFFF;

struct STextAttrChange {
    WORD textLine;
    WORD column;
    DWORD count;  // TEXT_CHANGE_TO_END: to the end
    DWORD faceId;
    WORD height;
    WORD weight;
    STextCharAttr attribute;
    DWORD mask;
};

struct STextIndent {
    WORD textLine;
    WORD column;
};

struct STextCharDefColor {
    WORD textLine;
    WORD column;
    DWORD number;
};

// Update requests.
constexpr DWORD TEXT_REQUEST_LAYOUT = 0x01;
constexpr DWORD TEXT_REQUEST_LINKS = 0x02;
constexpr DWORD TEXT_REQUEST_COLOURS = 0x04;
constexpr DWORD TEXT_REQUEST_PLACEMENT = 0x08;
constexpr DWORD TEXT_REQUEST_PLACED = 0x10;
constexpr DWORD TEXT_REQUEST_BOUNDS = 0x20;
constexpr DWORD TEXT_REQUEST_ALL = 0x3F;

constexpr DWORD TEXT_LAYOUT_VERTICAL = 0x80;
constexpr DWORD TEXT_DEFAULT_RUN_FLAGS = 0x38;
constexpr DWORD TEXT_NO_COLOUR = 0xFFFFFFFF;
constexpr UINT TEXT_FIELD_CHARACTERS = 1024;
constexpr UINT TEXT_FIELD_BATCHES = 30;

// A GDI font the text field made; deleted with the holder.
class CPrivateFont {
public:
    explicit CPrivateFont(HFONT font = nullptr) : m_font(font) {}
    virtual ~CPrivateFont();
    CPrivateFont(const CPrivateFont&) = delete;
    CPrivateFont& operator=(const CPrivateFont&) = delete;

    HFONT Get() const { return m_font; }
    void Reset(HFONT font);

private:
    HFONT m_font;
};

// (definition number, user data) -> colour, or TEXT_NO_COLOUR for the base colour.
using TextColorCallback = DWORD (*)(DWORD number, void* userData);

class CTextField : public virtual CDebugHierarchy {
public:
    class CChar;
    class CRubyChar;

    struct STextLine {
        size_t first;  // character index
        UINT count;    // without the line feed
    };
    struct SLaidOutLine {
        size_t first;
        UINT count;
        LONG extent;  // reached length (vertical: column width)
        LONG height;  // line height (vertical: column length)
    };
    struct SRubyGroup {
        STextRubyRequest request;  // its text pointer cleared
        CChar* base;
        size_t firstRuby;
        UINT rubyCount;
        LONG width;
        LONG height;
    };

    CTextField();
    ~CTextField() override;
    CTextField(const CTextField&) = delete;
    CTextField& operator=(const CTextField&) = delete;

    HRESULT Init(CGraphics* graphics, GsUIF::CControl* control, GsUIF::CItem* parent, WORD itemId);
    void Release();
    void Clear();
    HRESULT AppendText(const STextAppendInfo* info);
    HRESULT SetText(const STextAppendInfo* info);
    HRESULT AddRuby(const STextRubyRequest* request);
    HRESULT SetIndent(const STextIndent* indent);
    HRESULT SetCharDefColor(const STextCharDefColor* colour);
    HRESULT ChangeCharAttr(const STextAttrChange* change);
    HRESULT SetLayoutMode(DWORD mode);
    HRESULT SetLineSpace(LONG pixels);
    HRESULT SetCharSpace(LONG pixels);
    HRESULT SetSize(LONG width, LONG height);
    HRESULT SetPosition(LONG x, LONG y);
    void SetColorCallback(TextColorCallback callback, void* userData);
    void ShowHitItem(bool show);
    void DetachCharTextureBuffer();
    HRESULT UpdateGlyphs(bool all);
    HRESULT GetTextRect(RECT* rect, bool screen);
    UINT GetLineCount() const { return static_cast<UINT>(m_lines.size()); }
    int GetLineCharCount(UINT line) const;
    // 0 when the images were placed anew, 1 when nothing changed.
    HRESULT Update(bool force);
    // The character at a column of a text line; null past the text.
    CChar* FindCharPos(UINT textLine, UINT column) const;

    // The colour of a definition number through the callback.
    DWORD ResolveColour(DWORD number) const { return m_colorCallback(number, m_colorUserData); }

    const std::vector<std::unique_ptr<CChar>>& GetChars() const { return m_chars; }
    const std::vector<std::unique_ptr<CRubyChar>>& GetRubyChars() const { return m_rubyChars; }
    const std::vector<STextLine>& GetTextLines() const { return m_textLines; }
    const std::vector<SLaidOutLine>& GetLines() const { return m_lines; }
    const std::vector<SRubyGroup>& GetRubyGroups() const { return m_rubyGroups; }
    DWORD GetFlags() const { return m_flags; }
    DWORD GetLayoutMode() const { return m_layoutMode; }
    const RECT& GetBounds() const { return m_bounds; }
    CTextFieldCharTextureBuffer* GetCharTextureBuffer() const { return m_pages; }
    CTextFieldCharRender& GetRender() { return m_render; }
    LONG GetWidth() const { return m_width; }
    LONG GetHeight() const { return m_height; }
    LONG GetX() const { return m_x; }
    LONG GetY() const { return m_y; }
    // The owner's number for the text; the field does not use it.
    int GetTextNumber() const { return m_textNumber; }
    void SetTextNumber(int number) { m_textNumber = number; }

private:
    friend class CTextFieldCharTextureBuffer;

    void MarkPagesDirty();
    HRESULT Layout();
    HRESULT UpdateColors();
    HRESULT UpdateLinks();
    HRESULT UpdateBounds();
    HRESULT UpdatePlacement();
    HRESULT PlaceImages();
    void ApplyColorDefinitions();
    // A font of the field's writing direction and its metrics.
    HRESULT CreateFont(DWORD faceId, WORD height, WORD weight, CPrivateFont* font, TEXTMETRICA* metrics) const;

    CGraphics* m_graphics = nullptr;
    std::vector<std::unique_ptr<CChar>> m_chars;
    std::vector<std::unique_ptr<CRubyChar>> m_rubyChars;
    std::vector<SRubyGroup> m_rubyGroups;
    std::map<WORD, WORD> m_indents;
    std::map<std::pair<WORD, WORD>, DWORD> m_colourDefinitions;
    int m_textNumber = -1;
    DWORD m_flags = 0;
    DWORD m_layoutMode = 0;
    LONG m_lineSpace = 0;
    LONG m_lineFeedHeight = -1;
    LONG m_charSpace = 0;
    LONG m_width = 0;
    LONG m_height = 0;
    LONG m_x = 0;
    LONG m_y = 0;
    DWORD m_defaultRunFlags = TEXT_DEFAULT_RUN_FLAGS;
    std::vector<SLaidOutLine> m_lines;
    std::vector<STextLine> m_textLines;
    GsUIF::CControl* m_control = nullptr;
    WORD m_itemId = 0;
    GsUIF::CItem* m_parentItem = nullptr;
    GsUIF::CItem* m_hitItem = nullptr;
    int m_activeLink = -1;
    int m_linkResult = -1;
    RECT m_bounds{0, 0, 0, 0};
    TextColorCallback m_colorCallback;
    void* m_colorUserData = nullptr;
    CTextFieldCharTextureBuffer* m_pages = nullptr;
    CTextFieldCharRender m_render;
};
