/*
 * Plays one Ogg Vorbis stream out of a sound pack. Open looks up the entry, and the decoder then
 * reads through callbacks that confine it to the entry's part of the file, described by m_window.
 * Sounds under 2 * SOUND_RATE samples are decoded whole into the buffer; longer ones run through a
 * ring of ten blocks. Open fills the buffer before Play starts it, and Play's thread refills the
 * ring or just waits for the stop, then calls Release. Release and WriteBlock take the same lock,
 * as they can run on different threads.
 */
#include "Lib/dx/OV.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Lib/dx/OggRead.h"
#include "Platform/Kernel/CrtFile.h"

namespace {

constexpr DWORD kRingBlocks = 10;
constexpr int kReadChunk = 4096;

// Reads whole items only, and none past the window's end. With start 1000, length 500 and the file
// at 1400, the position is 400, so 100 bytes are left and a request for 4096 one-byte items gets
// 100.
size_t PackRead(void* into, size_t size, size_t count, void* source)
{
    const auto* const window = static_cast<const StreamWindow*>(source);
    const long position = std::ftell(window->file) - static_cast<long>(window->start);
    if (size == 0 || position < 0 || position >= static_cast<long>(window->length))
        return 0;
    const size_t left = window->length - static_cast<DWORD>(position);
    return std::fread(into, size, std::min(count, left / size), window->file);
}

int PackSeek(void* source, ogg_int64_t offset, int whence)
{
    const auto* const window = static_cast<const StreamWindow*>(source);
    switch (whence) {
    case SEEK_SET:
        return std::fseek(window->file, static_cast<long>(window->start + offset), SEEK_SET);
    case SEEK_CUR:
        return std::fseek(window->file, static_cast<long>(offset), SEEK_CUR);
    case SEEK_END:
        return std::fseek(window->file, static_cast<long>(window->start + window->length - offset), SEEK_SET);
    default:
        return -1;
    }
}

// ov_clear calls this, so once the decoder is open the file is closed with it and must not be
// closed again by hand.
int PackClose(void* source)
{
    return std::fclose(static_cast<StreamWindow*>(source)->file);
}

long PackTell(void* source)
{
    const auto* const window = static_cast<const StreamWindow*>(source);
    return std::ftell(window->file) - static_cast<long>(window->start);
}

constexpr ov_callbacks kPackCallbacks{PackRead, PackSeek, PackClose, PackTell};

bool ReadLe32(FILE* file, DWORD* value)
{
    BYTE bytes[4];
    if (std::fread(bytes, 1, 4, file) != 4)
        return false;
    *value = LoadLe32(bytes);
    return true;
}

}  // namespace

COV::COV() = default;

COV::~COV()
{
    // The thread works on this object until it returns, so it has to finish before the members are
    // destroyed.
    if (IsThreadRunning()) {
        Stop();
        WaitForThread();
    }
    Release();
}

int COV::Open(LPCSTR path, DWORD index)
{
    Release();
    m_window.file = CrtFopen(path, "rb");
    if (!m_window.file)
        return -1;
    if (!ReadPackEntry(index)) {
        // No decoder owns the file yet, so Release would not close it.
        std::fclose(m_window.file);
        m_window = {};
        return -1;
    }
    return OpenStream();
}

bool COV::ReadPackEntry(DWORD index)
{
    FILE* const file = m_window.file;
    DWORD version = 0;
    DWORD firstOffset = 0;
    if (!ReadLe32(file, &version) || version != SOUND_PACK_VERSION)
        return false;
    if (std::fseek(file, 8, SEEK_SET) != 0 || !ReadLe32(file, &firstOffset))
        return false;
    // The table ends where the first stream begins; it must hold entry 0 itself.
    if (firstOffset < 4 + SOUND_PACK_ENTRY_SIZE) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : sound pack table of %u bytes", firstOffset);
        return false;
    }
    // If an entry takes 16 bytes, a first stream at 36 gives (36 - 4) / 16 = 2 entries, and index
    // 2 is refused.
    if (index >= (firstOffset - 4) / SOUND_PACK_ENTRY_SIZE)
        return false;
    DWORD fields[4];
    if (std::fseek(file, static_cast<long>(4 + SOUND_PACK_ENTRY_SIZE * index), SEEK_SET) != 0)
        return false;
    for (DWORD& field : fields)
        if (!ReadLe32(file, &field))
            return false;
    if (std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const ULONGLONG fileSize = static_cast<ULONGLONG>(std::ftell(file));
    // Summed in 64 bits: start 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 in 32 bits and pass.
    if (static_cast<ULONGLONG>(fields[1]) + fields[0] > fileSize) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : sound pack entry %u outside the file", index);
        return false;
    }
    m_window.length = fields[0];
    m_window.start = fields[1];
    m_window.loopStart = fields[2];
    m_window.sampleCount = fields[3];
    return true;
}

int COV::OpenStream()
{
    // The decoder keeps the address of m_window and reads from the current file position, so the
    // seek comes first. A failed open leaves the file open, hence the fclose below.
    if (std::fseek(m_window.file, static_cast<long>(m_window.start), SEEK_SET) != 0 ||
        ov_open_callbacks(&m_window, &m_decoder, nullptr, 0, kPackCallbacks) != 0) {
        std::fclose(m_window.file);
        m_window = {};
        return -1;
    }
    m_decoderOpen = true;
    WAVEFORMATEX format{};
    if (!PrepareFormat(&format) || !CreateBuffer(&format)) {
        Release();
        return -1;
    }
    m_end = false;
    DWORD wholeWritten = 0;
    // Half a second of 16-bit stereo at 44,100 Hz is a whole sound of 88,200 bytes, written as
    // 35,280, 35,280 and 17,640. A streamed sound fills all ten blocks, with silence after its
    // end.
    for (DWORD i = 0; i < kRingBlocks; ++i) {
        DWORD take = m_blockSize;
        if (m_end) {
            FillSilence(0);
        } else if (DecodeBlock() == 0) {
            ++m_blocksWritten;
        } else {
            m_end = true;
            if (m_filled > 0)
                ++m_blocksWritten;
            if (m_whole)
                take = m_filled;
        }
        // The stream may decode to more than its stated sample count; the excess is cut at the
        // buffer's end.
        if (m_whole)
            take = std::min(take, m_bufferSize - wholeWritten);
        if (WriteBlock(take) < 0) {
            Release();
            return -1;
        }
        wholeWritten += take;
        if (m_whole && (m_end || wholeWritten >= m_bufferSize))
            break;
    }
    return 0;
}

bool COV::PrepareFormat(WAVEFORMATEX* format)
{
    if (!ReadOggOutputFormat(m_decoder, format))
        return false;
    m_loop = m_loopRequest;
    m_blocksPlayed = 0;
    m_blocksWritten = 0;
    m_writeCursor = 0;
    m_fillByte = 0;

    // With a zero count in the entry the decoder is asked instead; its negative error result is
    // caught by the check below.
    m_sampleTotal = m_window.sampleCount != 0 ? m_window.sampleCount : ov_pcm_total(&m_decoder, -1);
    if (m_sampleTotal <= 0)
        return false;
    if (m_window.loopStart >= m_sampleTotal) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : loop start %u at or past the %lld samples of the stream",
                      m_window.loopStart, static_cast<long long>(m_sampleTotal));
        return false;
    }
    m_whole = m_sampleTotal < 2 * static_cast<ogg_int64_t>(SOUND_RATE);
    if (m_whole) {
        m_bufferSize = static_cast<DWORD>(m_sampleTotal) * format->nBlockAlign;
        m_blockCount = 0;
    } else {
        m_bufferSize = 2 * format->nAvgBytesPerSec;
        m_blockCount = kRingBlocks;
    }
    m_blockSize = (2 * format->nAvgBytesPerSec) / 10;
    m_decodeBuffer.reset(new (std::nothrow) BYTE[m_blockSize + kReadChunk]);
    return m_decodeBuffer != nullptr;
}

// Fills the decode buffer with one block. Returns 0 when it is full, 1 when the stream has ended
// or failed; m_filled then counts the decoded bytes and the rest is silence. A looped streamed
// sound goes back to its loop start within the block, so the repeat leaves no gap.
int COV::DecodeBlock()
{
    m_filled = 0;
    bool justSought = false;
    for (;;) {
        const int wanted = static_cast<int>(std::min<DWORD>(m_blockSize - m_filled, kReadChunk));
        const long got = ReadOggPcm(m_decoder, m_decodeBuffer.get() + m_filled, wanted);
        if (got > 0) {
            m_filled += static_cast<DWORD>(got);
            justSought = false;
            if (m_filled >= m_blockSize)
                return 0;
            continue;
        }
        // A stream that ends right after its loop start, or will not seek, ends here.
        if (got == 0 && m_loop && !m_whole && !justSought) {
            if (ov_pcm_seek(&m_decoder, m_window.loopStart) == 0) {
                justSought = true;
                continue;
            }
            ReportMessage(SRC_LOC, REPORT_ERROR, "error : seek to the loop start %u failed", m_window.loopStart);
        }
        FillSilence(m_filled);
        return 1;
    }
}

void COV::FillSilence(DWORD from)
{
    if (from < m_blockSize)
        std::memset(m_decodeBuffer.get() + from, m_fillByte, m_blockSize - from);
}

int COV::WriteBlock(DWORD bytes)
{
    if (bytes == 0)
        return 0;
    const CLock lock(*this);
    LPVOID part1 = nullptr;
    LPVOID part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    const HRESULT hr = m_lpdsb->Lock(m_writeCursor, bytes, &part1, &bytes1, &part2, &bytes2, 0);
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        return -1;
    }
    // A range that runs over the buffer's end comes back in two parts; the second continues the
    // decoded data at bytes1.
    std::memcpy(part1, m_decodeBuffer.get(), bytes1);
    if (part2)
        std::memcpy(part2, m_decodeBuffer.get() + bytes1, bytes2);
    m_lpdsb->Unlock(part1, bytes1, part2, bytes2);
    // After ten blocks of 35,280 the cursor is back at 0, so the first refill goes to the block
    // just played.
    m_writeCursor = (m_writeCursor + bytes) % m_bufferSize;
    return 0;
}

int COV::Play()
{
    if (!m_lpdsb || !m_lpdsn) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "COV::Play( m_lpdsb == NULL || m_lpdsn == NULL )\n");
        return -1;
    }
    std::vector<DSBPOSITIONNOTIFY> positions;
    DWORD flags = DSBPLAY_LOOPING;
    HANDLE stopEvent = nullptr;
    if (m_whole) {
        CreateEvent(0);
        stopEvent = m_events[0];
        positions.push_back({DSBPN_OFFSETSTOP, stopEvent});
        // A short looped sound repeats from its first byte through the buffer's own looping; the
        // entry's loop start plays no part.
        flags = m_loop ? DSBPLAY_LOOPING : 0;
    } else {
        CreateEvents();
        for (DWORD block = 1; block < kRingBlocks; ++block)
            positions.push_back({block * m_blockSize, m_events[0]});
        // An offset equal to the buffer size would lie outside it, so the end of the tenth block
        // is signalled one byte early, at 352,799 for 35,280-byte blocks.
        positions.push_back({kRingBlocks * m_blockSize - 1, m_events[0]});
        stopEvent = m_events[1];
        positions.push_back({DSBPN_OFFSETSTOP, stopEvent});
    }
    // The positions go in before the thread starts, so that a failure leaves no thread waiting.
    HRESULT hr;
    {
        const CLock lock(*this);
        hr = m_lpdsn->SetNotificationPositions(static_cast<DWORD>(positions.size()), positions.data());
    }
    if (FAILED(hr)) {
        CloseEvents();
        ReportErrorHResult(SRC_LOC, hr);
        return -1;
    }
    m_thread.Reset(CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr));
    {
        const CLock lock(*this);
        hr = m_lpdsb->Play(0, 0, flags);
    }
    if (FAILED(hr)) {
        // The buffer never plays, so its stop would never come: the thread is woken now.
        SetEvent(stopEvent);
        ReportErrorHResult(SRC_LOC, hr);
        return -1;
    }
    return 0;
}

DWORD COV::ThreadProc(LPVOID player)
{
    COV* const self = static_cast<COV*>(player);
    if (self->m_whole)
        self->WaitForStop();
    else
        self->StreamLoop();
    return 0;
}

void COV::StreamLoop()
{
    const HANDLE events[2] = {m_events[0], m_events[1]};
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(2, events, FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0 + 1) {
            Release();
            return;
        }
        if (woken != WAIT_OBJECT_0)
            return;
        // For 2.5 seconds at 0.2 a block, 13 blocks are written and the 13th notification stops
        // the buffer. The loop itself goes on until the stop event arrives.
        if (++m_blocksPlayed >= m_blocksWritten && !m_loop)
            CWave2::Stop();
        DWORD take = m_blockSize;
        if (m_end) {
            FillSilence(0);
        } else {
            ++m_blocksWritten;
            if (DecodeBlock() == 1) {
                m_end = true;
                take = m_filled;
            }
        }
        WriteBlock(take);
    }
}

void COV::WaitForStop()
{
    WaitForSingleObject(m_events[0], INFINITE);
    Release();
}

void COV::Release()
{
    const CLock lock(*this);
    m_decodeBuffer.reset();
    if (m_decoderOpen) {
        // ov_clear still reads m_window through PackClose, so the window is cleared afterwards.
        ov_clear(&m_decoder);
        m_decoderOpen = false;
        m_window = {};
    }
    CWave2::Release();
    CloseEvents();
}
