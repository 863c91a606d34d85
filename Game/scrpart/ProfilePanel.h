#pragma once
// The profile screen's panel: the character's profile picture, the names of
// its orichalcum entries and its profile pages, leafed through with two page
// buttons. The owner places it, feeds it input and draws it.

#include "Game/scrpart/ExclPageControls.h"
#include "Game/scrpart/ExclPageWipe.h"
#include "Game/tsubomiutility/TsuTextRender.h"
#include "Game/tsubomiutility/TsuTextureLoader.h"

class CTexture;
class IBaseCharaInfo;

constexpr int PROFILE_ORIHALCON_LINES = 5;

class CProfilePanel {
public:
    CProfilePanel() = default;
    virtual ~CProfilePanel();
    CProfilePanel(const CProfilePanel&) = delete;
    CProfilePanel& operator=(const CProfilePanel&) = delete;

    HRESULT Setup(CTexture* parts, CTsuNumTexResouce* numbers);
    // Queues what the character needs and the loader has not got.
    HRESULT SetChara(IBaseCharaInfo* shown);
    // Once the loader has finished: drops what only the previous character needed.
    void ShowFirstPages();
    // The owner offers only a direction that exists.
    void TurnPage(int direction);
    // 1 while the wipe runs.
    int StepPageTurn();
    void Draw();
    void Release();
    int IsLoaded() { return loader.PollLoad(); }
    int PageCount() const { return controls.count; }
    int CurrentPage() const { return controls.page; }
    // The panel picture's width; the panel texture's 512 without a picture.
    int Width() const;
    void ResetButtons() { controls.Reset(); }
    void HoverButton(int n) { controls.Hover(n); }
    void PressButton(int n) { controls.Press(n); }

    CTsuTLSquareRender panel;
    CExclPageWipe pages;
    CExclPageControls controls;
    // x, y: the top-left corner; the rotation in degrees.
    SquareRenderParam param;
    IBaseCharaInfo* character = nullptr;
    IBaseCharaInfo* previous = nullptr;
    CZpakMulTextureLoader loader;
    CTsuTextRenderBasic lines[PROFILE_ORIHALCON_LINES];
    int lineCount = 0;

private:
    HRESULT SetLines();
    const TsuLoadEntry* PageEntry(int page) const;
};

// "pr-%003d-%003d.png" of page n (1-based) of the character's profile; a
// profile number of 0 names every page as profile 1, page 1. False (the name
// empty) when a number does not fit its three digits.
bool ProfilePageName(char (&name)[TSU_LOAD_PATH_SIZE], const IBaseCharaInfo& character, int page);
