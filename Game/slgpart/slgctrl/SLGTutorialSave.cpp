/*
 * Stores the tutorial list as a TURL chunk with the count, followed by one TUDA chunk per entry,
 * and rebuilds the list from them. Entry bodies vary in length, so they are read without an
 * expected size and checked by TakeEntry instead. Read clears the list first and adds entries as
 * they come, so a failure partway leaves those already added.
 */
#include <string>

#include "Game/slgpart/slgctrl/SLGSave.h"
#include "Game/slgpart/slgctrl/SLGTutorialList.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"

namespace {

constexpr char kWrite[] = "CSLGTutorialSave::Write";
constexpr char kRead[] = "CSLGTutorialSave::Read";
// The least an entry takes in the file: 12 bytes for three empty texts plus 10 for the chunk
// frame, 22 in all.
constexpr ULONGLONG kEntryBytes = SLG_SAVE_TUTORIAL_MIN_SIZE + SLG_CHUNK_FRAME_SIZE;

std::vector<BYTE> EntryBody(const SLGTutorialItem& item)
{
    std::vector<BYTE> body;
    // Texts carry no terminator: "ab", "" and "c" give 6 + 4 + 5 = 15 bytes.
    for (const std::string* text : {&item.text1, &item.text2, &item.text3}) {
        AppendLe32(body, static_cast<DWORD>(text->size()));
        AppendBytes(body, text->data(), text->size());
    }
    return body;
}

// The three texts by their lengths, which must take up the body exactly.
bool TakeEntry(const std::vector<BYTE>& body, std::string (&texts)[3])
{
    size_t at = 0;
    for (std::string& text : texts) {
        // The offset never passes the body's size, so this subtraction cannot wrap, while adding a
        // damaged length to the offset might.
        if (body.size() - at < 4)
            return false;
        const DWORD length = LoadLe32(body.data() + at);
        at += 4;
        if (body.size() - at < length)
            return false;
        text.assign(reinterpret_cast<const char*>(body.data() + at), length);
        at += length;
    }
    return at == body.size();
}

}  // namespace

HRESULT CSLGTutorialSave::Write(IRWFile* const file, const CSLGTutorialList& list)
{
    CSLGSaveRecord head(SLG_SAVE_TUTORIAL_HEAD_SIZE);
    head.PutInt(0, list.GetCount());
    if (FAILED(head.Write("TURL", file)))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - ヘッダの書き込みに失敗しました。", kWrite);
    for (int n = 1; n <= list.GetCount(); ++n) {
        const SLGTutorialItem& item = *list.GetItem(n);
        const std::vector<BYTE> body = EntryBody(item);
        if (FAILED(SLGWriteSaveData_Common("TUDA", file, static_cast<DWORD>(body.size()), body.data())))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - チュートリアルデータの書き込みに失敗しました。[%s@%s]",
                                 kWrite, item.text1.c_str(), item.text2.c_str());
    }
    return S_OK;
}

HRESULT CSLGTutorialSave::Read(IRFile* const file, CSLGTutorialList& list)
{
    list.Clear();
    std::vector<BYTE> body;
    if (FAILED(SLGReadSaveData_Common(SLG_SAVE_TUTORIAL_HEAD_SIZE, file, "TURL", &body)))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - チュートリアルデータのヘッダの読み込みに失敗しました。",
                             kRead);
    const DWORD count = CSLGSaveRecord(std::move(body)).Dword(0);
    // Rejects an impossible count before any entry is read: with 100 bytes left, 4 entries need at
    // least 88 and pass, 5 need 110 and fail.
    if (!SLGCountFits(file, count, kEntryBytes))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - チュートリアルデータのヘッダの読み込みに失敗しました。",
                             kRead);
    for (DWORD i = 0; i < count; ++i) {
        std::string texts[3];
        if (FAILED(SLGReadSaveData_Common(0, file, "TUDA", &body)) || !TakeEntry(body, texts))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s -チュートリアルデータの読み込みに失敗しました。",
                                 kRead);
        // A duplicate returns 1 and is skipped silently, so the list can end up shorter than the
        // count. Passing C strings also ends each text at its first zero byte.
        if (FAILED(list.Add(texts[0].c_str(), texts[1].c_str(), texts[2].c_str())))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - チュートリアルの追加に失敗しました。", kRead);
    }
    return S_OK;
}
