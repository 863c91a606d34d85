#pragma once
// The pieces of the party edit screen: a character card (face, background
// strip, name plate, page label, nine values and a training gauge), the unit
// panel of three cards, the scroll arrow and the page button.

#include "Game/sazamiutility/Interpolator.h"
#include "Game/tsubomiutility/TsuButtonRender.h"
#include "Game/tsubomiutility/TsuNumberRender.h"

class CSLGUnit;
class CSLGCharacter;
class CTexture;
class IBaseCharaInfo;

constexpr int PARTY_CARD_NORMAL = 0;
constexpr int PARTY_CARD_HOVERED = 1;
constexpr int PARTY_CARD_SELECTED = 2;
constexpr int PARTY_CARD_INVALID = 4;
constexpr int PARTY_CARD_UNIT = 0;
constexpr int PARTY_CARD_POOL = 1;
constexpr int PARTY_PANEL_CARDS = 3;
constexpr SIZE PARTY_PANEL_SIZE{313, 201};
constexpr float PARTY_PULSE_SECONDS = 0.6f;

class CPartyEditCharaCard {
public:
    enum Quad { FACE, STRIP, NAME_PLATE, PAGE_LABEL, QUAD_COUNT };
    enum Gauge { GAUGE_GROUND, GAUGE_BAR, GAUGE_COUNT };
    static constexpr int NUMBER_COUNT = 9;

    CPartyEditCharaCard();
    virtual ~CPartyEditCharaCard() = default;
    CPartyEditCharaCard(const CPartyEditCharaCard&) = delete;
    CPartyEditCharaCard& operator=(const CPartyEditCharaCard&) = delete;

    // styles: style 0 (16 pixels) and style 1 (20 pixels).
    void SetTextures(CTexture* cardPicture, CTsuNumTexResouce* const (&styles)[2], CTexture* panelPicture, int layoutKind);
    void SetChara(IBaseCharaInfo* shown);
    void SetState(int value);
    void Reset();
    void Draw();
    // The strip's area as the card is drawn.
    int HitTestCursor();

    int state = PARTY_CARD_NORMAL;
    int page = 0;
    CTsuTLSquareRender quads[QUAD_COUNT];
    IBaseCharaInfo* character = nullptr;
    SquareRenderParam param;  // rotation in degrees; the alpha byte is the card's opacity
    CTsuNumberRender numbers[NUMBER_COUNT];
    SceneInterpolator pulse{};
    int layout = PARTY_CARD_UNIT;
    CTsuTLSquareRender gauge[GAUGE_COUNT];

private:
    POINT TopLeft() const;
    void UpdateColour();
    void SetSources();
    void SetGauge();
    // The quad turned and scaled about the card's pivot, standing at `offset` from its top-left.
    void Place(CTsuTLSquareRender& quad, POINT offset, float scaleX) const;
    void DrawQuad(CTsuTLSquareRender& quad, POINT offset, float scaleX);
    void DrawNumber(int n, POINT offset);
    void DrawNumbers();
    void DrawHighlight();

    bool faceShown = false;
    bool nameShown = false;
    bool stripShown = false;
    bool gaugeShown = false;
};

class CPartyEditUnitPanel {
public:
    enum Quad { BACKGROUND, UNIT_NUMBER, MARK_HOVERED, MARK_OPTION, QUAD_COUNT };

    void SetTextures(CTexture* panelPicture, CTexture* cardPicture, CTsuNumTexResouce* const (&styles)[2]);
    void SetUnit(CSLGUnit* shown);
    void SetMember(int slot, IBaseCharaInfo* member);
    void SetPage(int value);
    void Draw();
    // The card standing for a role: in all-rounder mode the one drawn card.
    CPartyEditCharaCard& CardOf(int slot);
    // The all-rounder mark's area (the hovered mark's, shown or not).
    int MarkUnderCursor();
    bool IsAllRounder() const;

    int page = 0;
    CTsuTLSquareRender quads[QUAD_COUNT];
    SquareRenderParam param;  // rotation in degrees
    CSLGUnit* unit = nullptr;
    CTsuNumberRender ipRate;
    CPartyEditCharaCard cards[PARTY_PANEL_CARDS];
    bool hovered = false;

private:
    int DrawnCard() const;
    void PlaceQuad(CTsuTLSquareRender& quad, POINT offset) const;
    void UpdateIPRate();
};

// A scroll arrow: -1 hidden, 0 normal, 1 hovered (drawn once more, added), 2 pressed.
class CAllowRender : public CTsuTLSquareRender {
public:
    HRESULT RenderTransformed() override;

    int state = 0;
};

// The page button: its own quad's parameters drawn through the button of the current page's rows.
class CPartyEditPMWindow : public CTsuTLSquareRender {
public:
    HRESULT RenderTransformed() override;
    void SetPage(int value);

    CTsuButtonRender<long> button;
    int page = 0;
};
