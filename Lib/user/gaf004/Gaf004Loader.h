#pragma once
// The Gaf004 picture container: a numbered set of pictures, each with a colour
// plane, an optional alpha plane (complete PNG or JPEG streams), name tags, a
// comment, an origin point and mosaic areas. Everything behind the header is
// enciphered with a content key (from the container's file name) and an owner
// key (from the owner tag in the header). The loader walks a picture's chunks
// on every call, checks every CRC, deciphers and decodes straight into caller
// memory.

#include <memory>

#include "Lib/user/gaf004/GafInterface.h"
#include "Lib/user/gaf004/JpegLoader.h"
#include "Lib/user/gaf004/PngLoader.h"

// The header record handed to callers.
struct GafHeader {
    DWORD size;  // GAF_HEADER_SIZE
    WORD version;
    WORD reserved;
    DWORD pictureCount;
    BYTE descriptor[64];  // as stored; the owner tag, zero-terminated, at its start
    DWORD reserved2;
};
constexpr DWORD GAF_HEADER_SIZE = 80;

constexpr WORD GAF_CONTAINER_VERSION = 0x0300;

// File position (container base + container offset) and length of a chunk payload; 0, 0 when absent.
struct GafChunkLocation {
    DWORD offset;
    DWORD length;
};

constexpr UINT GAF_MAX_TAGS = 3;

struct GafPictureDirectory {
    GafChunkLocation colour;
    GafChunkLocation alpha;
    GafChunkLocation comment;
    GafChunkLocation mosaic;
    GafChunkLocation tags[GAF_MAX_TAGS];
    DWORD tagCount;
    // Positions among the counted chunks ("PICT", "EXAL", "MOZ_"); -1 when absent.
    LONG colourPosition;
    LONG alphaPosition;
    LONG mosaicPosition;
    DWORD colourWord;
    DWORD alphaWord;
};

struct GafPlaneInfo {
    DWORD dataLength;
    DWORD width;
    DWORD height;
    DWORD flags;       // the plane word, with GAF_PLANE_HAS_ALPHA added
    DWORD colorModel;  // PNG colour type, or the JPEG output colour space
};
constexpr DWORD GAF_PLANE_HAS_ALPHA = 2;

// Plane kinds in bits 16 to 19 of the plane word.
constexpr DWORD GAF_PLANE_PNG = 0;
constexpr DWORD GAF_PLANE_JPEG = 1;
constexpr DWORD GafPlaneWord(DWORD kind) { return kind << 16; }
constexpr DWORD GafPlaneKind(DWORD word) { return (word >> 16) & 0xF; }

struct GafPictureInfo {
    DWORD size;  // GAF_PICTURE_INFO_SIZE
    DWORD index;
    GafPlaneInfo colour;
    GafPlaneInfo alpha;
    GafPictureDirectory directory;
};
constexpr DWORD GAF_PICTURE_INFO_SIZE = 128;

// (row, height, context), after the last pixel of every row.
using GafProgressCallback = void (*)(UINT row, UINT height, void* context);

class IGaf004Loader : public IGafInterface {
public:
    // Keeps a copy of the owner key; null or shorter than 2 bytes: 4.
    virtual GafResult SetKey(const BYTE* key, UINT length) = 0;
    virtual GafResult ClearKey() = 0;
    // The handle's current position becomes the container base; the handle stays the caller's.
    virtual GafResult OpenHandle(HANDLE file, const BYTE* contentKey, UINT length) = 0;
    virtual GafResult OpenFile(LPCSTR path, const BYTE* contentKey, UINT length) = 0;
    // 0 when closed.
    virtual UINT GetPictureCount() const = 0;
    virtual GafResult GetHeader(GafHeader* header) = 0;
    virtual GafResult GetPictureInfo(UINT index, GafPictureInfo* info) = 0;
    // The comment, terminated: the buffer must hold its length plus one.
    virtual GafResult ReadChunk(UINT index, void* buffer, UINT size) = 0;
    // Per-pixel decode of the colour plane into destinations of kinds 0 to 7.
    virtual GafResult DecodePicture(UINT index, GafDestination* destinations, UINT count,
                                    GafProgressCallback progress, void* context) = 0;
    // Row decode of the colour and alpha planes into kind-7 destinations.
    virtual GafResult DecodePictureEx(UINT index, const GafDestination* destinations, UINT count,
                                      GafCancelPoll cancel, void* context) = 0;
    // The owner key survives.
    virtual GafResult Close() = 0;
    // The mosaic chunk's payload, deciphered.
    virtual GafResult ReadChunkRaw(UINT index, void* buffer, UINT size) = 0;
    // The colour plane's stream, deciphered.
    virtual GafResult ReadPlane(UINT index, void* buffer, UINT size) = 0;
    // The alpha plane's stream, deciphered.
    virtual GafResult ReadPlaneAlt(UINT index, void* buffer, UINT size) = 0;
    // Name tag `tag`, terminated: the buffer must hold its length plus one.
    virtual GafResult ReadTagChunk(UINT index, UINT tag, void* buffer, UINT size) = 0;
};

class CGaf004Loader : public IGaf004Loader {
public:
    CGaf004Loader();
    ~CGaf004Loader() override;
    CGaf004Loader(const CGaf004Loader&) = delete;
    CGaf004Loader& operator=(const CGaf004Loader&) = delete;

    GafResult SetKey(const BYTE* key, UINT length) override;
    GafResult ClearKey() override;
    GafResult OpenHandle(HANDLE file, const BYTE* contentKey, UINT length) override;
    GafResult OpenFile(LPCSTR path, const BYTE* contentKey, UINT length) override;
    UINT GetPictureCount() const override;
    GafResult GetHeader(GafHeader* header) override;
    GafResult GetPictureInfo(UINT index, GafPictureInfo* info) override;
    GafResult ReadChunk(UINT index, void* buffer, UINT size) override;
    GafResult DecodePicture(UINT index, GafDestination* destinations, UINT count, GafProgressCallback progress,
                            void* context) override;
    GafResult DecodePictureEx(UINT index, const GafDestination* destinations, UINT count, GafCancelPoll cancel,
                              void* context) override;
    GafResult Close() override;
    GafResult ReadChunkRaw(UINT index, void* buffer, UINT size) override;
    GafResult ReadPlane(UINT index, void* buffer, UINT size) override;
    GafResult ReadPlaneAlt(UINT index, void* buffer, UINT size) override;
    GafResult ReadTagChunk(UINT index, UINT tag, void* buffer, UINT size) override;

private:
    bool IsOpen() const;
    GafResult FinishOpen(const BYTE* contentKey, UINT length);
    GafResult ReadContainerHeader(const BYTE* contentKey, UINT length);
    void CloseFile();
    GafResult CheckPicture(UINT index, GafResult outOfRange) const;

    GafResult Seek(ULONGLONG containerOffset);
    GafResult ReadBytes(void* buffer, DWORD count);
    GafResult ReadDeciphered(ULONGLONG containerOffset, void* buffer, DWORD count);
    GafResult SeekPicture(UINT index, ULONGLONG* blockOffset);
    GafResult ReadChunkHeader(ULONGLONG at, BYTE tag[4], DWORD* value);
    GafResult ReadPlaneWord(ULONGLONG payload, DWORD* word);
    GafResult Walk(UINT index, GafPictureDirectory& directory);
    // The checks and the walk that every chunk reader starts with.
    GafResult WalkForReading(UINT index, const void* buffer, GafPictureDirectory& directory);
    GafResult ReadText(const GafChunkLocation& chunk, void* buffer, UINT size);
    GafResult ReadPlaneBytes(UINT index, bool alpha, void* buffer, UINT size);

    // The plane streams that the plane loaders read through the callbacks below.
    GafResult BeginPlane(const GafChunkLocation& chunk, DWORD word);
    GafResult ReadPlaneHeader(const GafChunkLocation& chunk, DWORD word, GafPlaneInfo& info);
    GafResult DecodePlaneRows(const GafChunkLocation& chunk, DWORD word, GafRowDestination* destinations,
                              UINT count, GafCancelPoll cancel, void* context);
    GafResult ReadPlaneStream(BYTE* buffer, UINT* count, bool exact);
    static GafResult RestartPlane(void* context);
    static GafResult ReadPngPlane(BYTE* buffer, UINT count, UINT state, void* context);
    static GafResult ReadJpegPlane(BYTE* buffer, UINT* size, void* context);

    HANDLE m_file;
    bool m_ownsFile;
    ULONGLONG m_base;
    GafHeader m_header;
    std::unique_ptr<BYTE[]> m_ownerKey;
    UINT m_ownerKeyLength;
    std::unique_ptr<BYTE[]> m_offsetKeys;
    UINT m_skipFirst;
    UINT m_skipSecond;
    // Container offsets of the plane stream being read and of the next byte.
    ULONGLONG m_planeStart;
    ULONGLONG m_planeEnd;
    ULONGLONG m_planePosition;
    CPngLoader m_png;
    CJpegLoader m_jpeg;
};

// Version 0xB0000..0xBFFFF (else 3) with bits 8 to 15 clear (else 25); null out
// pointer 5; no memory 2. Release the object with ReleaseGafInterface.
GafResult CreateGaf004Loader(DWORD version, IGaf004Loader** loader);

// The code of a failed open: 2 -> 41, 5 -> 39, 32 -> 40, anything else 6.
GafResult GafErrorFromWin32(DWORD error);
