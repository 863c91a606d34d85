/*
 * Opens a container of pictures, checks its header, and reads or decodes the chunks of one picture
 * at a time. The content key given on opening yields the filler lengths and the key table for the
 * picture offsets; the owner key from SetKey deciphers the chunks and must be set before a picture
 * is asked for. A picture request walks the chunk list into a directory, then reads from the
 * places found. For decoding, BeginPlane sets the plane range and the PNG or JPEG loader pulls its
 * data through callbacks. These share the file pointer and the plane members, so one object serves
 * one plane at a time.
 */
#include "Lib/user/gaf004/Gaf004Loader.h"

#include <cstring>
#include <new>

#include "Lib/app/CRC.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/user/gaf004/GafKey.h"
#include "Platform/Kernel/Kernel.h"

namespace {

// Magic, version, descriptor block and picture count come before the first filler.
constexpr ULONGLONG kFirstFillerOffset = 74;
// Tag (or tag of the set), 32-bit value, CRC-16 of the two.
constexpr DWORD kChunkHeaderSize = 10;
// Plane word and its CRC before a plane stream.
constexpr DWORD kPlanePrefixSize = 6;
// Upper bound for the chunk count and for a chunk's length; the tests use "greater than", so the
// value itself still passes.
constexpr DWORD kLengthLimit = 0x80000000u;

bool TagIs(const BYTE* tag, const char* name)
{
    return std::memcmp(tag, name, 4) == 0;
}

// Travels to OnPixel as the context pointer. It lives on DecodePicture's stack and refers to the
// caller's destinations.
struct PixelJob {
    GafDestination* destinations;
    UINT count;
    GafProgressCallback progress;
    void* context;
};

// Writes one decoded pixel to every destination. The row pointer is worked out at x 0 and reused
// for the rest of the row, so a row has to be delivered from its first pixel on. The product is
// taken in 64 bits: pitch 4096 times y 600000 is 2457600000, beyond a signed 32-bit value.
void OnPixel(const GafPixel& pixel, void* context)
{
    const PixelJob& job = *static_cast<const PixelJob*>(context);
    if (pixel.x == 0)
        for (UINT i = 0; i < job.count; ++i)
            job.destinations[i].row = job.destinations[i].bits + static_cast<LONGLONG>(job.destinations[i].pitch) * pixel.y;
    for (UINT i = 0; i < job.count; ++i)
        WriteGafPixel(job.destinations[i], pixel);
    // Progress is called once a row, after its last pixel: x 9 when the width is 10.
    if (pixel.x + 1 == pixel.width && job.progress)
        job.progress(pixel.y, pixel.height, job.context);
}

GafRowDestination RowDestinationFor(const GafDestination& destination, bool alphaPass)
{
    GafRowDestination row{};
    row.size = GAF_ROW_DESTINATION_SIZE;
    row.bits = destination.bits;
    row.pitch = destination.pitch;
    row.kind = GAF_ROW_MASKED;
    row.bytesPerPixel = destination.bytesPerPixel;
    // The alpha pass keeps just the alpha mask, so the colours written by the pass before it stay
    // as they are. The colour pass takes the masks unchanged.
    for (UINT c = 0; c < GAF_CHANNELS; ++c)
        row.masks[c] = !alphaPass || c == GAF_ALPHA ? destination.masks[c] : 0;
    // The alpha plane's first channel feeds the alpha bits.
    row.alphaSource = alphaPass ? 0 : -1;
    return row;
}

bool HasColourMasks(const GafDestination& destination)
{
    return destination.masks[GAF_RED] || destination.masks[GAF_GREEN] || destination.masks[GAF_BLUE];
}

// The opaque flag outweighs an alpha mask.
bool TakesAlpha(const GafDestination& destination)
{
    return !(destination.flags & GAF_DESTINATION_OPAQUE) && destination.masks[GAF_ALPHA];
}

}  // namespace

// Starts closed: INVALID_HANDLE_VALUE is the state IsOpen tests for.
CGaf004Loader::CGaf004Loader()
    : m_file(INVALID_HANDLE_VALUE),
      m_ownsFile(false),
      m_base(0),
      m_header{},
      m_ownerKeyLength(0),
      m_skipFirst(0),
      m_skipSecond(0),
      m_planeStart(0),
      m_planeEnd(0),
      m_planePosition(0)
{
    // GetHeader copies the whole record out, so its size field has to be right even before a
    // container is opened.
    m_header.size = GAF_HEADER_SIZE;
}

CGaf004Loader::~CGaf004Loader()
{
    Close();
}

// Keeps its own copy, so the caller's buffer may go afterwards. The old key is dropped first:
// after a failed call there is no key rather than the earlier one. A one-byte key is refused
// because the modulus would be zero.
GafResult CGaf004Loader::SetKey(const BYTE* key, UINT length)
{
    ClearKey();
    // The cipher takes positions modulo length - 1.
    if (!key || length < 2)
        return ReportError(SRC_LOC, GAF_E_ARGUMENT);
    m_ownerKey.reset(new (std::nothrow) BYTE[length]);
    if (!m_ownerKey)
        return ReportError(SRC_LOC, GAF_E_OUTOFMEMORY);
    std::memcpy(m_ownerKey.get(), key, length);
    m_ownerKeyLength = length;
    return GAF_OK;
}

GafResult CGaf004Loader::ClearKey()
{
    m_ownerKey.reset();
    m_ownerKeyLength = 0;
    return GAF_OK;
}

// The container starts at the handle's current position, which becomes m_base, so it may lie
// inside a larger file. The handle remains the caller's to close, but its file pointer is moved by
// the reads.
GafResult CGaf004Loader::OpenHandle(HANDLE file, const BYTE* contentKey, UINT length)
{
    Close();
    if (!file || file == INVALID_HANDLE_VALUE)
        return ReportError(SRC_LOC, GAF_E_INVALID);
    LARGE_INTEGER position{};
    // A move by zero from the current position changes nothing and returns the position.
    if (!SetFilePointerEx(file, LARGE_INTEGER{}, &position, FILE_CURRENT))
        return ReportError(SRC_LOC, GAF_E_SEEK);
    m_file = file;
    m_ownsFile = false;
    m_base = static_cast<ULONGLONG>(position.QuadPart);
    return FinishOpen(contentKey, length);
}

// The handle opened here belongs to the loader, and CloseFile closes it. Any container already
// open is closed first, even if this call then fails.
GafResult CGaf004Loader::OpenFile(LPCSTR path, const BYTE* contentKey, UINT length)
{
    Close();
    if (!path)
        return ReportError(SRC_LOC, GAF_E_ARGUMENT);
    const HANDLE file =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ReportGafResult(SRC_LOC, GafErrorFromWin32(GetLastError()));
    m_file = file;
    m_ownsFile = true;
    m_base = 0;
    return FinishOpen(contentKey, length);
}

GafResult CGaf004Loader::FinishOpen(const BYTE* contentKey, UINT length)
{
    const GafResult result = ReadContainerHeader(contentKey, length);
    if (result != GAF_OK) {
        // The header record keeps what was read (the version of a refused container).
        CloseFile();
        ReportGafResult(SRC_LOC, result);
    }
    return result;
}

// One running CRC covers everything from the magic to the stored CRC, so the bytes must be fed in
// file order and none left out. The members taken from the header, apart from the version and the
// filler lengths, are set after that CRC has matched.
GafResult CGaf004Loader::ReadContainerHeader(const BYTE* contentKey, UINT length)
{
    WORD crc = 0;
    if (const GafResult result = Seek(0))
        return result;
    BYTE magic[6];
    // The tag is read on its own, so a foreign file of just four bytes is refused for its format,
    // not for a failed read.
    if (const GafResult result = ReadBytes(magic, 4))
        return result;
    if (!TagIs(magic, "GAF4"))
        return ReportError(SRC_LOC, GAF_E_FORMAT);
    if (const GafResult result = ReadBytes(magic + 4, 2))
        return result;
    Crc16(magic, sizeof magic, &crc);
    m_header.version = LoadLe16(magic + 4);
    if (m_header.version != GAF_CONTAINER_VERSION)
        return ReportError(SRC_LOC, GAF_E_CONTAINER_VERSION);
    if (!contentKey || !length)
        return ReportError(SRC_LOC, GAF_E_NO_KEY);

    // Descriptor and picture count together. With the 6 bytes before them they must end at offset
    // 74, where the first filler begins, which leaves 64 bytes for the descriptor.
    BYTE block[sizeof m_header.descriptor + 4];
    if (const GafResult result = ReadBytes(block, sizeof block))
        return result;
    Crc16(block, sizeof block, &crc);
    const DWORD count = LoadLe32(block + sizeof m_header.descriptor);
    // The filler lengths come from the key, not from the file. A key that yields other lengths
    // makes the stored CRC be looked for in the wrong place.
    GafSkipLengths(contentKey, length, &m_skipFirst, &m_skipSecond);

    // A count the file cannot hold is damage, not a reason to allocate.
    LARGE_INTEGER fileSize{};
    if (!GetFileSizeEx(m_file, &fileSize))
        return ReportError(SRC_LOC, GAF_E_READ);
    const ULONGLONG size = static_cast<ULONGLONG>(fileSize.QuadPart);
    // Multiplied in 64 bits: a count of 0x40000000 would give 0 in 32 bits and pass the size test.
    const ULONGLONG tableBytes = 4ull * count;
    // The first comparison keeps the subtraction from wrapping when the base lies beyond the end
    // of the file.
    if (size < m_base || tableBytes > size - m_base)
        return ReportError(SRC_LOC, GAF_E_FORMAT);

    // The fillers and the offset table count only towards the CRC here.
    ULONGLONG remaining = m_skipFirst + tableBytes + m_skipSecond;
    BYTE buffer[4096];
    while (remaining) {
        // The last part may be short: 10000 bytes are read as 4096, 4096 and 1808.
        const DWORD part = remaining < sizeof buffer ? static_cast<DWORD>(remaining) : sizeof buffer;
        if (const GafResult result = ReadBytes(buffer, part))
            return result;
        Crc16(buffer, part, &crc);
        remaining -= part;
    }
    BYTE stored[2];
    if (const GafResult result = ReadBytes(stored, sizeof stored))
        return result;
    // Running the CRC on over its own stored value leaves zero when the two agree.
    if (Crc16(stored, sizeof stored, &crc) != 0)
        return ReportError(SRC_LOC, GAF_E_FORMAT);

    m_header.pictureCount = count;
    std::memcpy(m_header.descriptor, block, sizeof m_header.descriptor);
    // One key byte for each byte of the offset table. For a count of 0 the array is empty but not
    // null, so the container still opens.
    m_offsetKeys.reset(new (std::nothrow) BYTE[tableBytes]);
    if (!m_offsetKeys)
        return ReportError(SRC_LOC, GAF_E_OUTOFMEMORY);
    GafOffsetKeyTable(contentKey, length, count, m_offsetKeys.get());
    return GAF_OK;
}

bool CGaf004Loader::IsOpen() const
{
    return m_file != INVALID_HANDLE_VALUE;
}

// Leaves m_header alone, so a refused container's version can still be asked for; Close resets
// that as well. A handle passed to OpenHandle is only forgotten, not closed.
void CGaf004Loader::CloseFile()
{
    if (m_ownsFile && IsOpen())
        CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    m_ownsFile = false;
    m_base = 0;
    m_offsetKeys.reset();
    m_skipFirst = 0;
    m_skipSecond = 0;
}

// The owner key survives closing and serves the next container until SetKey or ClearKey.
GafResult CGaf004Loader::Close()
{
    CloseFile();
    m_header = {};
    m_header.size = GAF_HEADER_SIZE;
    return GAF_OK;
}

// The header can keep a count after a failed opening, so a closed loader answers 0 without looking
// at it.
UINT CGaf004Loader::GetPictureCount() const
{
    return IsOpen() ? m_header.pictureCount : 0;
}

// The caller sets the size field beforehand. A closed loader answers too, with what its header
// record holds.
GafResult CGaf004Loader::GetHeader(GafHeader* header)
{
    if (!header)
        return ReportError(SRC_LOC, GAF_E_ARGUMENT);
    if (header->size != GAF_HEADER_SIZE)
        return ReportError(SRC_LOC, GAF_E_RECORD_SIZE);
    *header = m_header;
    return GAF_OK;
}

// The caller picks the code for a bad index: GetPictureInfo answers GAF_E_ABSENT, the reading and
// row decoding calls GAF_E_INDEX.
GafResult CGaf004Loader::CheckPicture(UINT index, GafResult outOfRange) const
{
    if (!IsOpen())
        return ReportError(SRC_LOC, GAF_E_NOT_OPEN);
    if (!m_ownerKey)
        return ReportError(SRC_LOC, GAF_E_NO_KEY);
    if (index >= m_header.pictureCount)
        return ReportError(SRC_LOC, outOfRange);
    return GAF_OK;
}

// ---- reading ----

GafResult CGaf004Loader::Seek(ULONGLONG containerOffset)
{
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(m_base + containerOffset);
    // A sum beyond the signed 64-bit range shows up as negative and is refused before the move.
    if (position.QuadPart < 0 || !SetFilePointerEx(m_file, position, nullptr, FILE_BEGIN))
        return ReportError(SRC_LOC, GAF_E_SEEK);
    return GAF_OK;
}

GafResult CGaf004Loader::ReadBytes(void* buffer, DWORD count)
{
    DWORD read = 0;
    // ReadFile also succeeds at the end of the file with fewer bytes, so the count has to be
    // compared.
    if (!ReadFile(m_file, buffer, count, &read, nullptr) || read != count)
        return ReportError(SRC_LOC, GAF_E_READ);
    return GAF_OK;
}

// The offset serves both as the place to read and as the cipher position. It must count from the
// container's start; a file position would decipher wrongly whenever m_base is not 0.
GafResult CGaf004Loader::ReadDeciphered(ULONGLONG containerOffset, void* buffer, DWORD count)
{
    if (const GafResult result = Seek(containerOffset))
        return result;
    if (const GafResult result = ReadBytes(buffer, count))
        return result;
    GafXor(static_cast<BYTE*>(buffer), count, containerOffset, m_ownerKey.get(), m_ownerKeyLength);
    return GAF_OK;
}

// Finds the picture's table entry, deciphers it and leaves the file pointer at the picture's
// block, where Walk goes on reading. With a first filler of 20 bytes, the entry of picture 3 is at
// 74 + 20 + 12 = 106.
GafResult CGaf004Loader::SeekPicture(UINT index, ULONGLONG* blockOffset)
{
    const ULONGLONG entry = kFirstFillerOffset + m_skipFirst + 4ull * index;
    if (const GafResult result = Seek(entry))
        return result;
    BYTE offset[4];
    if (const GafResult result = ReadBytes(offset, sizeof offset))
        return result;
    // Table entries use the key table made on opening, not the owner key.
    GafXor(offset, sizeof offset, entry, m_offsetKeys.get(), 4ull * m_header.pictureCount);
    *blockOffset = LoadLe32(offset);
    return Seek(*blockOffset);
}

// Tag and value at the current position, whose container offset is `at`;
// the CRC covers the stored bytes and is itself stored plain.
GafResult CGaf004Loader::ReadChunkHeader(ULONGLONG at, BYTE tag[4], DWORD* value)
{
    BYTE header[kChunkHeaderSize];
    if (const GafResult result = ReadBytes(header, sizeof header))
        return result;
    // The check runs on enciphered bytes, so a wrong owner key passes it. That shows later, when
    // Walk does not find the expected tag.
    if (Crc16(header, sizeof header, nullptr) != 0)
        return ReportError(SRC_LOC, GAF_E_DAMAGED);
    GafXor(header, 8, at, m_ownerKey.get(), m_ownerKeyLength);
    std::memcpy(tag, header, 4);
    *value = LoadLe32(header + 4);
    return GAF_OK;
}

GafResult CGaf004Loader::ReadPlaneWord(ULONGLONG payload, DWORD* word)
{
    BYTE prefix[kPlanePrefixSize];
    if (const GafResult result = ReadBytes(prefix, sizeof prefix))
        return result;
    if (Crc16(prefix, sizeof prefix, nullptr) != 0)
        return ReportError(SRC_LOC, GAF_E_DAMAGED);
    GafXor(prefix, 4, payload, m_ownerKey.get(), m_ownerKeyLength);
    *word = LoadLe32(prefix);
    // The lower 16 bits must be zero after deciphering: 0x00010000 passes, 0x00010001 is damage.
    if (*word & 0xFFFF)
        return ReportError(SRC_LOC, GAF_E_DAMAGED);
    return GAF_OK;
}

// Builds the directory of one picture from its "DSET" header and the chunks that follow. For a
// repeated picture, alpha, comment or mosaic chunk the first one counts. Unknown tags and "FTAG"
// chunks beyond the directory's room are stepped over by their length.
GafResult CGaf004Loader::Walk(UINT index, GafPictureDirectory& directory)
{
    ULONGLONG at = 0;
    if (const GafResult result = SeekPicture(index, &at))
        return result;
    BYTE tag[4];
    DWORD count = 0;
    if (const GafResult result = ReadChunkHeader(at, tag, &count))
        return result;
    if (!TagIs(tag, "DSET") || count > kLengthLimit)
        return ReportError(SRC_LOC, GAF_E_DAMAGED);

    directory = {};
    // A position of -1 marks a chunk that is not there.
    directory.colourPosition = directory.alphaPosition = directory.mosaicPosition = -1;
    // Numbers the planes and the mosaic chunk in file order; others do not count. "PICT", "CMNT",
    // "EXAL" gives colour 0 and alpha 1.
    LONG counted = 0;
    at += kChunkHeaderSize;
    for (DWORD i = 0; i < count; ++i) {
        // Needed for each chunk, since the payload before it was read in part or not at all.
        if (const GafResult result = Seek(at))
            return result;
        DWORD length = 0;
        if (const GafResult result = ReadChunkHeader(at, tag, &length))
            return result;
        if (length > kLengthLimit)
            return ReportError(SRC_LOC, GAF_E_FORMAT);
        const ULONGLONG payload = at + kChunkHeaderSize;
        // The directory holds 32-bit file positions.
        if (m_base + payload + length > 0xFFFFFFFFull)
            return ReportError(SRC_LOC, GAF_E_DAMAGED);
        // The offset is a file position with m_base included, so readers subtract m_base before
        // they seek or decipher. It is never 0, as two chunk headers at least lie before a
        // payload; 0 can therefore mean "absent".
        const GafChunkLocation location{static_cast<DWORD>(m_base + payload), length};
        const bool colour = TagIs(tag, "PICT") && !directory.colour.offset;
        const bool alpha = TagIs(tag, "EXAL") && !directory.alpha.offset;
        if (colour || alpha) {
            // Later code subtracts the prefix size from the length; this test keeps that from
            // wrapping.
            if (length < kPlanePrefixSize)
                return ReportError(SRC_LOC, GAF_E_DAMAGED);
            DWORD word = 0;
            if (const GafResult result = ReadPlaneWord(payload, &word))
                return result;
            (colour ? directory.colour : directory.alpha) = location;
            (colour ? directory.colourWord : directory.alphaWord) = word;
            (colour ? directory.colourPosition : directory.alphaPosition) = counted++;
        } else if (TagIs(tag, "CMNT") && !directory.comment.offset) {
            directory.comment = location;
        } else if (TagIs(tag, "MOZ_") && !directory.mosaic.offset) {
            directory.mosaic = location;
            directory.mosaicPosition = counted++;
        } else if (TagIs(tag, "FTAG") && directory.tagCount < GAF_MAX_TAGS) {
            directory.tags[directory.tagCount++] = location;
        }
        // A chunk at 100 with length 50 has its payload at 110 and its successor at 160.
        at = payload + length;
    }
    return GAF_OK;
}

// ---- pictures ----

GafResult CGaf004Loader::GetPictureInfo(UINT index, GafPictureInfo* info)
{
    if (!info)
        return ReportError(SRC_LOC, GAF_E_ARGUMENT);
    if (const GafResult result = CheckPicture(index, GAF_E_ABSENT))
        return result;
    if (info->size != GAF_PICTURE_INFO_SIZE)
        return ReportError(SRC_LOC, GAF_E_RECORD_SIZE);
    *info = {};
    // The record was just wiped, its size included, so the size is put back.
    info->size = GAF_PICTURE_INFO_SIZE;
    info->index = index;
    GafPictureDirectory& directory = info->directory;
    if (const GafResult result = Walk(index, directory))
        return ReportGafResult(SRC_LOC, result);
    // Dimensions come from the PNG or JPEG header itself. A picture without one of the planes is
    // no error: that part of the record stays zero.
    if (const GafResult result = ReadPlaneHeader(directory.colour, directory.colourWord, info->colour))
        return result;
    return ReadPlaneHeader(directory.alpha, directory.alphaWord, info->alpha);
}

// Common start of the chunk readers: state, key and index are checked before the buffer, and the
// file is touched after that.
GafResult CGaf004Loader::WalkForReading(UINT index, const void* buffer, GafPictureDirectory& directory)
{
    if (const GafResult result = CheckPicture(index, GAF_E_INDEX))
        return result;
    if (!buffer)
        return ReportError(SRC_LOC, GAF_E_ARGUMENT);
    if (const GafResult result = Walk(index, directory))
        return ReportGafResult(SRC_LOC, result);
    return GAF_OK;
}

// The payload is enciphered text followed by a plain CRC-16 of the enciphered bytes. The CRC must
// be taken before the text is deciphered in place. A chunk of 12 bytes holds 10 of text and needs
// a buffer of 11.
GafResult CGaf004Loader::ReadText(const GafChunkLocation& chunk, void* buffer, UINT size)
{
    if (chunk.length < 2)
        return ReportError(SRC_LOC, GAF_E_DAMAGED);
    const DWORD textLength = chunk.length - 2;
    // Room for the terminator too.
    if (size <= textLength)
        return ReportError(SRC_LOC, GAF_E_BUFFER);
    const ULONGLONG payload = chunk.offset - m_base;
    BYTE* text = static_cast<BYTE*>(buffer);
    if (const GafResult result = Seek(payload))
        return result;
    if (const GafResult result = ReadBytes(text, textLength))
        return result;
    WORD crc = 0;
    Crc16(text, textLength, &crc);
    BYTE stored[2];
    if (const GafResult result = ReadBytes(stored, sizeof stored))
        return result;
    if (Crc16(stored, sizeof stored, &crc) != 0)
        return ReportError(SRC_LOC, GAF_E_DAMAGED);
    GafXor(text, textLength, payload, m_ownerKey.get(), m_ownerKeyLength);
    text[textLength] = 0;
    return GAF_OK;
}

GafResult CGaf004Loader::ReadChunk(UINT index, void* buffer, UINT size)
{
    GafPictureDirectory directory;
    if (const GafResult result = WalkForReading(index, buffer, directory))
        return result;
    if (!directory.comment.offset)
        return ReportError(SRC_LOC, GAF_E_ABSENT);
    return ReadText(directory.comment, buffer, size);
}

GafResult CGaf004Loader::ReadTagChunk(UINT index, UINT tag, void* buffer, UINT size)
{
    GafPictureDirectory directory;
    if (const GafResult result = WalkForReading(index, buffer, directory))
        return result;
    if (tag >= directory.tagCount)
        return ReportError(SRC_LOC, GAF_E_INDEX);
    return ReadText(directory.tags[tag], buffer, size);
}

// Delivers the whole payload deciphered, with no terminator added, so a buffer of exactly the
// chunk's length will do.
GafResult CGaf004Loader::ReadChunkRaw(UINT index, void* buffer, UINT size)
{
    GafPictureDirectory directory;
    if (const GafResult result = WalkForReading(index, buffer, directory))
        return result;
    if (!directory.mosaic.offset)
        return ReportError(SRC_LOC, GAF_E_ABSENT);
    if (size < directory.mosaic.length)
        return ReportError(SRC_LOC, GAF_E_BUFFER);
    return ReadDeciphered(directory.mosaic.offset - m_base, buffer, directory.mosaic.length);
}

// Delivers the plane's PNG or JPEG data deciphered but still compressed, without the plane word
// and its CRC.
GafResult CGaf004Loader::ReadPlaneBytes(UINT index, bool alpha, void* buffer, UINT size)
{
    GafPictureDirectory directory;
    if (const GafResult result = WalkForReading(index, buffer, directory))
        return result;
    const GafChunkLocation& chunk = alpha ? directory.alpha : directory.colour;
    if (!chunk.offset)
        return ReportError(SRC_LOC, GAF_E_ABSENT);
    // Cannot wrap: Walk refuses a plane shorter than its prefix.
    const DWORD length = chunk.length - kPlanePrefixSize;
    if (size < length)
        return ReportError(SRC_LOC, GAF_E_BUFFER);
    return ReadDeciphered(chunk.offset - m_base + kPlanePrefixSize, buffer, length);
}

GafResult CGaf004Loader::ReadPlane(UINT index, void* buffer, UINT size)
{
    return ReadPlaneBytes(index, false, buffer, size);
}

GafResult CGaf004Loader::ReadPlaneAlt(UINT index, void* buffer, UINT size)
{
    return ReadPlaneBytes(index, true, buffer, size);
}

// ---- decoding ----

GafResult CGaf004Loader::BeginPlane(const GafChunkLocation& chunk, DWORD word)
{
    const ULONGLONG payload = chunk.offset - m_base;
    m_planeStart = payload + kPlanePrefixSize;
    m_planeEnd = payload + chunk.length;
    // Only the counters are set here; the file pointer moves when RestartPlane is called.
    m_planePosition = m_planeStart;
    // The plane word, not the chunk's tag, decides which loader is used, so colour and alpha may
    // differ in format.
    switch (GafPlaneKind(word)) {
    case GAF_PLANE_PNG:
        return m_png.SetCallbacks(ReadPngPlane, RestartPlane, this);
    case GAF_PLANE_JPEG:
        return m_jpeg.SetCallbacks(ReadJpegPlane, RestartPlane, this);
    default:
        return ReportError(SRC_LOC, GAF_E_PLANE_KIND);
    }
}

GafResult CGaf004Loader::ReadPlaneHeader(const GafChunkLocation& chunk, DWORD word, GafPlaneInfo& info)
{
    info = {};
    if (!chunk.offset)
        return GAF_OK;
    if (const GafResult result = BeginPlane(chunk, word))
        return result;
    const bool png = GafPlaneKind(word) == GAF_PLANE_PNG;
    if (const GafResult result = png ? m_png.ReadHeader() : m_jpeg.ReadHeader())
        return ReportGafResult(SRC_LOC, result);
    info.dataLength = chunk.length - kPlanePrefixSize;
    if (png) {
        info.width = m_png.GetWidth();
        info.height = m_png.GetHeight();
        // For a PNG the flag for its own alpha channel is added to the stored word; a JPEG reports
        // the word alone.
        info.flags = word | (m_png.HasAlpha() ? GAF_PLANE_HAS_ALPHA : 0);
        info.colorModel = m_png.GetColorType();
    } else {
        info.width = m_jpeg.GetWidth();
        info.height = m_jpeg.GetHeight();
        info.flags = word;
        info.colorModel = m_jpeg.GetColorSpace();
    }
    return GAF_OK;
}

GafResult CGaf004Loader::DecodePlaneRows(const GafChunkLocation& chunk, DWORD word, GafRowDestination* destinations,
                                         UINT count, GafCancelPoll cancel, void* context)
{
    // Set up anew even if the header was read before, since the range may still be that of the
    // other plane.
    if (const GafResult result = BeginPlane(chunk, word))
        return result;
    const GafResult result = GafPlaneKind(word) == GAF_PLANE_PNG
                                 ? m_png.DecodeRows(destinations, count, cancel, context)
                                 : m_jpeg.DecodeRows(destinations, count, cancel, context);
    // The plane loader has logged a cancellation already.
    if (result != GAF_OK && result != GAF_E_CANCELLED)
        ReportGafResult(SRC_LOC, result);
    return result;
}

// Decodes the colour plane pixel by pixel into all destinations and does not use the alpha chunk.
// A closed loader or a bad index counts as a bad argument here, unlike in the calls that go
// through CheckPicture.
GafResult CGaf004Loader::DecodePicture(UINT index, GafDestination* destinations, UINT count,
                                       GafProgressCallback progress, void* context)
{
    if (!destinations || !count || !IsOpen())
        return ReportError(SRC_LOC, GAF_E_ARGUMENT);
    if (!m_ownerKey)
        return ReportError(SRC_LOC, GAF_E_NO_KEY);
    if (index >= m_header.pictureCount)
        return ReportError(SRC_LOC, GAF_E_ARGUMENT);
    GafPictureDirectory directory;
    if (const GafResult result = Walk(index, directory))
        return ReportGafResult(SRC_LOC, result);
    // Preparation takes the caller's records themselves, which is why they are not const. It
    // learns whether progress is wanted.
    for (UINT i = 0; i < count; ++i)
        if (const GafResult result = PrepareGafDestination(destinations[i], progress != nullptr))
            return result;
    if (!directory.colour.offset)
        return ReportError(SRC_LOC, GAF_E_ABSENT);
    if (const GafResult result = BeginPlane(directory.colour, directory.colourWord))
        return result;
    PixelJob job{destinations, count, progress, context};
    const GafResult result = GafPlaneKind(directory.colourWord) == GAF_PLANE_PNG
                                 ? m_png.DecodePixels(OnPixel, &job)
                                 : m_jpeg.DecodePixels(OnPixel, &job);
    if (result != GAF_OK)
        return ReportGafResult(SRC_LOC, result);
    return GAF_OK;
}

// Decodes in up to two passes, colour first, then the separate alpha plane over the same area.
// Take an opaque destination A, B with all masks and C with an alpha mask only: if the picture has
// an alpha plane, the colour pass serves A and B, the alpha pass B and C. Cancellation is polled
// before each costly step, so a cancelled call may leave the colours written and the alpha not.
GafResult CGaf004Loader::DecodePictureEx(UINT index, const GafDestination* destinations, UINT count,
                                         GafCancelPoll cancel, void* context)
{
    if (const GafResult result = CheckPicture(index, GAF_E_INDEX))
        return result;
    if (!destinations || !count)
        return ReportError(SRC_LOC, GAF_E_ARGUMENT);
    // One array does for both passes: each uses at most one entry per destination, and the first
    // is finished before the second fills it.
    const std::unique_ptr<GafRowDestination[]> rows(new (std::nothrow) GafRowDestination[count]);
    if (!rows)
        return ReportError(SRC_LOC, GAF_E_OUTOFMEMORY);
    for (UINT i = 0; i < count; ++i) {
        if (destinations[i].size != GAF_DESTINATION_SIZE)
            return ReportError(SRC_LOC, GAF_E_RECORD_SIZE);
        if (destinations[i].kind != GAF_DESTINATION_MASKED)
            return ReportError(SRC_LOC, GAF_E_ARGUMENT);
    }
    if (GafCancelled(cancel, context, SRC_LOC))
        return GAF_E_CANCELLED;
    GafPictureDirectory directory;
    if (const GafResult result = Walk(index, directory))
        return ReportGafResult(SRC_LOC, result);
    if (GafCancelled(cancel, context, SRC_LOC))
        return GAF_E_CANCELLED;
    if (!directory.colour.offset)
        return ReportError(SRC_LOC, GAF_E_ABSENT);

    const bool hasAlpha = directory.alpha.offset != 0;
    UINT alphaCount = 0;
    for (UINT i = 0; i < count; ++i)
        alphaCount += hasAlpha && TakesAlpha(destinations[i]);
    // Both headers are compared before any pixel is written, so planes of different sizes leave
    // the destinations untouched. The work is skipped when no destination takes alpha.
    if (alphaCount) {
        // The alpha plane is written over the colour plane's area: it must be the same size.
        GafPlaneInfo colour;
        GafPlaneInfo alpha;
        if (const GafResult result = ReadPlaneHeader(directory.colour, directory.colourWord, colour))
            return result;
        if (const GafResult result = ReadPlaneHeader(directory.alpha, directory.alphaWord, alpha))
            return result;
        if (colour.width != alpha.width || colour.height != alpha.height)
            return ReportError(SRC_LOC, GAF_E_DAMAGED);
    }

    UINT colourCount = 0;
    // Without an alpha plane every destination is served here. With one, a destination that is not
    // opaque and has no colour masks has nothing to gain from this pass.
    for (UINT i = 0; i < count; ++i)
        if (!hasAlpha || (destinations[i].flags & GAF_DESTINATION_OPAQUE) || HasColourMasks(destinations[i]))
            rows[colourCount++] = RowDestinationFor(destinations[i], false);
    if (colourCount) {
        if (GafCancelled(cancel, context, SRC_LOC))
            return GAF_E_CANCELLED;
        if (const GafResult result =
                DecodePlaneRows(directory.colour, directory.colourWord, rows.get(), colourCount, cancel, context))
            return result;
    }
    if (!hasAlpha)
        return GAF_OK;
    if (GafCancelled(cancel, context, SRC_LOC))
        return GAF_E_CANCELLED;
    // Refills the array from its start; the colour entries are no longer needed.
    UINT filled = 0;
    for (UINT i = 0; i < count; ++i)
        if (TakesAlpha(destinations[i]))
            rows[filled++] = RowDestinationFor(destinations[i], true);
    if (!filled)
        return GAF_OK;
    return DecodePlaneRows(directory.alpha, directory.alphaWord, rows.get(), filled, cancel, context);
}

// ---- plane callbacks ----

GafResult CGaf004Loader::ReadPlaneStream(BYTE* buffer, UINT* count, bool exact)
{
    if (!m_ownerKey)
        return ReportError(SRC_LOC, GAF_E_NO_KEY);
    // A plane never reads past its own chunk.
    const ULONGLONG available = m_planeEnd - m_planePosition;
    DWORD wanted = *count;
    // With 1000 bytes left and 4096 asked for, an exact read fails, while the other kind is cut to
    // 1000. At the end of the chunk the latter succeeds with a count of 0.
    if (wanted > available) {
        if (exact)
            return ReportError(SRC_LOC, GAF_E_READ);
        wanted = static_cast<DWORD>(available);
    }
    DWORD read = 0;
    if (!ReadFile(m_file, buffer, wanted, &read, nullptr) || (exact && read != wanted))
        return ReportError(SRC_LOC, GAF_E_READ);
    // Deciphering by container offset lets the stream be read in pieces of any size. It relies on
    // the file pointer and m_planePosition moving together, so nothing else may read the file
    // while a plane is being decoded.
    GafXor(buffer, read, m_planePosition, m_ownerKey.get(), m_ownerKeyLength);
    m_planePosition += read;
    *count = read;
    return GAF_OK;
}

// Sends the loader back to the start of the plane's data; position and file pointer are reset
// together to stay in step.
GafResult CGaf004Loader::RestartPlane(void* context)
{
    CGaf004Loader& loader = *static_cast<CGaf004Loader*>(context);
    loader.m_planePosition = loader.m_planeStart;
    return loader.Seek(loader.m_planeStart);
}

// The PNG side gets all the bytes it asked for or an error, so no count goes back.
GafResult CGaf004Loader::ReadPngPlane(BYTE* buffer, UINT count, UINT, void* context)
{
    return static_cast<CGaf004Loader*>(context)->ReadPlaneStream(buffer, &count, true);
}

// The JPEG side accepts a short read and learns the number of bytes delivered through size.
GafResult CGaf004Loader::ReadJpegPlane(BYTE* buffer, UINT* size, void* context)
{
    return static_cast<CGaf004Loader*>(context)->ReadPlaneStream(buffer, size, false);
}

// ---- factory ----

GafResult CreateGaf004Loader(DWORD version, IGaf004Loader** loader)
{
    return CreateGafObject<CGaf004Loader>(version, loader);
}

// Keeps apart the causes a caller can act on; any other error code becomes GAF_E_OPEN.
GafResult GafErrorFromWin32(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return GAF_E_FILE_NOT_FOUND;
    case ERROR_ACCESS_DENIED:
        return GAF_E_ACCESS_DENIED;
    case ERROR_SHARING_VIOLATION:
        return GAF_E_SHARING;
    default:
        return GAF_E_OPEN;
    }
}
