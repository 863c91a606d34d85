#pragma once
// The energy-jump window: the map's candidate places as rows of their name
// pictures, eight at a time with scroll buttons, one pressed and then chosen
// with the mouse or the keys, the choice written back into the caller's list.

#include <array>
#include <vector>

#include "Common/TaskSystem/TaskWork.h"
#include "Game/sazamiutility/Interpolator.h"
#include "Game/tsubomiutility/TsuSquareRender.h"
#include "Game/tsubomiutility/TsuTextureLoader.h"

class CSLGPlace;
class CTaskInfo;
class CVTexture;

constexpr char ENERGY_JUMP_ARCHIVE[] = "SG000.zpak";
constexpr DWORD ENERGY_JUMP_CONTENT = 20;
constexpr int ENERGY_JUMP_ROWS = 8;

// Owned by the map: the candidates it pushed, and the place chosen (null when
// the window was left without one).
class CEnergyJumpPlaceList {
public:
    void Reset();
    HRESULT Push(CSLGPlace* place);
    int GetCount() const { return static_cast<int>(m_places.size()); }
    CSLGPlace* Get(int i) const;

    CSLGPlace* result = nullptr;

private:
    std::vector<CSLGPlace*> m_places;
};

struct EnergyJumpEntry {
    CSLGPlace* place = nullptr;
    CVTexture* texture = nullptr;  // the name loader's; null when the picture did not load
    int width = 0;
    int height = 0;
};

struct EnergyJumpRow {
    int entry = -1;
    CTsuTLSquareRender sprite;
};

struct EnergyJumpButton {
    int state = 0;
    CTsuTLSquareRender sprite;
};

// A focus group and an item in it; -1 for none.
struct EnergyJumpFocus {
    int group = -1;
    int item = -1;
    bool operator==(const EnergyJumpFocus&) const = default;
};

class CEnergyJumpWork : public ITaskWork {
public:
    using StateFunction = HRESULT (CEnergyJumpWork::*)();
    using DrawFunction = HRESULT (CEnergyJumpWork::*)();

    static constexpr int GROUP_LIST = 0;
    static constexpr int GROUP_SCROLL = 1;
    static constexpr int GROUP_BUTTONS = 2;
    static constexpr int SCROLL_UP = 0;
    static constexpr int SCROLL_DOWN = 1;
    static constexpr int BUTTON_OK = 0;
    static constexpr int BUTTON_CANCEL = 1;
    static constexpr int BUTTON_NORMAL = 0;
    static constexpr int BUTTON_FOCUSED = 1;
    static constexpr int BUTTON_PRESSED = 2;
    static constexpr int BUTTON_DISABLED = 3;
    static constexpr int HIGHLIGHT_HOVERED = 0;
    static constexpr int HIGHLIGHT_PRESSED = 1;
    static constexpr int HIGHLIGHT_CHOSEN = 2;
    static constexpr int NONE = -1;

    CEnergyJumpWork() = default;
    ~CEnergyJumpWork() override;
    CEnergyJumpWork(const CEnergyJumpWork&) = delete;
    CEnergyJumpWork& operator=(const CEnergyJumpWork&) = delete;

    // The states in order.
    HRESULT SetUp();
    HRESULT Loading();
    HRESULT FadeIn();
    HRESULT Input();
    HRESULT Closing();
    HRESULT Draw();

    // The loaders with every texture they hold.
    void ReleaseAll();
    int Count() const { return static_cast<int>(entries.size()); }
    bool Scrolls() const { return Count() > ENERGY_JUMP_ROWS; }
    bool OkEnabled() const { return pressedRow != NONE; }

    CTsuTLSquareRender background;
    EnergyJumpFocus focus;
    EnergyJumpFocus previousFocus;
    CZpakMulTextureLoader pictures;
    CTsu4agMTTextureLoader names;
    CEnergyJumpPlaceList* list = nullptr;
    std::vector<EnergyJumpEntry> entries;
    std::array<EnergyJumpRow, ENERGY_JUMP_ROWS> rows;
    int visibleRows = 0;
    int firstEntry = 0;
    std::array<EnergyJumpButton, 2> scroll;
    std::array<EnergyJumpButton, 2> buttons;
    std::array<CTsuTLSquareRender, 3> highlights;
    int hoveredRow = NONE;
    int chosenRow = NONE;
    int pressedRow = NONE;
    POINT at{};
    int alpha = 0;
    SceneInterpolator fade{};
    EnergyJumpFocus keyFocus{GROUP_LIST, 0};
    bool endRequest = false;
    StateFunction stateFunction = &CEnergyJumpWork::SetUp;
    DrawFunction drawFunction = nullptr;
    CTaskInfo* task = nullptr;

private:
    void Next(StateFunction state) { stateFunction = state; }
    void BuildSprites(CVTexture* window);
    void BuildRows();
    void SetAlpha(int value);
    void ResetButtons();
    EnergyJumpFocus PickByMouse(bool* decided);
    EnergyJumpFocus NavList(DWORD keys) const;
    EnergyJumpFocus NavScroll(DWORD keys) const;
    EnergyJumpFocus NavButtons(DWORD keys) const;
    EnergyJumpFocus LastRowOr(EnergyJumpFocus fallback) const;
    EnergyJumpFocus OkOrCancel() const;
    void Act(EnergyJumpFocus target, bool decided);
    void DecideRow(int row);
    void Scroll(int step);
};

// The window under the parent at (x, y) of the screen; the list must outlive it.
HRESULT TMakeEnergyJumpWindow(CTaskInfo** slot, CTaskInfo* parent, CEnergyJumpPlaceList* list, int x, int y,
                              DWORD mvPrio, DWORD drPrio);
