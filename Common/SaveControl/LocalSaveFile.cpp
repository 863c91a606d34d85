/*
 * Writes and reads one slot file: header blocks with CRCs, two pictures and the game's data,
 * closed by an MD5 digest. WriteLocalSaveFile lets WriteBody build everything on the handle that
 * WriteFileReplacing supplies. Offsets and lengths that are known only later are reserved first
 * and filled in by seeking back. The readers take the fields in the order the writers put them, so
 * a change on one side needs the same change on the other. The position of the file handle is the
 * state the functions share, and the next step starts where the last one left it.
 */
#include "Common/SaveControl/LocalSaveFile.h"

#include <cstring>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/SaveControl/SaveFileFrame.h"
#include "Common/SaveControl/SaveFileReplace.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/Utilitys/Gaf004Utility.h"
#include "Common/Utilitys/PngUtility.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/MD5.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"

namespace {

constexpr char kLocalTag[SAVE_TAG_SIZE + 1] = "LoCL";
constexpr char kHeaderTag[SAVE_TAG_SIZE + 1] = "HDR_";
constexpr DWORD kDigestSize = 16;
constexpr DWORD kDigestPiece = 1024;
// The body word: the offset of the first part block and its CRC.
constexpr DWORD kBodyWordSize = 6;

HRESULT SeekTo(CRWFile& file, const ULONGLONG position)
{
    const HRESULT hr = file.Seek64(static_cast<LONGLONG>(position), FILE_BEGIN);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT PositionOf(CRWFile& file, ULONGLONG* const position)
{
    const HRESULT hr = file.GetPosition64(position);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// The low half goes first: 0x0000000123456789 is written as 0x23456789 and then 0x00000001.
// ReadQword depends on this order.
void WriteQword(CSaveBlockWriter& block, const ULONGLONG value)
{
    block.WriteDword(static_cast<DWORD>(value));
    block.WriteDword(static_cast<DWORD>(value >> 32));
}

// The high half is widened before it is shifted, because a 32-bit value cannot be shifted by 32
// places.
void ReadQword(CSaveBlockReader& block, ULONGLONG* const value)
{
    DWORD low = 0;
    DWORD high = 0;
    block.ReadDword(&low);
    block.ReadDword(&high);
    *value = ULONGLONG(high) << 32 | low;
}

// Called twice for each header, first with offset 0 and then with the real one. The block's length
// does not depend on the offset, so the second write covers the first exactly, and the CRC is made
// anew with it.
HRESULT WriteLocalBlock(const HANDLE file, const DWORD bodyOffset)
{
    CSaveBlockWriter block(file);
    block.Write(kLocalTag, SAVE_TAG_SIZE);
    block.WriteDword(LOCAL_SAVE_VERSION);
    block.WriteDword(LOCAL_SAVE_VERSION);
    block.WriteDword(bodyOffset);
    block.WriteCrc();
    return block.Result();
}

// Written field by field, so neither the padding of the struct nor the terminators of the two
// texts reach the file. The fields after the tag add up to kRecordSize: 8 + 8 + 8 + 1 + 4 + 36 +
// 64 = 129.
HRESULT WriteDescriptionBlock(const HANDLE file, const SaveDataHeader& description)
{
    CSaveBlockWriter block(file);
    block.Write(kHeaderTag, SAVE_TAG_SIZE);
    WriteQword(block, description.reserved);
    block.WriteDword(description.saveTime.dwLowDateTime);
    block.WriteDword(description.saveTime.dwHighDateTime);
    WriteQword(block, description.playTime);
    block.Write(&description.autoSaveSituation, 1);
    block.WriteDword(description.reserved2);
    block.Write(description.title, SAVE_TITLE_SIZE);
    block.Write(description.comment, SAVE_COMMENT_SIZE);
    block.WriteCrc();
    return block.Result();
}

// MD5 of the first `length` bytes, read from the start in pieces.
HRESULT DigestOf(CRWFile& file, const ULONGLONG length, BYTE digest[kDigestSize])
{
    HRESULT hr = SeekTo(file, 0);
    if (FAILED(hr))
        return hr;
    CMD5 md5;
    md5.Init();
    BYTE piece[kDigestPiece];
    // A length of 2500 is read as 1024, 1024 and 452 bytes. A length of 0 gives the digest of no
    // data.
    for (ULONGLONG done = 0; done < length;) {
        const DWORD count = static_cast<DWORD>(length - done < kDigestPiece ? length - done : kDigestPiece);
        hr = file.ReadMd5(piece, count, &md5);
        if (FAILED(hr))
            return ReportError(SRC_LOC, E_FAIL);
        done += count;
    }
    // The file now stands right behind the digested bytes. WriteBody appends the new digest there,
    // and VerifyLocalSaveFile reads the stored one from there.
    md5.Final(digest);
    return S_OK;
}

// The handle must allow reading as well as writing, since the finished bytes are read back for the
// digest.
HRESULT WriteBody(const HANDLE handle, const SaveDataHeader& description, CSurface* const small,
                  CSurface* const large)
{
    CRWFile file(handle);
    HRESULT hr = WriteLocalSaveHeader(file.GetHandle(), &description, true, small, large);
    ULONGLONG bodyWord = 0;
    if (SUCCEEDED(hr))
        hr = PositionOf(file, &bodyWord);
    const BYTE placeholder[kBodyWordSize] = {};
    // Holds the place of the body word, so that the part blocks start at their final position and
    // nothing has to be moved when the word is filled in.
    if (SUCCEEDED(hr))
        hr = file.Write(placeholder, kBodyWordSize);
    if (SUCCEEDED(hr))
        hr = g_TaskController->WriteSaveData(&file);
    if (SUCCEEDED(hr))
        hr = SeekTo(file, bodyWord);
    if (SUCCEEDED(hr)) {
        CSaveBlockWriter block(file.GetHandle());
        // The word points just past itself: at position 5000 it stores 5006. The offset counts
        // from the start of the file.
        block.WriteDword(static_cast<DWORD>(bodyWord + kBodyWordSize));
        block.WriteCrc();
        hr = block.Result();
    }
    ULONGLONG length = 0;
    if (SUCCEEDED(hr))
        hr = file.Seek64(0, FILE_END);
    if (SUCCEEDED(hr))
        hr = file.GetSize64(&length);
    BYTE digest[kDigestSize];
    // The digest has to come after the body word is filled in; taken earlier, it would cover the
    // placeholder and a later check would fail.
    if (SUCCEEDED(hr))
        hr = DigestOf(file, length, digest);
    if (SUCCEEDED(hr))
        hr = file.Write(digest, kDigestSize);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

}  // namespace

HRESULT WriteLocalSaveFile(const LPCSTR path, const SaveDataHeader* const description, CSurface* const small,
                           CSurface* const large)
{
    if (!path || !description)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Checked before WriteFileReplacing is called, so a save with nothing to supply the part
    // blocks does not begin a file.
    if (!g_TaskController)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    return WriteFileReplacing(path, [&](const HANDLE file) { return WriteBody(file, *description, small, large); });
}

HRESULT WriteLocalSaveHeader(const HANDLE handle, const SaveDataHeader* const description, const bool withPictures,
                             CSurface* const small, CSurface* const large)
{
    if (!description)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CRWFile file(handle);
    CSaveBlockWriter header(file.GetHandle());
    WriteSaveFileHeader(header);
    HRESULT hr = header.Result();
    ULONGLONG localBlock = 0;
    if (SUCCEEDED(hr))
        hr = PositionOf(file, &localBlock);
    // The body offset is known only once the pictures are written.
    if (SUCCEEDED(hr))
        hr = WriteLocalBlock(file.GetHandle(), 0);
    if (SUCCEEDED(hr))
        hr = WriteDescriptionBlock(file.GetHandle(), *description);
    // Without pictures the body offset falls directly behind the description block. The small
    // picture comes before the large one, and ReadLocalSave relies on that.
    if (SUCCEEDED(hr) && withPictures) {
        hr = WriteSaveThumbnail(file.GetHandle(), small, SAVE_SMALL_THUMBNAIL_WIDTH, SAVE_SMALL_THUMBNAIL_HEIGHT);
        if (SUCCEEDED(hr))
            hr = WriteSaveThumbnail(file.GetHandle(), large, SAVE_LARGE_THUMBNAIL_WIDTH, SAVE_LARGE_THUMBNAIL_HEIGHT);
    }
    ULONGLONG bodyOffset = 0;
    if (SUCCEEDED(hr))
        hr = PositionOf(file, &bodyOffset);
    // The block stores the offset in 32 bits, so a larger one is refused instead of being cut.
    if (SUCCEEDED(hr) && bodyOffset > 0xFFFFFFFFull)
        hr = ReportError(SRC_LOC, E_FAIL);
    if (SUCCEEDED(hr))
        hr = SeekTo(file, localBlock);
    if (SUCCEEDED(hr))
        hr = WriteLocalBlock(file.GetHandle(), static_cast<DWORD>(bodyOffset));
    // The rewrite left the file behind the "LoCL" block. Without this step the caller's body word
    // would overwrite the description.
    if (SUCCEEDED(hr))
        hr = SeekTo(file, bodyOffset);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT WriteSaveThumbnail(const HANDLE handle, CSurface* const picture, const UINT width, const UINT height)
{
    if (!picture)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CRWFile file(handle);
    ULONGLONG start = 0;
    ULONGLONG end = 0;
    const BYTE placeholder[4] = {};
    HRESULT hr = PositionOf(file, &start);
    if (SUCCEEDED(hr))
        hr = file.Write(placeholder, sizeof placeholder);
    const RECT whole{0, 0, LONG(width), LONG(height)};
    if (SUCCEEDED(hr))
        hr = SaveSurfaceAsPng(file.GetHandle(), picture, &whole);
    // The PNG's size is known only from where the encoder stops, so SaveSurfaceAsPng must leave
    // the file at the end of its stream.
    if (SUCCEEDED(hr))
        hr = PositionOf(file, &end);
    if (SUCCEEDED(hr))
        hr = SeekTo(file, start);
    BYTE length[4];
    // The length leaves out its own four bytes: from 200 to 5204 it is 5000. After a failure above
    // the value means nothing, and it is not written.
    StoreLe32(length, static_cast<DWORD>(end - start - sizeof length));
    if (SUCCEEDED(hr))
        hr = file.Write(length, sizeof length);
    if (SUCCEEDED(hr))
        hr = SeekTo(file, end);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT ReadLocalSave(const HANDLE handle, SaveDataHeader* const description, const bool withPictures,
                      CSSurface* const small, CSSurface* const large, ULONGLONG* const bodyOffset)
{
    if (!description)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CSaveBlockReader block(handle);
    ReadSaveFileHeader(block);
    block.Begin();
    block.Expect(kLocalTag, SAVE_TAG_SIZE);
    DWORD version = 0;
    DWORD secondVersion = 0;
    DWORD offset = 0;
    block.ReadDword(&version);
    block.ReadDword(&secondVersion);
    block.ReadDword(&offset);
    block.CheckCrc();
    // Only the first version word is compared.
    if (block.Ok() && version != LOCAL_SAVE_VERSION)
        block.Damage();
    block.Expect(kHeaderTag, SAVE_TAG_SIZE);
    if (block.Ok()) {
        std::memset(description->title, 0, sizeof description->title);
        std::memset(description->comment, 0, sizeof description->comment);
    }
    // The fields go straight into the caller's struct, so a failure further on can leave it partly
    // filled. LoadLocalSave passes a local copy for that reason.
    ReadQword(block, &description->reserved);
    block.ReadDword(&description->saveTime.dwLowDateTime);
    block.ReadDword(&description->saveTime.dwHighDateTime);
    ReadQword(block, &description->playTime);
    block.Read(&description->autoSaveSituation, 1);
    block.ReadDword(&description->reserved2);
    block.Read(description->title, SAVE_TITLE_SIZE);
    block.Read(description->comment, SAVE_COMMENT_SIZE);
    block.CheckCrc();
    // The reads above are not checked one by one; the reader keeps the first failure and this is
    // where it comes out.
    HRESULT hr = block.Result();
    if (SUCCEEDED(hr) && withPictures) {
        hr = ReadSaveThumbnail(small, handle);
        if (SUCCEEDED(hr))
            hr = ReadSaveThumbnail(large, handle);
    }
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Set on success only; after a failure the caller's value is as it was.
    if (bodyOffset)
        *bodyOffset = offset;
    return S_OK;
}

HRESULT ReadSaveThumbnail(CSSurface* const picture, const HANDLE handle)
{
    CRWFile file(handle);
    BYTE length[4];
    ULONGLONG start = 0;
    HRESULT hr = file.Read(length, sizeof length);
    if (SUCCEEDED(hr))
        hr = PositionOf(file, &start);
    if (SUCCEEDED(hr) && picture)
        hr = LoadPngToSurface(picture, nullptr, file.GetHandle(), kFormatDefault, false, nullptr, nullptr);
    // The stored length decides where the element ends, not the place where the decoder stopped.
    // The same step skips the picture when none is wanted.
    if (SUCCEEDED(hr))
        hr = SeekTo(file, start + LoadLe32(length));
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// The handle must stand at the body offset. The word's CRC is checked before its value is used to
// move the file.
HRESULT ReadLocalSaveBodyWord(const HANDLE handle)
{
    CSaveBlockReader block(handle);
    DWORD firstBlock = 0;
    block.ReadDword(&firstBlock);
    block.CheckCrc();
    HRESULT hr = block.Result();
    if (SUCCEEDED(hr)) {
        CRWFile file(handle);
        hr = SeekTo(file, firstBlock);
    }
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT VerifyLocalSaveFile(const LPCSTR path)
{
    if (!path)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CRWFile file;
    HRESULT hr = file.Open(path, true, false, false);
    if (FAILED(hr))
        return hr;
    ULONGLONG length = 0;
    hr = file.GetSize64(&length);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Anything shorter than a digest is damage, and the check keeps the unsigned subtraction below
    // from wrapping round to a huge length.
    if (length < kDigestSize)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    BYTE digest[kDigestSize];
    BYTE stored[kDigestSize];
    hr = DigestOf(file, length - kDigestSize, digest);
    if (SUCCEEDED(hr))
        hr = file.Read(stored, kDigestSize);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (std::memcmp(digest, stored, kDigestSize) != 0)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    // A matching digest only shows that the bytes are unchanged. The header is read from the start
    // as well, so that a wrong tag or version is also refused; what it yields is thrown away.
    hr = SeekTo(file, 0);
    if (FAILED(hr))
        return hr;
    SaveDataHeader scratch{};
    return ReadLocalSave(file.GetHandle(), &scratch, false, nullptr, nullptr, nullptr);
}
