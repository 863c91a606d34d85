#pragma once
// The construction window: the architects of the acting unit, the buildings
// the chosen one can raise with their highest level, a preview, name and
// explanation pages of the chosen building at a chosen level, and the choice
// confirmed and handed back to the map in a result record.

#include <array>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Game/Construction/ConstructionWndRes.h"
#include "Game/datachara/Architect.h"
#include "Game/slgpart/SLGWindowScheme.h"

class IBaseCharaInfo;

constexpr UINT ARCHITECT_TYPES = 4;
constexpr UINT ARCHITECT_LEVELS = 10;
constexpr UINT ARCHITECT_BUILDINGS = 12;
constexpr UINT CONSTRUCTION_CHARAS = 3;
constexpr UINT CONSTRUCTION_BUTTONS = 21;
constexpr int CONSTRUCTION_BUTTON_DECIDE = 0;
constexpr int CONSTRUCTION_BUTTON_CANCEL = 1;
constexpr int CONSTRUCTION_BUTTON_LEVEL_UP = 2;
constexpr int CONSTRUCTION_BUTTON_LEVEL_DOWN = 3;
constexpr int CONSTRUCTION_BUTTON_PAGE_PREVIOUS = 4;
constexpr int CONSTRUCTION_BUTTON_PAGE_NEXT = 5;
constexpr int CONSTRUCTION_BUTTON_ARCHITECT = 6;
constexpr int CONSTRUCTION_BUTTON_BUILDING = 9;
constexpr int CONSTRUCTION_BUTTON_GREYED = 3;

constexpr char BUILDING_PREVIEW_PICTURES[] = "BuildingPreview.4ag";
constexpr char BUILDING_NAME_PICTURES[] = "BuildingNameB.4ag";
constexpr char BUILDING_EXPLANATION_PICTURES[] = "BuildingExpl.4ag";

// What the map reads once the window has ended; all zero on cancel.
struct ConstructionWndResult {
    IBaseCharaInfo* architect = nullptr;
    DWORD building = 0;
    DWORD level = 0;
    DWORD progressTarget = 0;  // B of the architect's type
    DWORD manaCost = 0;        // A of the architect's type
};

class CConstructionWndParam {
public:
    virtual ~CConstructionWndParam() = default;

    HRESULT AddChara(IBaseCharaInfo* character);
    IBaseCharaInfo* GetChara(UINT i) const;
    UINT GetCount() const { return count; }

    IBaseCharaInfo* characters[CONSTRUCTION_CHARAS] = {};
    UINT count = 0;
    GsUIF::CItem* parentItem = nullptr;
    WORD itemId = 3000;
    int mvPrio = 7805;
    int drPrio = 7815;
    BYTE* mouseMode = nullptr;
    ConstructionWndResult* result = nullptr;
};

// [type][architect level][building], each entry a record of the type's table or null.
using ArchitectIndex = std::array<std::array<std::array<const CArchitect*, ARCHITECT_BUILDINGS>, ARCHITECT_LEVELS>,
                                  ARCHITECT_TYPES>;

// The four architect tables into the index; an inconsistent table is 0x8007000D.
HRESULT BuildArchitectIndex(ArchitectIndex* index);
// A (mana cost) and B (progress target) of a building record for architect type 1..4.
DWORD BuildingManaCost(const CBuilding& building, int type);
DWORD BuildingProgressTarget(const CBuilding& building, int type);
// Pages of a building's explanation and the picture of each; buildings outside 1..12 have none.
int BuildingExplanationPages(DWORD building);
int BuildingExplanationPicture(DWORD building, int page);

struct ConstructionArchitect {
    IBaseCharaInfo* character = nullptr;
    int type = 0;
    int level = 0;
};

struct ConstructionBuilding {
    UINT index = 0;
    const CArchitect* architect = nullptr;
    const CBuilding* building = nullptr;  // at the architect's highest level
};

struct ConstructionButton {
    GsUIF::CItem* item = nullptr;
    int state = 0;
};

class CTWork_ConstructionWnd : public CSLGWindowWork {
public:
    ~CTWork_ConstructionWnd() override;
    void OnChildNotice(const GsUIF::ItemNotifyInfo& notice) override;
    GsUIF::CItem* EntryCandidate(bool fromEnd) const override;

    const ConstructionArchitect& Architect() const { return architects[selectedArchitect - CONSTRUCTION_BUTTON_ARCHITECT]; }
    const ConstructionBuilding& Building() const { return buildings[selectedBuilding - CONSTRUCTION_BUTTON_BUILDING]; }
    DWORD HighestLevel() const { return Building().architect->values[3]; }

    CConstructionWndRes ownHolder;
    CConstructionWndRes* holder = nullptr;
    ConstructionWndResult* result = nullptr;
    BYTE* mouseModeOut = nullptr;
    int drPrio = 0;
    int mana = 0;
    ArchitectIndex index{};
    std::array<ConstructionArchitect, CONSTRUCTION_CHARAS> architects{};
    UINT architectCount = 0;
    std::array<ConstructionBuilding, ARCHITECT_BUILDINGS> buildings{};
    UINT buildingCount = 0;
    std::array<ConstructionButton, CONSTRUCTION_BUTTONS> buttons{};
    int selectedArchitect = CONSTRUCTION_BUTTON_ARCHITECT;
    int selectedBuilding = CONSTRUCTION_BUTTON_BUILDING;
    const CBuilding* shown = nullptr;
    int levelIndex = 0;
    int page = 0;
    CVTexture* window = nullptr;
    CGsSprite sprites;
};

// The window hidden under the parent; the holder null loads one of the window's own.
HRESULT TMakeConstructionWnd(CTaskInfo** slot, CTaskInfo* parent, const CConstructionWndParam* param,
                             CConstructionWndRes* holder);
HRESULT GetConstructionWndWork(CTaskInfo* task, CTWork_ConstructionWnd** work);
// Draw function: the window from its texture at its opacity.
int* TDrConstructionWnd(int* result, CTaskInfo* task);
