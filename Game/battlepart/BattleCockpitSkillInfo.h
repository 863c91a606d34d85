#pragma once
// The two panels of each cockpit side that name the skill being used: the
// lower panel, whose background tells the skill's kind and which slides in as
// it fades in, and the upper panel, which fades in in place. The text is laid
// out on glyph pages the cockpit shares between its panels.

#include "Common/TextControl/TextField.h"
#include "Game/battlepart/BattleCockpitPictures.h"

class CGraphics;
class CTexture;
class CTextFieldCharTextureBuffer;

class CBattleCockpitSkillPanel {
public:
    enum State : UINT { Idle, Appearing, Shown, Disappearing };
    static constexpr size_t kTextBytes = 40;
    static constexpr DWORD kFadeMs = 250;
    static constexpr LONG kSlide = 30;

    struct Layout {
        LONG fieldWidth;
        WORD charSize;
        DWORD runFlags;
        bool slides;
    };

    virtual ~CBattleCockpitSkillPanel();
    CBattleCockpitSkillPanel(const CBattleCockpitSkillPanel&) = delete;
    CBattleCockpitSkillPanel& operator=(const CBattleCockpitSkillPanel&) = delete;

    HRESULT Init(UINT side, CGraphics* graphics, CTextFieldCharTextureBuffer* pages, CTexture* texture, POINT base);
    // The text is cut to 39 bytes on a character boundary; kinds are 0..4.
    HRESULT SetText(LPCSTR text, UINT kind);
    // With fade a visible panel that is not disappearing already starts to; without, it goes at once.
    void Hide(bool fade);
    void Update(DWORD dt);
    void Reset();

    LPCSTR Text() const { return m_text; }
    UINT Kind() const { return m_kind; }
    bool IsVisible() const { return m_visible; }
    State GetState() const { return m_state; }
    POINT Position() const { return m_position; }
    UINT Alpha() const { return m_alpha; }
    CTextField& Field() { return m_field; }

protected:
    explicit CBattleCockpitSkillPanel(const Layout& layout) : m_layout(layout) {}
    // Nothing queued while invisible; the texture missing is 0x80040203.
    HRESULT CheckDrawable() const;
    HRESULT DrawPicture(const CockpitPicture& picture) const;
    // The text with its left edge at x, or with its right edge at x when `rightEdge`.
    HRESULT DrawText(LONG x, LONG y, bool rightEdge);

    UINT m_side = 0;

private:
    void Appear(DWORD dt);
    void Disappear(DWORD dt);
    LONG SlideX(LONG distance) const;

    const Layout m_layout;
    char m_text[kTextBytes] = {};
    UINT m_kind = 0;
    bool m_visible = false;
    CGraphics* m_graphics = nullptr;
    CTextFieldCharTextureBuffer* m_pages = nullptr;
    CTexture* m_texture = nullptr;
    POINT m_base{};
    POINT m_position{};
    UINT m_alpha = 0;
    CTextField m_field;
    State m_state = Idle;
    DWORD m_elapsed = 0;
};

class CBattleCockpitSkillInfo : public CBattleCockpitSkillPanel {
public:
    CBattleCockpitSkillInfo();
    ~CBattleCockpitSkillInfo() override = default;

    // The background of the kind, then the text 22 pixels inside it.
    HRESULT Draw();
};

class CBattleCockpitRzSkillInfo : public CBattleCockpitSkillPanel {
public:
    static constexpr UINT kPictures = 2;

    CBattleCockpitRzSkillInfo();
    ~CBattleCockpitRzSkillInfo() override = default;

    // Both pictures whatever the kind, then the text centred in a 200-pixel field.
    HRESULT Draw();
};
