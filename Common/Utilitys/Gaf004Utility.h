#pragma once
// Helpers between the picture library and the rest of the game: its result
// codes as HRESULTs, the owner-tag rule and the keyed open of containers, the
// PNG writer of surfaces and the mosaic areas of a picture.

#include "Lib/user/gaf004/Gaf004Loader.h"
#include "Lib/user/gaf004/GafResult.h"

class CEsMosaicArea;
class CSurface;

// A code outside 0 to 42 gives E_FAIL.
HRESULT GafResultToHResult(GafResult code);

// True when the tag is exactly one of the two accepted owner tags; otherwise,
// and for null, reports "error". Checked before a container's owner key is set.
bool IsGafOwnerTagAccepted(LPCSTR ownerTag);

// The owner tag at the start of a header's descriptor block, terminated.
struct GafOwnerTag {
    explicit GafOwnerTag(const GafHeader& header);
    char text[sizeof GafHeader::descriptor + 1];
};

// Opens the container at the handle's position with the content key (made
// from the content name when `key` is null), checks the owner tag and sets
// the owner key. A refused tag gives `refusedTag`; nothing of a picture has
// been read by then. Failures are reported.
HRESULT OpenGafContainer(IGaf004Loader& loader, HANDLE file, LPCSTR contentName, const BYTE* key, UINT keyLength,
                         HRESULT refusedTag);
// Opens the container as OpenGafContainer does, hands the loader to `use`
// (HRESULT (IGaf004Loader&)) and closes it again.
template <class Use>
HRESULT WithGafContainer(HANDLE file, LPCSTR contentName, const BYTE* key, UINT keyLength, HRESULT refusedTag, Use use)
{
    CGaf004Loader loader;
    HRESULT hr = OpenGafContainer(loader, file, contentName, key, keyLength, refusedTag);
    if (SUCCEEDED(hr))
        hr = use(static_cast<IGaf004Loader&>(loader));
    loader.Close();
    return hr;
}
// The picture's information; a failure is reported and mapped.
HRESULT GetGafPictureInfo(IGaf004Loader& loader, UINT index, GafPictureInfo* info);

// Writes the rectangle (the whole surface when null, else clipped to it) as an
// RGBA PNG stream with opaque alpha at the handle's position.
HRESULT SaveSurfaceAsPng(HANDLE file, CSurface* surface, const RECT* rectangle);

// S_OK, S_FALSE (the set cleared) when the picture has no mosaic chunk, or a
// failure; the set is left as it was when the chunk holds an area of a shape
// other than the centred one.
HRESULT LoadMosaicAreas(IGaf004Loader& loader, UINT index, CEsMosaicArea* target);
HRESULT LoadMosaicAreasFromHandle(HANDLE file, UINT index, const BYTE* key, UINT keyLength, CEsMosaicArea* target);
// Without a key the content key of the path is used.
HRESULT LoadMosaicAreasFromFile(LPCSTR path, UINT index, const BYTE* key, UINT keyLength, CEsMosaicArea* target);
