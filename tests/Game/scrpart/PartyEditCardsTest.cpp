/*
 * Draws party edit cards and a unit panel at a fixed point and checks them by the geometry, source
 * rectangles and colours left in their quads. The fixture loads the pictures, builds two digit
 * sets on them and hands both to each card, which then gets its character and position. Nothing is
 * read before a Draw, because drawing is what places the quads. A quad that was skipped keeps its
 * first vertices, and the tests use this to tell hidden parts from shown ones.
 */
#include "Game/scrpart/PartyEditCards.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Game/datachara/CharaScreenValues.h"
#include "Game/tsubomiutility/TsuTexture.h"
#include "support/PartyEditTest.h"

namespace {

constexpr POINT kAt{100, 100};

// Takes the smallest x and y over the strip, so the order of the vertices does not matter. Adding
// 0.5 before the cast rounds to the nearest pixel: 99.5 becomes 100 instead of 99.
POINT TopLeftOf(const CTsuTLSquareRender& quad)
{
    float left = 1e9f;
    float top = 1e9f;
    for (UINT i = 0; i < TSU_STRIP_VERTICES; ++i) {
        left = std::min(left, quad.Vertices()[i].x);
        top = std::min(top, quad.Vertices()[i].y);
    }
    return POINT{static_cast<int>(left + 0.5f), static_cast<int>(top + 0.5f)};
}

// Whether the quad was built at the card's offset (a quad never drawn keeps its first vertices).
bool DrawnAt(const CTsuTLSquareRender& quad, POINT offset)
{
    // Only x is compared, so offsets that share an x count as the same place.
    return TopLeftOf(quad).x == kAt.x + offset.x;
}

int SourceWidth(const CTsuTLSquareRender& quad)
{
    return static_cast<int>(quad.SrcRect().right - quad.SrcRect().left + 0.5f);
}

class PartyEditCardsTest : public PartyEditTest {
protected:
    void SetUp() override
    {
        PartyEditTest::SetUp();
        MakePool(3);
        WritePoolArchive();
        // Slots 0 and 1 take archive entries 11 and 12, and slots 2 and 3 take entries 0 and 1.
        // Each digit set is built on the texture of slot 2 + n, so that slot must be loaded first.
        for (UINT n = 0; n < 2; ++n) {
            ASSERT_EQ(TsuLoadTextureSlotFromZpak(pictures[n], "SG000.zpak", 11 + n), S_OK);
            ASSERT_EQ(TsuLoadTextureSlotFromZpak(pictures[2 + n], "SG000.zpak", n), S_OK);
            ASSERT_EQ(digits[n].Setup(pictures[2 + n].systemTexture.get(), 16 + 4 * n, 2), S_OK);
        }
    }
    void TearDown() override
    {
        // What this fixture loaded is released before the base fixture is torn down.
        for (TsuTextureSlot& slot : pictures)
            TsuReleaseTextureSlot(slot);
        for (CTsuNumTexResouce& set : digits)
            set.Release();
        PartyEditTest::TearDown();
    }
    CTexture* Panel() { return pictures[0].videoTexture; }
    CTexture* Sheet() { return pictures[1].videoTexture; }
    void Prepare(CPartyEditCharaCard& card, int layout, IBaseCharaInfo* c)
    {
        CTsuNumTexResouce* const styles[2] = {&digits[0], &digits[1]};
        card.SetTextures(Sheet(), styles, Panel(), layout);
        card.SetChara(c);
        card.param.x = kAt.x;
        card.param.y = kAt.y;
    }
    void Draw(CPartyEditCharaCard& card)
    {
        Frame(0xFF000000, [&card] { card.Draw(); });
    }

    TsuTextureSlot pictures[4];
    CTsuNumTexResouce digits[2];
};

}  // namespace

TEST_F(PartyEditCardsTest, EachPageOfAUnitCardShowsItsValues)
{
    // Offsets of the first digit of each number from the card's corner. Number 0 is on both pages,
    // 1 to 4 belong to page 0 and 5 to 8 to page 1.
    constexpr POINT kNumbers[9] = {{253, 2}, {88, 23}, {120, 39}, {238, 24}, {238, 39},
                                   {139, 24}, {139, 39}, {229, 24}, {229, 39}};
    for (const int page : {0, 1}) {
        SCOPED_TRACE(page);
        // Each page gets a new card, because on a reused one the numbers of the earlier page would
        // keep their drawn position and look visible.
        CPartyEditCharaCard card;
        Prepare(card, PARTY_CARD_UNIT, pool[0]);
        card.page = page;
        Draw(card);
        EXPECT_TRUE(DrawnAt(card.numbers[0].digits[0], kNumbers[0])) << "the level on both pages";
        // The two comparisons agree when the number belongs to the page. On page 1, number 3 gives
        // true against false and must be hidden, while number 6 gives false twice and must be
        // drawn.
        for (int n = 1; n < 9; ++n)
            EXPECT_EQ(DrawnAt(card.numbers[n].digits[0], kNumbers[n]), (n <= 4) == (page == 0)) << n;
        EXPECT_EQ(card.quads[CPartyEditCharaCard::PAGE_LABEL].SrcRect().top, page == 0 ? 306.0f : 336.0f);
    }
}

TEST_F(PartyEditCardsTest, TheTrainingGaugeIsProgressOverTermTruncated)
{
    struct Row {
        const char* name;
        int layout;
        bool training;
        int term;
        int progress;
        bool shown;
        int width;
    };
    // The full pool bar is 78 wide, so 5 of 7 gives 55.7, cut to 55, and 9 of 7 is held at 78. A
    // term of 0 has no ratio to divide by, so no bar is drawn.
    const Row rows[] = {
        {"pool", PARTY_CARD_POOL, true, 7, 5, true, 55},
        {"unit", PARTY_CARD_UNIT, true, 7, 5, true, 95},
        {"past the term fills it", PARTY_CARD_POOL, true, 7, 9, true, 78},
        {"no term, no ratio", PARTY_CARD_UNIT, true, 0, 3, false, 0},
        {"not in training", PARTY_CARD_POOL, false, 7, 5, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CSLGCharacter& c = *pool[1];
        c.flags = row.training ? CHARA_FLAG_IN_TRAINING : 0;
        // The character keeps the term in extra 1 and the progress in extra 0.
        c.SetExtra1(row.term);
        c.SetExtra0(row.progress);
        CPartyEditCharaCard card;
        Prepare(card, row.layout, &c);
        Draw(card);
        const CTsuTLSquareRender& bar = card.gauge[CPartyEditCharaCard::GAUGE_BAR];
        const POINT at = row.layout == PARTY_CARD_POOL ? POINT{87, 18} : POINT{85, 18};
        EXPECT_EQ(DrawnAt(bar, at), row.shown);
        // The width means something only for a bar that was drawn.
        if (row.shown) {
            EXPECT_EQ(SourceWidth(bar), row.width);
        }
    }
}

TEST_F(PartyEditCardsTest, APoolCardOfAUnitMemberIsGreyAtFullOpacity)
{
    Put(2, 0, 0);
    for (const int n : {0, 1}) {
        CPartyEditCharaCard card;
        Prepare(card, PARTY_CARD_POOL, pool[size_t(n)]);
        Draw(card);
        // Only the colour channels are halved; the alpha byte stays 0xFF, so the card is darkened
        // and not see-through.
        EXPECT_EQ(card.quads[CPartyEditCharaCard::FACE].Vertices()[0].diffuse, n == 0 ? 0xFF808080u : 0xFFFFFFFFu);
    }
}

TEST_F(PartyEditCardsTest, TheSelectionPulseSwingsEverySixTenths)
{
    CPartyEditCharaCard card;
    Prepare(card, PARTY_CARD_UNIT, pool[0]);
    card.SetState(PARTY_CARD_SELECTED);
    // A step of 300 ms is half of a 600 ms swing, so each draw moves the pulse by 0.5. It rises
    // from 0 to 1, turns there, and turns again at 0.
    g_FrameTimer.timeStep = 300;
    for (const float expected : {0.5f, 1.0f, 0.5f, 0.0f, 0.5f}) {
        Draw(card);
        EXPECT_NEAR(card.pulse.value, expected, 1e-4f);
    }
}

TEST_F(PartyEditCardsTest, RecordValuesOutsideTheTablesDrawNoCell)
{
    CSLGCharacter& c = *pool[2];
    // Neither this id nor god beast 0 has a cell in the sheets, so the face, name plate and strip
    // are skipped while the numbers are still drawn.
    c.id = 20;
    c.godBeast.id = 0;
    CPartyEditCharaCard card;
    Prepare(card, PARTY_CARD_UNIT, &c);
    Draw(card);
    EXPECT_FALSE(DrawnAt(card.quads[CPartyEditCharaCard::FACE], {0, 3}));
    EXPECT_FALSE(DrawnAt(card.quads[CPartyEditCharaCard::NAME_PLATE], {110, 2}));
    EXPECT_FALSE(DrawnAt(card.quads[CPartyEditCharaCard::STRIP], {0, 0}));
    EXPECT_TRUE(DrawnAt(card.numbers[0].digits[0], {253, 2})) << "the values still show";
}

TEST_F(PartyEditCardsTest, AnAllRounderUnitShowsOneMiddleCardOnTheSecondBackground)
{
    Put(1, 2, 0);
    CPartyEditUnitPanel panel;
    CTsuNumTexResouce* const styles[2] = {&digits[0], &digits[1]};
    panel.SetTextures(Panel(), Sheet(), styles);
    panel.param.x = kAt.x;
    panel.param.y = kAt.y;
    panel.SetUnit(Unit(1));
    Frame(0xFF000000, [&panel] { panel.Draw(); });
    // The reference stays on card 2, so the same face is measured before and after the unit
    // changes.
    const CTsuTLSquareRender& face = panel.cards[2].quads[CPartyEditCharaCard::FACE];
    EXPECT_EQ(TopLeftOf(face).x, kAt.x + 29) << "role 2's own place";
    EXPECT_EQ(panel.quads[CPartyEditUnitPanel::BACKGROUND].SrcRect().top, 0.0f);
    // Number cells are 21 wide and start at 292; this one is two cells along, at 334.
    EXPECT_EQ(panel.quads[CPartyEditUnitPanel::UNIT_NUMBER].SrcRect().left, 292.0f + 21 * 2);

    // The flag that allows the change is set before UpdateAllRounder is asked to make it.
    Unit(1)->flags |= SLG_UNIT_ALL_ROUNDER_ALLOWED;
    ASSERT_EQ(Unit(1)->UpdateAllRounder(true), S_OK);
    // SetUnit is not called again, so the new layout shows that the panel looks at the unit's
    // state when it draws.
    Frame(0xFF000000, [&panel] { panel.Draw(); });
    EXPECT_EQ(TopLeftOf(face).x, kAt.x + 28);
    // The middle card sits 62 below the panel's top, and the face lies another 3 below the card's.
    EXPECT_EQ(TopLeftOf(face).y, kAt.y + 62 + 3);
    EXPECT_EQ(panel.quads[CPartyEditUnitPanel::BACKGROUND].SrcRect().top, 201.0f);
    // Role 0 now leads to the card that stood for role 2, since the unit shows a single card.
    EXPECT_EQ(&panel.CardOf(0), &panel.cards[2]);
}
