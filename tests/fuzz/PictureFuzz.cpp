// The picture loaders: PNG and JPEG planes from memory, and whole picture containers.
#include <algorithm>

#include "Lib/user/gaf004/Gaf004Loader.h"
#include "Lib/user/gaf004/GafKey.h"
#include "Lib/user/gaf004/JpegLoader.h"
#include "Lib/user/gaf004/PngLoader.h"
#include "fixtures/Gaf004Writer.h"
#include "fixtures/PictureStreams.h"
#include "fuzz/FuzzTarget.h"
#include "support/PlaneDecoding.h"

namespace {

// Pictures larger than this are not decoded (callers check sizes against their surfaces).
constexpr ULONGLONG kMostPixels = 512 * 512;

// Refuses a zero side and anything above 262144 pixels, whatever its shape. The product is taken
// in 64 bits because header sizes can overflow 32: 65536 x 65536 would wrap to 0 and pass.
bool Decodable(UINT width, UINT height)
{
    return width && height && ULONGLONG(width) * height <= kMostPixels;
}

// Into colour, palette and index destinations at once, then pixel by pixel.
void DecodePng(const BYTE* data, size_t size)
{
    // The header must be read before the size means anything; the short-circuit keeps Decodable
    // from asking for it after a failed read. The surfaces below are allocated from that size, so
    // the limit also bounds their memory.
    MemoryPlane<CPngLoader> plane(std::vector<BYTE>(data, data + size));
    if (plane.loader.ReadHeader() != GAF_OK || !Decodable(plane.loader.GetWidth(), plane.loader.GetHeight()))
        return;
    const UINT width = plane.loader.GetWidth();
    const UINT height = plane.loader.GetHeight();
    const DWORD argb[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    const DWORD none[4] = {};
    TestSurface colour(width, height, 4);
    TestSurface palette(width, height, 2);
    TestSurface indices(width, height, 1);
    GafRowDestination rows[3] = {colour.Row(argb), palette.Row(argb, GAF_ROW_PALETTE),
                                 indices.Row(none, GAF_ROW_INDEX_COPY)};
    // Set after Row() has filled the description, to agree with the 2 bytes per pixel the palette
    // surface was made with.
    rows[1].bytesPerPixel = 2;
    // The index row stands last, so a picture without a palette leaves it out simply by passing a
    // count of 2.
    plane.loader.DecodeRows(rows, plane.loader.GetColorType() == GAF_PNG_PALETTE ? 3 : 2, nullptr, nullptr);
    std::vector<Rgba> pixels;
    // Uses the same loader again whatever DecodeRows returned, so a second decode after a finished
    // or a failed one is covered too.
    plane.loader.DecodePixels(CollectPixel, &pixels);
}

// Follows the steps of DecodePng with one destination, a 16-bit surface with 5, 6 and 5 bits for
// red, green and blue and no alpha mask.
void DecodeJpeg(const BYTE* data, size_t size)
{
    MemoryPlane<CJpegLoader> plane(std::vector<BYTE>(data, data + size));
    if (plane.loader.ReadHeader() != GAF_OK || !Decodable(plane.loader.GetWidth(), plane.loader.GetHeight()))
        return;
    const DWORD rgb565[4] = {0xF800, 0x7E0, 0x1F, 0};
    TestSurface surface(plane.loader.GetWidth(), plane.loader.GetHeight(), 2);
    GafRowDestination row = surface.Row(rgb565);
    plane.loader.DecodeRows(&row, 1, nullptr, nullptr);
    std::vector<Rgba> pixels;
    plane.loader.DecodePixels(CollectPixel, &pixels);
}

std::vector<std::vector<BYTE>> PngSeeds()
{
    std::vector<std::vector<BYTE>> seeds;
    // These are all the colour types PNG defines: grey, RGB, palette, grey with alpha and RGB with
    // alpha.
    for (const int colorType : {0, 2, 3, 4, 6})
        seeds.push_back(EncodePng(MakeTestPng(colorType, 8, 9, 5, colorType + 1)));
    // One bit per pixel at a width of 17: each row takes three bytes, the last holding a single
    // pixel.
    seeds.push_back(EncodePng(MakeTestPng(0, 1, 17, 3, 2)));
    return seeds;
}

std::vector<std::vector<BYTE>> JpegSeeds()
{
    std::vector<std::vector<BYTE>> seeds;
    for (const int components : {1, 3}) {
        TestJpeg jpeg;
        jpeg.width = 12;
        jpeg.height = 7;
        jpeg.components = components;
        // One byte per component of each pixel: 84 for grey and 252 for three components. Neither
        // 12 nor 7 is a multiple of the 8-pixel JPEG block, so the edge blocks are only partly
        // covered by the picture.
        jpeg.samples = PatternBytes(12 * 7 * components, components);
        seeds.push_back(EncodeJpeg(jpeg));
        jpeg.progressive = true;
        seeds.push_back(EncodeJpeg(jpeg));
    }
    return seeds;
}

// Opens the input as a container and tries each way of reading its first pictures. The content key
// is made from the name fuzz.4ag, and ContainerSeeds writes under that same name; if the two
// differed, the seeds would be read with the wrong key. The owner key has to be set before the
// container is opened.
void RunContainer(const BYTE* data, size_t size)
{
    const CFuzzFile file(data, size, "fuzz.4ag");
    BYTE contentKey[GAF_KEY_MAX];
    const UINT contentLength = MakeContentKey("fuzz.4ag", contentKey);
    BYTE ownerKey[GAF_KEY_MAX];
    const UINT ownerLength = MakeGafKey(GAF_OWNER_TAG_EDITION, ownerKey);
    CGaf004Loader loader;
    if (loader.SetKey(ownerKey, ownerLength) != GAF_OK ||
        loader.OpenHandle(file.Handle(), contentKey, contentLength) != GAF_OK)
        return;
    // The picture count comes from the input, so only the first four are visited to bound the time
    // of a run.
    const UINT count = std::min(loader.GetPictureCount(), 4u);
    for (UINT index = 0; index < count; ++index) {
        GafPictureInfo info{};
        // The size is filled in before the call, and the structure is made anew on each pass so
        // that nothing carries over from the picture before.
        info.size = GAF_PICTURE_INFO_SIZE;
        if (loader.GetPictureInfo(index, &info) != GAF_OK)
            continue;
        const GafPictureDirectory& directory = info.directory;
        // Lengths come from the input, so the buffer is capped at 1 MiB; lengths of 1000 and 200
        // give 1264 bytes. Each read below is told the buffer's real size, which may be less than
        // the data it asks for.
        std::vector<BYTE> buffer(std::min<DWORD>(directory.colour.length + directory.mosaic.length + 64, 1 << 20));
        const UINT room = static_cast<UINT>(buffer.size());
        loader.ReadChunk(index, buffer.data(), room);
        loader.ReadTagChunk(index, 0, buffer.data(), room);
        loader.ReadChunkRaw(index, buffer.data(), room);
        loader.ReadPlane(index, buffer.data(), room);
        loader.ReadPlaneAlt(index, buffer.data(), room);
        // Checked only after the raw reads, so a picture with an impossible size still has its
        // chunks read.
        if (!Decodable(info.colour.width, info.colour.height))
            continue;
        const DWORD argb[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
        TestSurface surface(info.colour.width, info.colour.height, 4);
        const GafDestination destination = surface.Destination(argb);
        loader.DecodePictureEx(index, &destination, 1, nullptr, nullptr);
        // A fresh description of the same surface: the second decoding call draws over the first
        // one's result.
        GafDestination perPixel = surface.Destination(argb);
        loader.DecodePicture(index, &perPixel, 1, nullptr, nullptr);
    }
}

std::vector<std::vector<BYTE>> ContainerSeeds()
{
    // The first picture has two PNG planes of the same 10 x 6 size, RGB and grey, plus a text
    // chunk; the second has a single JPEG plane. One container thus leads to both plane decoders.
    GafPicture first = GafPlanesPicture(EncodePng(MakeTestPng(2, 8, 10, 6, 8)), GAF_PLANE_PNG,
                                        EncodePng(MakeTestPng(0, 8, 10, 6, 9)));
    first.chunks.push_back(GafTextChunk("FTAG", "name"));
    TestJpeg jpeg;
    jpeg.width = 10;
    jpeg.height = 6;
    jpeg.samples = PatternBytes(10 * 6 * 3, 7);
    GafPicture second;
    second.chunks.push_back(GafPlaneChunk("PICT", EncodeJpeg(jpeg), GafPlaneWord(GAF_PLANE_JPEG)));
    GafContainer container;
    container.pictures = {first, second};
    return {WriteGafContainer(container, "fuzz.4ag").bytes};
}

}  // namespace

HOSHIZUE_FUZZ_TARGET(PngPlane, DecodePng, PngSeeds);
HOSHIZUE_FUZZ_TARGET(JpegPlane, DecodeJpeg, JpegSeeds);
HOSHIZUE_FUZZ_TARGET(PictureContainer, RunContainer, ContainerSeeds);
