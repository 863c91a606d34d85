/*
 * Reads a variable definition file into the map in one forward pass: fixed head, entry count,
 * entries, checksum. The two helpers feed one running CRC with plain bytes in file order, so no
 * read may be skipped or moved. The checksum is tested last, so a failed call can leave the map
 * partly filled.
 */
#include "Common/ScenarioControl/VariableDefinitionFile.h"

#include <cstring>

#include "Common/Utilitys/DebugOutput.h"
#include "Common/Utilitys/Utility.h"
#include "Lib/app/CRC.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Lib/user/compiler/UmeVariableDataBase.h"

namespace {

// Reads plain bytes through the file's CRC.
HRESULT ReadPlain(IRFile* file, void* buffer, DWORD size, WORD* crc)
{
    const HRESULT hr = file->ReadCrc16(buffer, size, crc);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

// Reads scrambled bytes and folds their plain form into the CRC.
HRESULT ReadScrambled(IRFile* file, BYTE* buffer, DWORD size, WORD* crc)
{
    const HRESULT hr = file->Read(buffer, size);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    for (DWORD i = 0; i < size; ++i)
        buffer[i] = UnscrambleRotate(buffer[i]);
    // Runs after the loop because the checksum covers plain bytes, not stored ones: a stored 0x01
    // counts as 0xDB.
    Crc16(buffer, size, crc);
    return S_OK;
}

}  // namespace

HRESULT ReadVariableDefinitions(IRFile* file, CUmeVariableDataBase* definitions)
{
    using namespace VariableDefinitionFormat;
    if (!file || !definitions)
        return ReportError(SRC_LOC, E_INVALIDARG);
    definitions->Clear();
    WORD crc = 0;
    // Magic, version and 8 reserved bytes make 16; the reserved ones are not compared but still
    // count in the CRC.
    BYTE head[sizeof kMagic + 4 + kReservedSize];
    HRESULT hr = ReadPlain(file, head, sizeof head, &crc);
    if (FAILED(hr))
        return hr;
    if (std::memcmp(head, kMagic, sizeof kMagic) != 0 || LoadLe32(head + sizeof kMagic) != kVersion)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    BYTE header[kHeaderSize];
    hr = ReadPlain(file, header, sizeof header, &crc);
    if (FAILED(hr))
        return hr;
    const DWORD count = LoadLe32(header);
    if (count > kMaxEntries) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "シナリオ変数の個数が多すぎます。");
        return E_DAMAGED_DATA;
    }
    for (DWORD i = 0; i < count; ++i) {
        BYTE words[8];
        hr = ReadScrambled(file, words, sizeof words, &crc);
        if (FAILED(hr))
            return hr;
        const DWORD id = LoadLe32(words);
        const DWORD length = LoadLe32(words + 4);
        // Checked before the cast to WORD below, which would turn 0x10005 into id 5.
        if (id > 0xFFFF)
            return ReportError(SRC_LOC, E_DAMAGED_DATA);
        if (length > UME_VARIABLE_NAME_MAX) {
            DebugMessageBox(SRC_LOC, nullptr, 0, nullptr,
                            "シナリオ変数 0x%08x の名前が長すぎます。%u バイト以内にしてください。", id,
                            static_cast<UINT>(UME_VARIABLE_NAME_MAX));
            return E_DAMAGED_DATA;
        }
        // The empty braces zero the name, so bytes beyond the length read stay 0.
        UmeVariableDefinition record{static_cast<WORD>(id), {}};
        hr = ReadScrambled(file, reinterpret_cast<BYTE*>(record.name), length, &crc);
        if (FAILED(hr))
            return hr;
        hr = definitions->Add(&record);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return ReadCrcTrailer(*file, &crc);
}
