/*
 * Decodes an Ogg Vorbis stream in one pass into memory, copies the PCM into a DirectSound buffer
 * and then drops the decoder, so playback needs no thread and no file. Vorbisfile reads through
 * callbacks confined to one window of the file; their source pointer is the player's m_window,
 * which must keep its values until the decoder is cleared. The format is prepared before the
 * buffer is created, because that step sets the buffer size. In the list, player 0 must hold a
 * buffer before the others can duplicate it.
 */
#include "Lib/dx/OVStatic.h"

#include <algorithm>
#include <cstring>

#include "Lib/app/Report.h"
#include "Lib/dx/OV.h"
#include "Lib/dx/OggRead.h"

namespace {

constexpr int kReadChunk = 4096;

// Works like fread: returns whole items, and 0 at the window's end, which vorbisfile takes as the
// end of the data. With start 1000, length 500 and the pointer at 1400, left is 100, so a request
// for 4096 one-byte items reads 100 and does not run into what follows the stream.
size_t HandleRead(void* into, size_t size, size_t count, void* source)
{
    const auto* const window = static_cast<const HandleWindow*>(source);
    const DWORD position = SetFilePointer(window->file, 0, nullptr, FILE_CURRENT);
    if (size == 0 || position == INVALID_SET_FILE_POINTER || position < window->start ||
        position - window->start >= window->length)
        return 0;
    const size_t left = window->length - (position - window->start);
    const DWORD wanted = static_cast<DWORD>(std::min(count, left / size) * size);
    DWORD read = 0;
    if (!ReadFile(window->file, into, wanted, &read, nullptr))
        return 0;
    return read / size;
}

int HandleSeek(void* source, ogg_int64_t offset, int whence)
{
    const auto* const window = static_cast<const HandleWindow*>(source);
    DWORD result = INVALID_SET_FILE_POINTER;
    switch (whence) {
    case SEEK_SET:
        result = SetFilePointer(window->file, static_cast<LONG>(window->start + offset), nullptr, FILE_BEGIN);
        break;
    case SEEK_CUR:
        result = SetFilePointer(window->file, static_cast<LONG>(offset), nullptr, FILE_CURRENT);
        break;
    case SEEK_END:
        result = SetFilePointer(window->file, static_cast<LONG>(window->start + window->length - offset), nullptr,
                                FILE_BEGIN);
        break;
    default:
        break;
    }
    return result == INVALID_SET_FILE_POINTER ? -1 : 0;
}

int HandleClose(void* source)
{
    return CloseHandle(static_cast<const HandleWindow*>(source)->file) ? 0 : -1;
}

int HandleKept(void*)
{
    return 0;
}

// Positions are relative to the window's start, matching the offsets HandleSeek takes for
// SEEK_SET.
long HandleTell(void* source)
{
    const auto* const window = static_cast<const HandleWindow*>(source);
    return static_cast<long>(SetFilePointer(window->file, 0, nullptr, FILE_CURRENT)) -
           static_cast<long>(window->start);
}

}  // namespace

COVStatic::~COVStatic()
{
    // The base destructor does not release the buffer, and it deletes the lock that Release takes,
    // so the release has to happen here.
    Release();
}

int COVStatic::OpenFile(LPCSTR path)
{
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    // A fresh handle stands at 0, so the window covers the whole file. FALSE hands the handle over
    // to Decode, which has it closed on success and on failure.
    return OpenHandle(file, GetFileSize(file, nullptr), FALSE);
}

int COVStatic::OpenHandle(HANDLE file, DWORD length, BOOL keepHandle)
{
    m_window.file = file;
    // With a kept handle the caller's file pointer moves too: after the decode it stands wherever
    // the last read or seek left it.
    m_window.start = SetFilePointer(file, 0, nullptr, FILE_CURRENT);
    m_window.length = length;
    m_window.loopStart = 0;
    m_window.sampleCount = 0;
    return Decode(keepHandle);
}

int COVStatic::Decode(BOOL keepHandle)
{
    ov_callbacks callbacks{HandleRead, HandleSeek, keepHandle ? HandleKept : HandleClose, HandleTell};
    SetFilePointer(m_window.file, static_cast<LONG>(m_window.start), nullptr, FILE_BEGIN);
    const int opened = ov_open_callbacks(&m_window, &m_decoder, nullptr, 0, callbacks);
    if (opened != 0) {
        // A failed open does not run the close callback, so the handle is closed here; after a
        // successful open ov_clear does it.
        if (!keepHandle)
            CloseHandle(m_window.file);
        m_window = {};
        ReportMessage(SRC_LOC, REPORT_ERROR, "ov_open_callbacks でエラー。 result = %08X\r\n", opened);
        return -1;
    }
    m_decoderOpen = true;
    WAVEFORMATEX format{};
    if (!PrepareFormat(&format)) {
        Release();
        ReportMessage(SRC_LOC, REPORT_ERROR, "m_DecodeBuffer_Ptr にメモリが確保できない。\r\n");
        return -1;
    }
    if (!CreateBuffer(&format)) {
        Release();
        ReportMessage(SRC_LOC, REPORT_ERROR, "DirectSoundBuffer または DirectSoundNotify の作成に失敗。\r\n");
        return -1;
    }
    DecodeAll();
    CopyPlayBuffer();
    ClearDecoder();
    return 0;
}

bool COVStatic::PrepareFormat(WAVEFORMATEX* format)
{
    if (!ReadOggOutputFormat(m_decoder, format))
        return false;
    m_loop = m_loopRequest;
    const ogg_int64_t total = m_window.sampleCount != 0 ? m_window.sampleCount : ov_pcm_total(&m_decoder, -1);
    // No buffer can hold more; a damaged total asks for no memory beyond it.
    if (total <= 0 || total > static_cast<ogg_int64_t>(DSBSIZE_MAX / format->nBlockAlign))
        return false;
    // The limit above keeps this product within a DWORD: 44100 stereo samples of 4 bytes give
    // 176400.
    m_bufferSize = static_cast<DWORD>(total) * format->nBlockAlign;
    m_blockCount = 0;
    m_blockSize = 0;
    m_decodeBuffer.reset(new (std::nothrow) BYTE[m_bufferSize + kReadChunk]);
    return m_decodeBuffer != nullptr;
}

void COVStatic::DecodeAll()
{
    m_filled = 0;
    while (m_filled < m_bufferSize) {
        // A read may return less than asked, so the loop advances by what came; the smaller last
        // request keeps the write inside m_bufferSize.
        const int wanted = static_cast<int>(std::min<DWORD>(m_bufferSize - m_filled, kReadChunk));
        const long got = ReadOggPcm(m_decoder, m_decodeBuffer.get() + m_filled, wanted);
        if (got <= 0) {
            std::memset(m_decodeBuffer.get() + m_filled, 0, m_bufferSize - m_filled);
            return;
        }
        m_filled += static_cast<DWORD>(got);
    }
}

void COVStatic::CopyPlayBuffer()
{
    if (m_filled == 0)
        return;
    const CLock lock(*this);
    LPVOID part1 = nullptr;
    LPVOID part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    const HRESULT hr = m_lpdsb->Lock(0, m_filled, &part1, &bytes1, &part2, &bytes2, 0);
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        ReportMessage(SRC_LOC, REPORT_ERROR, "CopyPlayBuffer : DirectSoundBuffer をロックできません。\r\n");
        return;
    }
    std::memcpy(part1, m_decodeBuffer.get(), bytes1);
    if (part2)
        std::memcpy(part2, m_decodeBuffer.get() + bytes1, bytes2);
    m_lpdsb->Unlock(part1, bytes1, part2, bytes2);
}

void COVStatic::ClearDecoder()
{
    if (m_decoderOpen) {
        ov_clear(&m_decoder);
        m_decoderOpen = false;
    }
}

void COVStatic::Release()
{
    const CLock lock(*this);
    m_decodeBuffer.reset();
    // ov_clear runs the close callback, which takes the handle from m_window, so the window is
    // reset only afterwards.
    ClearDecoder();
    m_window = {};
    CWave2::Release();
    CloseEvents();
}

BOOL COVlist::DuplicateFirst()
{
    for (int i = 1; i < m_count; ++i) {
        if (!m_players[i].DuplicateFrom(m_players[0])) {
            Free();
            return 0;
        }
    }
    return 1;
}

BOOL COVlist::PlayNext(LONG attenuation, BOOL loop)
{
    if (CWave2* const player = TakeNext(attenuation))
        player->Play(loop);
    return 1;
}
