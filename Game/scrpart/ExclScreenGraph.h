#pragma once
// The pictures every character menu screen shares, from "SG000.zpak":
// the number pictures 0 to 2 (system textures the screens cut glyphs from),
// the icon sheet 5, the banners 6 and the parts sheet 7.

#include <span>

#include "Game/tsubomiutility/TsuNumberRender.h"
#include "Game/tsubomiutility/TsuTextureLoader.h"

constexpr char EXCL_SCREEN_ARCHIVE[] = "SG000.zpak";
constexpr DWORD EXCL_PICTURE_NUMBERS = 1;
constexpr DWORD EXCL_PICTURE_BACKGROUND = 4;
constexpr DWORD EXCL_PICTURE_ICONS = 5;
constexpr DWORD EXCL_PICTURE_BANNERS = 6;
constexpr DWORD EXCL_PICTURE_PARTS = 7;
constexpr DWORD EXCL_PICTURE_BADGES = 15;
constexpr DWORD EXCL_PICTURE_MARKS = 16;

// The picture name of a character key that need not be terminated: at most
// keyBytes of it; false (logged) when the name does not fit.
bool ExclPictureName(char (&name)[TSU_LOAD_PATH_SIZE], LPCSTR format, LPCSTR key, size_t keyBytes);
// Whether the archive holds the picture; a missing one is logged by name.
bool ExclPictureExists(LPCSTR name, LPCSTR archive = EXCL_SCREEN_ARCHIVE);
// The picture by name on the loader unless it is there or missing; a failing add is answered.
HRESULT ExclQueuePicture(CZpakMulTextureLoader& loader, LPCSTR name, LPCSTR archive = EXCL_SCREEN_ARCHIVE,
                         int copyFlag = 0);
// The same by content number: a missing content is logged and left out, so the others still load.
HRESULT ExclQueueContent(CZpakMulTextureLoader& loader, DWORD content, int copyFlag);

struct ExclContent {
    DWORD number;
    int copyFlag;
};
// Every content queued as above, then the loader started.
HRESULT ExclStartContents(CZpakMulTextureLoader& loader, std::span<const ExclContent> contents);
// The loaded content's drawable copy, else its system texture; null when it did not load.
CTexture* ExclLoadedPicture(const CZpakMulTextureLoader& loader, DWORD content);

class CExclScreenGraph {
public:
    CExclScreenGraph() = default;
    virtual ~CExclScreenGraph();
    CExclScreenGraph(const CExclScreenGraph&) = delete;
    CExclScreenGraph& operator=(const CExclScreenGraph&) = delete;

    HRESULT Load();
    // 1 once everything has loaded.
    int PollLoad();
    void Release();
    // The content's drawable copy (5 to 7) or its system texture (0 to 2); null when it did not load.
    CTexture* Picture(DWORD content) const;

    int state = 0;
    CZpakMulTextureLoader loader;
    CTsuNumTexResouce numbers[3][3];
};
