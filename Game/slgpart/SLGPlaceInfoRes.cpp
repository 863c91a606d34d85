/*
 * Keeps one set of drawing resources and a cache of name-picture indices in a single static object
 * that the accessors hand out by reference. Init builds the sprite batch and the number renderer,
 * then looks up the name picture of each place that has one, which fills the cache. Release
 * empties the same object, so the references stay valid but have nothing to draw with until the
 * next init.
 */
#include "Game/slgpart/SLGPlaceInfoRes.h"

#include <cstdio>
#include <map>
#include <string>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/Utilitys/4agUtility.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/tsubomiutility/TsuNumberRender.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace {

constexpr char kNumberArchive[] = "SG000.zpak";
constexpr UINT kGlyphSize = 16;

struct PlaceInfoShared {
    CGsSprite sprites;
    CSTexture numberTexture;
    CTsuNumTexResouce glyphs;
    CTsuNumberRender numbers;
    std::map<std::string, UINT> names;
    bool made = false;
};

PlaceInfoShared& Shared()
{
    static PlaceInfoShared shared;
    return shared;
}

HRESULT PrepareNumbers(PlaceInfoShared& shared)
{
    if (const HRESULT hr = shared.sprites.Create(SLG_PLACE_INFO_SPRITES); FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "CGsSprite::Create() に失敗");
    SIZE size{};
    if (const HRESULT hr = TsuReadZpakTexture(&shared.numberTexture, kNumberArchive, 0, &size); FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "TsuReadZpakTexture() に失敗");
    if (const HRESULT hr = shared.glyphs.Setup(&shared.numberTexture, kGlyphSize, 0); FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "CTsuNumTexResouce::Setup() に失敗");
    // The renderer points at the glyphs and the glyphs were set up on the texture, so the three
    // are built in that order and given up in the reverse order.
    shared.numbers.resource = &shared.glyphs;
    return S_OK;
}

// Every base's name picture looked up once, so that the window finds it in the cache.
HRESULT CacheNamePictures()
{
    const CSLGPlace* const places = g_SLGPlaceCtrl.GetPlaceArray();
    if (!places)
        return ReportError(SRC_LOC, E_FAIL);
    // One open file serves all the lookups, which works because each lookup puts the file position
    // back where it found it.
    CPartialFile file;
    if (const HRESULT hr = OpenArchiveContent(&file, SLG_PLACE_PICTURE_ARCHIVE, SLG_PLACE_NAME_PICTURES, nullptr);
        FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s のオープンに失敗", SLG_PLACE_NAME_PICTURES);
    for (int i = 0; i < g_SLGPlaceCtrl.GetPlaceCount(); ++i) {
        const CSLGPlace& place = places[i];
        if (!place.data || !IsPlaceKindWithInfo(place.data->kind))
            continue;
        UINT index = 0;
        if (FAILED(FindPlaceNamePicture(&index, place.GetName(), file.GetHandle())))
            ReportMessage(SRC_LOC, REPORT_ERROR, "拠点名の画像がありません。: place=\"%s\"", place.GetName());
    }
    return S_OK;
}

}  // namespace

HRESULT SlgPlaceDarwInfoInit()
{
    PlaceInfoShared& shared = Shared();
    if (shared.made)
        return S_OK;
    if (const HRESULT hr = PrepareNumbers(shared); FAILED(hr))
        return hr;
    if (const HRESULT hr = CacheNamePictures(); FAILED(hr))
        return hr;
    // Set last, so an init that failed halfway runs through both steps again at the next call.
    // Names cached before the failure are kept.
    shared.made = true;
    return S_OK;
}

void SlgPlaceDarwInfoRelease()
{
    PlaceInfoShared& shared = Shared();
    shared.sprites.Clear();
    shared.numbers.Clear();
    // The pointer is cleared before the glyphs it refers to are released.
    shared.numbers.resource = nullptr;
    shared.glyphs.Release();
    shared.numberTexture.Release();
    shared.names.clear();
    shared.made = false;
}

bool SlgPlaceDarwInfoMade()
{
    return Shared().made;
}

CGsSprite& SlgPlaceInfoSprites()
{
    return Shared().sprites;
}

CTsuNumberRender& SlgPlaceInfoNumbers()
{
    return Shared().numbers;
}

int IsPlaceKindWithInfo(const DWORD kind)
{
    return kind >= 1 && kind <= 3 ? 1 : 0;
}

HRESULT FindPlaceNamePicture(UINT* const index, const LPCSTR pointName, const HANDLE file)
{
    if (!index || !pointName)
        return ReportError(SRC_LOC, E_INVALIDARG);
    char pictureName[SLG_NAME_SIZE];
    // The name needs room for ".png" and the terminator, so it may have at most SLG_NAME_SIZE - 5
    // characters. A longer one is refused, since a shortened name could match another picture.
    const int length = std::snprintf(pictureName, sizeof pictureName, "%s.png", pointName);
    if (length < 0 || static_cast<size_t>(length) >= sizeof pictureName)
        return E_NOT_FOUND;
    std::map<std::string, UINT>& names = Shared().names;
    if (const auto cached = names.find(pictureName); cached != names.end()) {
        *index = cached->second;
        return S_OK;
    }
    // The container may begin in the middle of a larger archive file, so its start is the handle's
    // current position and not 0. It is restored after success and failure alike, as callers go on
    // to read from the same handle.
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, LARGE_INTEGER{}, &start, FILE_CURRENT))
        return ReportError(SRC_LOC, E_FAIL);
    const HRESULT hr = Find4agPictureByName(index, file, SLG_PLACE_NAME_PICTURES, pictureName, true, nullptr, 0);
    SetFilePointerEx(file, start, nullptr, FILE_BEGIN);
    // Only names that were found are kept; a missing one is searched for again at each call.
    if (SUCCEEDED(hr))
        names.emplace(pictureName, *index);
    return hr;
}
