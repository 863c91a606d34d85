#pragma once
// One skill slot row: a bar in the skill's colour carrying its name, powers,
// cost, uses, target label and feature icons. The active slot of its type is
// drawn on the larger bar; a hovered row is highlighted, a disabled one grey.

#include "Game/scrpart/SkillFeatures.h"
#include "Game/tsubomiutility/TsuNumberRender.h"
#include "Game/tsubomiutility/TsuTextRender.h"

class CTexture;
struct GodBeastSkillSlot;

constexpr int SKILL_WINDOW_NORMAL = 0;
constexpr int SKILL_WINDOW_HOVERED = 1;
constexpr int SKILL_WINDOW_SELECTED = 2;
constexpr int SKILL_WINDOW_DISABLED = 3;
// The active bar stands this far left and up of the anchor.
constexpr POINT SKILL_WINDOW_ACTIVE_SHIFT{36, 4};

class CTsuSkillWindow {
public:
    enum Number { MATERIAL, FORCE, COST, USES, MAX_USES, NUMBER_COUNT };

    CTsuSkillWindow();
    virtual ~CTsuSkillWindow();
    CTsuSkillWindow(const CTsuSkillWindow&) = delete;
    CTsuSkillWindow& operator=(const CTsuSkillWindow&) = delete;

    void InitFields();
    void Setup(CTsuNumTexResouce* digits, CTexture* backgroundPicture, CTexture* labelPicture, CTexture* iconPicture);
    // The empty slot's bar takes the god beast's attribute.
    HRESULT SetContent(const GodBeastSkillSlot* shown, int godBeastAttribute, bool isActive);
    void SetActive(bool isActive);
    void SetState(int value) { state = value; }
    int IsUnderCursor();
    void Draw();
    void Release();

    // The bar's width: 366 active, 341 not.
    int BarWidth() const;

    CTsuTLSquareRender background;
    CTsuNumberRender numbers[NUMBER_COUNT];
    const GodBeastSkillSlot* entry = nullptr;
    int state = SKILL_WINDOW_NORMAL;
    CTexture* backgroundPicture = nullptr;
    int x = 0;
    int y = 0;
    float rotation = 0;  // degrees
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    D3DCOLOR colour = 0xFFFFFFFF;
    bool active = false;
    CTsuTextRender name;
    CTsuTLSquareRender target;
    CTsuTLSquareRender icons[SKILL_FEATURE_SLOTS];
    int iconCount = 0;
    // The hover frame's caps.
    CTsuTLSquareRender frame[2];
    int godBeastAttribute = 1;

private:
    POINT TopLeft() const;
    POINT ContentShift() const;
    // The quad turned and scaled about the anchor, standing at `at` unturned.
    void Place(CTsuTLSquareRender& quad, POINT at) const;
    void DrawQuad(CTsuTLSquareRender& quad, POINT at, D3DCOLOR tint);
    void DrawContents(D3DCOLOR tint);
    void DrawHighlight();
};
