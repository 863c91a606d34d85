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
struct SCharPlacement;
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

// Layout mode: block alignment in bits 0..1 (start, centre, end, distribute).
constexpr DWORD TEXT_LAYOUT_BLOCK_MASK = 0x3;
constexpr DWORD TEXT_LAYOUT_VERTICAL = 0x80;
constexpr DWORD TEXT_LAYOUT_WIDEN = 0x200;  // the outline size widens characters

// Run flags: 0x10 enables the line alignment bits, 0x20 the position across the line.
constexpr DWORD TEXT_RUN_LINE_ENABLE = 0x10;
constexpr DWORD TEXT_RUN_LINE_MASK = 0x13;
constexpr DWORD TEXT_RUN_START = 0x10;
constexpr DWORD TEXT_RUN_CENTRE = 0x11;
constexpr DWORD TEXT_RUN_END = 0x12;
constexpr DWORD TEXT_RUN_DISTRIBUTE = 0x13;
constexpr DWORD TEXT_RUN_CROSS_ENABLE = 0x20;
constexpr DWORD TEXT_RUN_CROSS_MASK = 0x2C;
constexpr DWORD TEXT_DEFAULT_RUN_FLAGS = 0x38;

// Ruby flags: alignment over the base in bits 0..1; 0x10 the base's attribute.
constexpr DWORD TEXT_RUBY_ALIGN_MASK = 0x3;
constexpr DWORD TEXT_RUBY_BASE_ATTRIBUTE = 0x10;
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

// One part of a character as a screen that draws itself takes it.
struct STextSpritePart {
    LONG x;
    LONG y;
    LONG width;
    LONG height;
    LONG textureX;
    LONG textureY;
    DWORD colour;  // 0x00BBGGRR
    WORD alpha;
};

struct STextSprite {
    DWORD code;
    DWORD page;
    LONG x;
    LONG y;
    LONG advance;
    LONG cellHeight;
    LONG baseLine;
    STextSpritePart glyph;
    STextSpritePart outline;
    STextSpritePart shadow;
};

struct STextLinkEventInfo;
// (link event, its information) -> false for a refusal.
using TextLinkHandler = bool (*)(DWORD event, STextLinkEventInfo* info);

// A hyperlink over characters: from (text line, column) for a count, through the text lines.
struct STextLinkInfo {
    WORD textLine;
    WORD column;
    DWORD count;
    TextLinkHandler handler;
    void* userData;
};

// One button of a link; a link that wraps has one per laid-out line.
struct STextLinkItem {
    const STextLinkInfo* link;
    GsUIF::CItem* button;
};

// Link events.
constexpr DWORD TEXT_LINK_FOCUSED = 2;
constexpr DWORD TEXT_LINK_PRESSED = 3;
constexpr DWORD TEXT_LINK_LEFT = 4;
constexpr DWORD TEXT_LINK_UNFOCUSED = 5;
constexpr DWORD TEXT_LINK_BUILT = 6;
constexpr DWORD TEXT_LINK_CLICKED = 7;
constexpr DWORD TEXT_LINK_DECIDED = 8;
constexpr DWORD TEXT_LINK_CANCELLED = 9;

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
    // At the field's origin on the graphics object's device, at once.
    HRESULT Draw(UINT alpha);
    // The first `count` characters of a laid-out line with their ruby (0xFFFFFFFF: all).
    HRESULT DrawLine(UINT line, UINT count, UINT alpha);
    // The records of a laid-out line's characters and of their ruby, as far as
    // the room goes; the counts come back whole.
    HRESULT GetLineSprites(UINT line, UINT* count, STextSprite* sprites, UINT* rubyCount, STextSprite* rubySprites);
    // The cell of the last character, in field coordinates; {0, 0, 0, 0} without one.
    HRESULT GetLastCharRect(RECT* rect);
    // A copy of the record becomes one of the field's links; its buttons follow the layout.
    HRESULT AddLink(const STextLinkInfo* link);
    // The hit item's procedure: button notifications become link events.
    static DWORD LinkEventProc(GsUIF::CItem* item, UINT event, void* parameter, void* userData);
    int GetActiveLink() const { return m_activeLink; }
    int GetLinkResult() const { return m_linkResult; }
    const std::vector<std::unique_ptr<STextLinkItem>>& GetLinkItems() const { return m_linkItems; }
    GsUIF::CItem* GetHitItem() const { return m_hitItem; }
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

    // A laid-out line while layout runs; its extents are those of SLaidOutLine.
    struct SLineRecord {
        size_t first;
        size_t end;  // exclusive; never a line feed inside
        LONG extent;
        LONG height;
        DWORD runFlags;
        UINT count;
        size_t textLine;
        LONG startX;
    };
    UINT IndentOf(size_t textLine) const;
    void BreakLines(std::vector<SLineRecord>* records, LONG* total);
    void AlignLines(const std::vector<SLineRecord>& records);
    void PlaceBlock(const std::vector<SLineRecord>& records, LONG total);
    CChar* FindRubyBase(const STextRubyRequest& request) const;
    void PlaceRuby();
    void QueueImage(const CTextCharaImage& image, LONG x, LONG y, const SCharPlacement& placement, UINT alpha);
    HRESULT PrepareLine(UINT line, const SLaidOutLine** laidOut);
    bool LinkContains(const STextLinkInfo& link, size_t textLine, UINT column) const;
    UINT AssignLinks();
    HRESULT BuildLinkItems(UINT runs);
    HRESULT CreateLinkButton(UINT number, const RECT& rect, const STextLinkInfo* link);
    void SendLinkEvent(DWORD event, STextLinkItem* item);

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
    std::vector<std::unique_ptr<STextLinkInfo>> m_links;
    std::vector<std::unique_ptr<STextLinkItem>> m_linkItems;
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

// What a link handler is told.
struct STextLinkEventInfo {
    STextLinkItem* item;
    CTextField* field;
    const std::vector<std::unique_ptr<CTextField::CChar>>* chars;
    const std::vector<std::unique_ptr<CTextField::CRubyChar>>* rubyChars;
    int result;  // -1 on entry; the handler may set it
};
