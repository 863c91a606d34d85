#pragma once
// The three windows of the permanent will screen: the god beast's profile
// pages, the list of its permanent wills and the skill a chosen will grants.
// Every element of a window is drawn with the window's turn, scale and
// colour about its frame's centre, so that the screen slides, turns and
// fades each window as one.

#include "Game/scrpart/ExclPageControls.h"
#include "Game/scrpart/ExclPageWipe.h"
#include "Game/tsubomiutility/TsuNumberRender.h"
#include "Game/tsubomiutility/TsuTextRender.h"
#include "Game/tsubomiutility/TsuTextureLoader.h"

class CSkillInfo;
class CTexture;
class IBaseCharaInfo;

constexpr int PER_WILL_LIST_LINES = 13;
constexpr int PER_WILL_LIST_PLACES = 71;

class CPerWillWindow {
public:
    CPerWillWindow() = default;
    virtual ~CPerWillWindow() = default;
    CPerWillWindow(const CPerWillWindow&) = delete;
    CPerWillWindow& operator=(const CPerWillWindow&) = delete;

    SIZE FrameSize() const;

    CTsuTLSquareRender title;
    CTsuTLSquareRender frame;
    CTexture* parts = nullptr;
    CZpakMulTextureLoader loader;
    // x, y: the frame's top-left corner; the rotation in degrees; the pivot is the frame's centre.
    SquareRenderParam param;

protected:
    void SetupFrame(CTexture* picture, const RECT& frameSource, const RECT& titleSource);
    // The frame, then the title at its offset.
    void DrawFrame(POINT titleAt);
};

class CPerWillProfWindow : public CPerWillWindow {
public:
    void Setup(CTexture* picture, CTsuNumTexResouce* numbers);
    // Queues the god beast's pages; a page that cannot be queued is answered.
    HRESULT SetChara(IBaseCharaInfo* character);
    void ShowFirstPages();
    void TurnPage(int direction);
    // 1 while the wipe runs.
    int StepPageTurn();
    void Draw();
    void Release();

    CExclPageWipe pages;
    CExclPageControls controls;
    IBaseCharaInfo* previous = nullptr;
    IBaseCharaInfo* character = nullptr;

private:
    const TsuLoadEntry* PageEntry(int page) const;
};

class CPerWillSkillWindow : public CPerWillWindow {
public:
    enum Label { TIMING, TARGET, DURATION, LABEL_COUNT };

    ~CPerWillSkillWindow() override;

    void Setup(CTexture* picture, CTexture* labelPicture, CTsuNumTexResouce* numbers);
    // Null keeps everything else as it was.
    HRESULT SetSkill(const IBaseCharaInfo* character, const CSkillInfo* shown);
    void Clear() { skill = nullptr; }
    void Commit() { committed = skill; }
    bool IsIdle() { return loader.PollLoad() == 1; }
    void Draw();
    void Release();

    const CSkillInfo* skill = nullptr;
    const CSkillInfo* committed = nullptr;
    CTsuTextRender name;
    CTsuTLSquareRender labels[LABEL_COUNT];
    CTsuNumberRender material;
    CTsuNumberRender force;
    CTsuNumberRender duration;
    int durationKind = 0;
    CTsuTLSquareRender ability;
    TsuTextureSlot abilitySlot;
};

class CPerWillListWindow : public CPerWillWindow {
public:
    void Setup(CTexture* picture, CTsuNumTexResouce* numbers);
    HRESULT SetChara(const IBaseCharaInfo* character);
    HRESULT ShowPage(int page);
    HRESULT TurnPage(int direction);
    int HitTestEntry(int k) const;
    // The entries on the page: the shown ones stand at its start.
    int ShownCount() const;
    void Draw();
    void Release();

    CTsuTextRender lines[PER_WILL_LIST_LINES];
    CTsuTLSquareRender cursorBar;
    CExclPageControls controls;
    int wills[PER_WILL_LIST_PLACES] = {};
    int shown[PER_WILL_LIST_LINES] = {};
    int cursor = -1;

private:
    HRESULT SetEntryTexts();
    POINT LineAt(int k) const;
};
