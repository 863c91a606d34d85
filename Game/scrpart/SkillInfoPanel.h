#pragma once
// The card of one skill: its numbers, name, labels, feature icons, limited
// mark, ability picture and description pages leafed through with two page
// buttons. The owner places, turns and scales it, feeds it input and draws it.

#include "Game/scrpart/ExclPageWipe.h"
#include "Game/scrpart/SkillFeatures.h"
#include "Game/tsubomiutility/TsuButtonRender.h"
#include "Game/tsubomiutility/TsuNumberRender.h"
#include "Game/tsubomiutility/TsuTextRender.h"
#include "Game/tsubomiutility/TsuTextureLoader.h"

struct TsuCursorTarget;
class CTexture;
class IBaseCharaInfo;
struct GodBeastSkillSlot;

constexpr int SKILL_PAGE_PREVIOUS = 0;
constexpr int SKILL_PAGE_NEXT = 1;
constexpr int SKILL_BUTTON_NORMAL = 0;
constexpr int SKILL_BUTTON_HOVERED = 1;
constexpr int SKILL_BUTTON_PRESSED = 2;
constexpr int SKILL_CARD_WIDTH = 369;
constexpr int SKILL_CARD_HEIGHT = 510;

class CSkillInfoPanel {
public:
    enum Number { LEVEL, USES, MAX_USES, COST, TARGET_LEVEL, MATERIAL, FORCE, NUMBER_COUNT };
    enum Label { TIMING, ATTRIBUTE, TARGET, DURATION, LABEL_COUNT };

    CSkillInfoPanel();
    virtual ~CSkillInfoPanel();
    CSkillInfoPanel(const CSkillInfoPanel&) = delete;
    CSkillInfoPanel& operator=(const CSkillInfoPanel&) = delete;

    void InitParams();
    void Setup(CTexture* background, CTexture* labels, CTsuNumTexResouce* large, CTsuNumTexResouce* medium,
               CTsuNumTexResouce* small);
    // Queues the pages and the ability picture on the loader; the owner polls it, then ShowFirstPages.
    HRESULT SetSkill(const IBaseCharaInfo* character, const GodBeastSkillSlot* entry);
    void ShowFirstPages();
    // The new page; the owner offers only a direction that exists.
    int TurnPage(int direction);
    // 1 while the wipe runs.
    int StepPageTurn();
    void Draw();
    void ResetButtons();
    void HoverButton(int n);
    void PressButton(int n);
    void Release();

    int PageCount() const;
    // Whether the page button's direction exists from the current page.
    bool CanTurn(int button) const;
    // Only a card of more than one page shows its buttons.
    bool ButtonUnderCursor(int button);

    const GodBeastSkillSlot* entry = nullptr;
    // Rotation in degrees; the pivot is half the background once drawn.
    SquareRenderParam param;
    CTsuNumberRender numbers[NUMBER_COUNT];
    CTsuTextRender name;
    CTsuNumberRender pageCount;
    CTsuNumberRender currentPageNumber;
    CTsuNumberDigitRender separator;
    CTsuNumberDigitRender dashes[2];
    CTsuButtonRender<long> buttons[2];
    int currentPage = 0;
    CZpakMulTextureLoader loader;
    CTsuTLSquareRender background;
    CTsuTLSquareRender labels[LABEL_COUNT];
    int labelRows[LABEL_COUNT] = {};
    CTsuTLSquareRender icons[SKILL_FEATURE_SLOTS];
    CTsuTLSquareRender ability;
    // 0 the shown page, 1 the leaving one.
    CExclPageWipe wipe;
    const IBaseCharaInfo* character = nullptr;
    CTsuNumberRender duration;
    int durationKind = 0;
    CTsuTLSquareRender limitedMark;

private:
    const TsuLoadEntry* PageEntry(int page) const;
    void ShowPage(int quad, int page);
    void SetLabel(int label, int row, const RECT* rects, int count);
    void SetIcons(const CSkillInfo& skill);
    HRESULT QueuePictures(const CSkillInfo& skill);
    bool ShowsTargetLevel() const;
    // The element drawn about the card's pivot with the card's turn, scale and colour.
    void DrawQuad(CTsuTLSquareRender& quad, POINT offset) const;
    void DrawNumber(CTsuNumberRender& number, POINT offset) const;
    void DrawPageControls();

    char m_pageKey[4] = {};
    bool m_pivotSet = false;
};

enum class SkillPageInput { None, Hovered, Turned };

// Presses the button and turns its card's page, with the decision sound.
void SkillCardTurn(CSkillInfoPanel& card, int button);
// One frame of a card's page input: with the mouse the page button under the
// cursor is hovered (the cursor record in the area, the cursor sound on a
// change) and a left click turns when its direction exists; with the keys
// select left, else select right, turns. Both buttons go back to normal first.
SkillPageInput SkillCardPageInput(CSkillInfoPanel& card, TsuCursorTarget& cursor, int area);
