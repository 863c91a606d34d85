#pragma once
// The unit information window: the characters of strategy units in framed
// panels, for each role slot the face, name, level, hit points and skills.
// The map keeps it open as a passive panel over the unit under the cursor
// (modes 0 and 1) or opens it to choose a unit before a battle (mode 2); the
// battle opens it with two parties of its own (mode 3). Role slots are
// swapped and the character screens asked for through the opener.

#include <array>
#include <vector>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/TextControl/TextField.h"
#include "Common/TextControl/TextFieldCharRender.h"
#include "Common/UserInterface/UIFItemFocus.h"
#include "Common/WindowControl/PolyWindow.h"
#include "Game/PartyInfoWnd/PartyInfoWndRes.h"
#include "Game/scrpart/ExclScreenCall.h"
#include "Game/slgpart/SLGWindowScheme.h"

class CSLGUnit;
class IBaseCharaInfo;
struct GodBeastSkillSlot;

constexpr int PARTY_WND_MODE_PLAYER = 0;
constexpr int PARTY_WND_MODE_ENEMY = 1;
constexpr int PARTY_WND_MODE_CHOOSE = 2;
constexpr int PARTY_WND_MODE_BATTLE = 3;
constexpr size_t PARTY_WND_UNITS = 6;
constexpr int PARTY_WND_ROLES = 3;
constexpr WORD PARTY_WND_ITEM_ID = 1111;

// The kinds of the window's requests to its opener (message 13, {window task, kind, argument, second}):
// a status or skill screen (argument the CExclScreenCall, second the opener's HRESULT, preset to E_FAIL),
// a role swap in the battle (argument and second the two slots), a cancel (argument the sub-code).
constexpr DWORD PARTY_WND_REQUEST_SCREEN = 0;
constexpr DWORD PARTY_WND_REQUEST_SKILL_PANEL = 1;
constexpr DWORD PARTY_WND_REQUEST_SWAP = 2;
constexpr DWORD PARTY_WND_REQUEST_CANCEL = 4;

// How a cancel came: by mouse inside or outside the first panel, by keys with or without a focused button.
constexpr int PARTY_WND_CANCEL_MOUSE_INSIDE = 1;
constexpr int PARTY_WND_CANCEL_MOUSE_OUTSIDE = 2;
constexpr int PARTY_WND_CANCEL_KEYS_FOCUSED = 3;
constexpr int PARTY_WND_CANCEL_KEYS = 4;

// Option: deciding a character of a player unit opens its status screen instead of selecting it.
constexpr DWORD PARTY_WND_OPTION_STATUS_AT_ONCE = 0x4;

constexpr int PARTY_WND_BUTTONS = 23;
constexpr int PARTY_WND_DECIDE = 0;
constexpr int PARTY_WND_CANCEL = 1;
constexpr int PARTY_WND_FIRST_TAB = 3;
constexpr int PARTY_WND_FIRST_PANEL = 9;
constexpr int PARTY_WND_SECOND_PANEL = 16;

// Display flags: the decide and cancel buttons, the unit tabs, the two panels.
constexpr DWORD PARTY_WND_SHOW_BUTTONS = 0x1;
constexpr DWORD PARTY_WND_SHOW_TABS = 0x4;
constexpr DWORD PARTY_WND_SHOW_FIRST = 0x8;
constexpr DWORD PARTY_WND_SHOW_SECOND = 0x10;

// Button looks.
constexpr int PARTY_BUTTON_NORMAL = 0;
constexpr int PARTY_BUTTON_FOCUSED = 1;
constexpr int PARTY_BUTTON_PRESSED = 2;
constexpr int PARTY_BUTTON_GREYED = 3;

constexpr LONG PARTY_WND_LEFT_X = 14;
constexpr LONG PARTY_WND_RIGHT_X = 408;
constexpr LONG PARTY_WND_TOP = 38;
constexpr LONG PARTY_WND_PANEL_WIDTH = 377;
constexpr UINT PARTY_WND_NAME_EDGE = 256;
constexpr char PARTY_WND_NAME_PICTURES[] = "CharaName18.4ag";

struct SPartyInfoParty {
    IBaseCharaInfo* characters[PARTY_WND_ROLES] = {};
    IBaseCharaInfo* single = nullptr;
    IBaseCharaInfo* extra = nullptr;
    BYTE singleMode = 0;
    BYTE secondSide = 0;
    int counter = 0;

    // The unit's record as the map gives it.
    static SPartyInfoParty OfUnit(const CSLGUnit& unit);
    bool HasCharacter() const;
};

class CPartyInfoWndParam {
public:
    virtual ~CPartyInfoWndParam() = default;

    HRESULT AddFirstUnit(CSLGUnit* unit);
    HRESULT AddSecondUnit(CSLGUnit* unit);
    // At least one of the three characters; with single mode the first given is the single character.
    HRESULT SetFirstParty(IBaseCharaInfo* c0, IBaseCharaInfo* c1, IBaseCharaInfo* c2, IBaseCharaInfo* extra,
                          BYTE singleMode);
    HRESULT SetSecondParty(IBaseCharaInfo* c0, IBaseCharaInfo* c1, IBaseCharaInfo* c2, IBaseCharaInfo* extra,
                           BYTE singleMode, int counter);

    std::vector<CSLGUnit*> firstUnits;
    std::vector<CSLGUnit*> secondUnits;
    SPartyInfoParty firstParty;
    SPartyInfoParty secondParty;
    GsUIF::CItem* parentItem = nullptr;
    WORD itemId = 0;
    DWORD mvPrio = 0;
    DWORD drPrio = 0;
    int mode = 0;
    int side = 0;
    int turnCount = 0;
    BYTE firstIsPlayer = 1;
    BYTE singleButton = 0;
    BYTE waitAfterCancel = 0;
    DWORD options = 0;
    BYTE* mouseMode = nullptr;
    int* result = nullptr;
};

struct PartyInfoButton {
    GsUIF::CItem* item = nullptr;
    int look = PARTY_BUTTON_NORMAL;
};

// What one slot of a panel shows: the character, its skill, and where its name and face lie in the name texture.
struct PartyInfoSlot {
    IBaseCharaInfo* character = nullptr;
    const GodBeastSkillSlot* skill = nullptr;
    bool named = false;
    RECT name{};
    RECT face{};
};

constexpr int PARTY_WND_FRAMES = 6;
constexpr int PARTY_WND_FIELDS = 8;

class CTWork_PartyInfoWnd : public CSLGWindowWork {
public:
    ~CTWork_PartyInfoWnd() override;
    void OnChildNotice(const GsUIF::ItemNotifyInfo& notice) override;
    GsUIF::CItem* EntryCandidate(bool fromEnd) const override;

    SPartyInfoParty& Party(int panel) { return parties[static_cast<size_t>(panel)]; }
    const SPartyInfoParty& Party(int panel) const { return parties[static_cast<size_t>(panel)]; }
    POINT Origin(int panel) const { return panel == 0 ? firstOrigin : POINT{PARTY_WND_RIGHT_X, PARTY_WND_TOP}; }
    CSLGUnit* CurrentUnit() const;
    bool ShowsTabs() const { return (display & PARTY_WND_SHOW_TABS) != 0 && unitCount > 0; }

    CPartyInfoWndRes ownHolder;
    CPartyInfoWndRes* holder = nullptr;
    int* result = nullptr;
    DWORD options = 0;
    int mode = 0;
    int turnCount = 0;
    BYTE firstIsPlayer = 1;
    BYTE singleButton = 0;
    BYTE waitAfterCancel = 0;
    DWORD drPrio = 0;

    std::array<CSLGUnit*, PARTY_WND_UNITS> units{};
    int unitCount = 0;
    int current = 0;
    CSLGUnit* enemyUnit = nullptr;
    std::array<SPartyInfoParty, 2> parties{};
    POINT firstOrigin{PARTY_WND_LEFT_X, PARTY_WND_TOP};
    bool onLeft = true;
    DWORD display = 0;

    std::array<PartyInfoButton, PARTY_WND_BUTTONS> buttons{};
    GsUIF::CItemFocus focus;
    // Select up, left, down, right.
    std::array<int, 4> entryButtons{};
    int decidedId = -1;
    int decidedPanel = 0;
    DWORD decidedChara = 0;
    int selectedSlot = -1;
    int swapTarget = -1;
    bool busy = false;
    bool disabledByOpener = false;
    bool surrendered = false;
    LONG blinkMs = 0;
    CExclScreenCall screenRequest;
    TaskRequest request{};

    CVTexture* pictures[2] = {};
    CSTexture nameSource;
    CVTexture* names = nullptr;
    CGsSprite sprites;
    std::array<CPolyWindow, PARTY_WND_FRAMES> frames;
    CTextFieldCharTextureBuffer pages;
    // Three slots and the extra row for each panel.
    std::array<CTextField, PARTY_WND_FIELDS> fields;
    std::array<PartyInfoSlot, 2 * PARTY_WND_ROLES> slots{};
};

// The window hidden under the parent; the holder null loads one of the window's own.
HRESULT TMakePartyInfoWnd(CTaskInfo** slot, CTaskInfo* parent, const CPartyInfoWndParam* param,
                          CPartyInfoWndRes* holder);
HRESULT GetPartyInfoWndWork(CTaskInfo* task, CTWork_PartyInfoWnd** work);

HRESULT TCtrlPartyInfoWnd_SurrenderRelease(CTaskInfo* task);
HRESULT TCtrlPartyInfoWnd_SurrenderRestore(CTaskInfo* task);
HRESULT TCtrlPartyInfoWnd_UpdatePartyInfo(CTaskInfo* task);
HRESULT TCtrlPartyInfoWnd_WaitEnd(CTaskInfo* task);
HRESULT TCtrlPartyInfoWnd_EnableInput(CTaskInfo* task, bool on);
bool TCtrlPartyInfoWnd_IsWaiting(CTaskInfo* task);
bool TCtrlPartyInfoWnd_IsInputEnabled(CTaskInfo* task);
bool TCtrlPartyInfoWnd_IsOnLeft(CTaskInfo* task);
bool TCtrlPartyInfoWnd_IsSwapping(CTaskInfo* task);

// The window's parts shared by its files.
int* TMvPartyInfoWnd(int* result, CTaskInfo* task);
int* TDrPartyInfoWnd(int* result, CTaskInfo* task);
// The buttons of the display flags with their navigation, the records cleared.
HRESULT BuildPartyInfoButtons(CTWork_PartyInfoWnd& work);
void SetPartyInfoNavigation(CTWork_PartyInfoWnd& work);
// Enter input: busy cleared, the root shown unless disabled, the focus set, the holder unlocked.
void EnterPartyInfoInput(CTWork_PartyInfoWnd& work, int next);
HRESULT PartyInfoInput(CTWork_PartyInfoWnd& work);
HRESULT PartyInfoSwapInput(CTWork_PartyInfoWnd& work);
HRESULT PartyInfoSwap(CTWork_PartyInfoWnd& work);
HRESULT PartyInfoScreenRequest(CTWork_PartyInfoWnd& work, bool skill);
void GreyForSwap(CTWork_PartyInfoWnd& work);
// Whether the index within a panel is a skill button.
bool IsPartyInfoSkillButton(const SPartyInfoParty& party, int index);
// A panel's last button id.
int PartyInfoBottomButton(const SPartyInfoParty& party, int base);
// The text fields, the frames and the page set; the texts of a panel into its slots and the name texture.
HRESULT SetupPartyInfoDrawing(CTWork_PartyInfoWnd& work);
HRESULT BuildPartyInfoTexts(CTWork_PartyInfoWnd& work, int panel);
HRESULT UploadPartyInfoNames(CTWork_PartyInfoWnd& work);
// The hit-point colour of current against maximum; a maximum of 0 takes the lowest row.
COLORREF PartyInfoRatioColour(int current, int maximum, bool fallen);
// The panel's height by mode and party.
LONG PartyInfoPanelHeight(const CTWork_PartyInfoWnd& work, int panel);
