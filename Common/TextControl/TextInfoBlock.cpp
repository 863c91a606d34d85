/*
 * Holds the parts of the block format that do not depend on the record type: the header, the
 * counted text and the closing result. The header and text functions return nothing; a failure
 * stays in the block object, and the two End functions turn it into an HRESULT.
 */
#include "Common/TextControl/TextInfoBlock.h"

#include "Lib/app/Report.h"

void WriteTextInfoHeader(CSaveBlockWriter& block, const char* const tag, const DWORD count)
{
    block.Begin();
    block.Write(tag, SAVE_TAG_SIZE);
    block.WriteDword(count);
    block.WriteCrc();
}

void ReadTextInfoHeader(CSaveBlockReader& block, const char* const tag, DWORD* const count)
{
    block.Begin();
    block.Expect(tag, SAVE_TAG_SIZE);
    block.ReadDword(count);
    block.CheckCrc();
}

void WriteTextInfoText(CSaveBlockWriter& block, const std::vector<BYTE>& text)
{
    block.WriteDword(static_cast<DWORD>(text.size()));
    if (!text.empty())
        block.Write(text.data(), static_cast<DWORD>(text.size()));
}

void ReadTextInfoText(CSaveBlockReader& block, std::vector<BYTE>* const text)
{
    DWORD length = 0;
    block.ReadDword(&length);
    if (!block.Ok())
        return;
    // The length is tested before the resize, so a damaged value cannot cause a huge allocation:
    // 1024 still passes, 1025 is damage.
    if (length > TEXT_INFO_TEXT_LIMIT) {
        block.Damage();
        return;
    }
    text->resize(length);
    if (length > 0)
        block.Read(text->data(), length);
}

HRESULT EndTextInfoWrite(const CSaveBlockWriter& block, DWORD* const byteCount)
{
    if (FAILED(block.Result()))
        return ReportErrorHResult(SRC_LOC, block.Result());
    if (byteCount)
        *byteCount = block.Written();
    return S_OK;
}

HRESULT EndTextInfoRead(const CSaveBlockReader& block, DWORD* const byteCount)
{
    // On failure the byte count is left untouched.
    if (!block.Ok())
        return block.Result();
    if (byteCount)
        *byteCount = block.BytesRead();
    return S_OK;
}
