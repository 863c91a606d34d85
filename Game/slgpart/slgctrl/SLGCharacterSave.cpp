/*
 * Saves and loads the characters of both sides, the player's before the enemy's. Each side is a
 * header with two counts, then for each character a fixed record of its map fields followed by the
 * character's own save data. The player's party precedes the outside list, and on loading the
 * party count alone decides which list a record joins. Reading has to follow the order of writing
 * exactly. Loaded characters are appended to the lists in g_SLGUnitCtrl; nothing here empties
 * those first.
 */
#include <memory>
#include <new>

#include "Game/slgpart/slgctrl/SLGSave.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Lib/app/File.h"
#include "Lib/app/Report.h"

namespace {

constexpr char kWriteData[] = "CSLGCharacterSave::WriteCharaData";
constexpr char kReadData[] = "CSLGCharacterSave::ReadCharaData";

// Byte offsets in the character record. They are the file's layout, so moving one would make
// existing saves read wrongly. The name has bytes 0 to 63, and each field after it takes four.
enum : DWORD { kName = 0, kFlags = 64, kExtra0 = 68, kExtra1 = 72, kIPShare = 76 };

// A character's record and its save form take at least this much of the file.
constexpr ULONGLONG kCharaRecordBytes = SLG_SAVE_CHARA_SIZE + SLG_CHUNK_FRAME_SIZE;

// Writer and reader both take their tags from here and from RecordTag, which keeps the two in
// step.
const char* HeadTag(const bool enemy)
{
    return enemy ? "CHRE" : "CHRP";
}

const char* RecordTag(const bool enemy)
{
    return enemy ? "CHED" : "CHPD";
}

// The records of one list; the number written must be the one its header gave.
HRESULT WriteList(IRWFile* const file, const CSLGCharacter& head, const bool enemy, const int stated)
{
    int written = 0;
    // The head only anchors the list and is not saved itself.
    for (CSLGCharacter* chara = head.next; chara; chara = chara->next, ++written) {
        CSLGSaveRecord record(SLG_SAVE_CHARA_SIZE);
        record.PutText(kName, SLG_SAVE_NAME_FIELD, chara->slgName);
        record.PutDword(kFlags, chara->GetSLGFlags());
        record.PutInt(kExtra0, chara->GetExtra0());
        record.PutInt(kExtra1, chara->GetExtra1());
        record.PutInt(kIPShare, chara->ipShare);
        if (FAILED(record.Write(RecordTag(enemy), file)))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - キャラクタ名 (%s) の保存に失敗しました。",
                                 kWriteData, chara->slgName);
        // The character's own data must come directly after its record, since ReadOne reads the
        // two in that order.
        if (const HRESULT hr = chara->WriteSave(*file); FAILED(hr))
            return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s - キャラクタ情報 (%s) の保存に失敗しました。",
                                 kWriteData, chara->slgName);
    }
    // The header is already in the file by now, so a wrong count can only fail the save.
    // ReadCharaData loops by that count and would otherwise read too few or too many records.
    if (written != stated)
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR,
                             "%s - キャラクタ情報の指定された個数が実際の物と異なります。[data : %d / member : %d]",
                             kWriteData, stated, written);
    return S_OK;
}

HRESULT ReadOne(IRFile* const file, const bool enemy, const DWORD index, const DWORD total, CSLGCharacter& list)
{
    // Used only for the [n/2] in the messages.
    const int side = enemy ? 2 : 1;
    // Until it joins a list the character belongs to this pointer, so every early return frees it.
    std::unique_ptr<CSLGCharacter> chara(new (std::nothrow) CSLGCharacter);
    if (!chara)
        return ReportHResult(E_OUTOFMEMORY, SRC_LOC, REPORT_ERROR, "%s - キャラクタ用バッファの確保に失敗。[%d/2]",
                             kReadData, side);
    std::vector<BYTE> bytes;
    if (FAILED(SLGReadSaveData_Common(SLG_SAVE_CHARA_SIZE, file, RecordTag(enemy), &bytes)))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - キャラクタ名の読み込みに失敗しました。[%d/2] [%d/%d]",
                             kReadData, side, static_cast<int>(index + 1), static_cast<int>(total));
    const CSLGSaveRecord record(std::move(bytes));
    record.Text(kName, SLG_SAVE_NAME_FIELD, chara->slgName, sizeof chara->slgName);
    // The side being read decides the enemy bit, not the file: a stored 0x400 becomes 0x40000400
    // for an enemy, and a stored 0x40000400 becomes 0x400 for a player.
    chara->slgFlags = enemy ? record.Dword(kFlags) | SLG_CHARA_ENEMY : record.Dword(kFlags) & ~SLG_CHARA_ENEMY;
    chara->SetExtra0(record.Int(kExtra0));
    chara->SetExtra1(record.Int(kExtra1));
    chara->ipShare = record.Int(kIPShare);
    if (const HRESULT hr = chara->ReadSave(*file); FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s - キャラクタ (%s) 情報の読み込みに失敗しました。[%d/2] [%d/%d]",
                             kReadData, chara->slgName, side, static_cast<int>(index + 1), static_cast<int>(total));
    // Serials start at 1 and run on through both lists: with 3 in the party, the first outside
    // character has index 3 and serial 4.
    chara->serial = static_cast<int>(index + 1);
    // Done last, so a character that was only partly read is never in a list; from here on the
    // list links are what holds it.
    list.AppendToList(chara.release());
    return S_OK;
}

}  // namespace

HRESULT CSLGCharacterSave::Write(IRWFile* const file)
{
    constexpr char kWrite[] = "CSLGCharacterSave::Write";
    // The inner HRESULT is replaced by E_FAIL here; the step that failed has already logged its
    // own message.
    if (FAILED(WriteCharaData(file, false)))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - プレイヤー側キャラクタ情報の保存に失敗しました。",
                             kWrite);
    if (FAILED(WriteCharaData(file, true)))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - 敵側キャラクタ情報の保存に失敗しました。", kWrite);
    return S_OK;
}

HRESULT CSLGCharacterSave::WriteCharaData(IRWFile* const file, const bool enemy)
{
    const CSLGSide& side = g_SLGUnitCtrl.Side(enemy);
    const int party = side.party.GetListCount();
    // The enemy side always states 0 here, matching the end of this method, which writes no
    // outside list for it.
    const int outside = enemy ? 0 : side.outside.GetListCount();
    CSLGSaveRecord head(SLG_SAVE_CHARA_HEAD_SIZE);
    head.PutInt(0, party);
    head.PutInt(4, outside);
    if (FAILED(head.Write(HeadTag(enemy), file)))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - キャラクタ情報のヘッダ保存に失敗しました。",
                             kWriteData);
    if (const HRESULT hr = WriteList(file, side.party, enemy, party); FAILED(hr))
        return hr;
    return enemy ? S_OK : WriteList(file, side.outside, enemy, outside);
}

HRESULT CSLGCharacterSave::Read(IRFile* const file)
{
    constexpr char kRead[] = "CSLGCharacterSave::Read";
    if (FAILED(ReadCharaData(file, false)))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - プレイヤーキャラクタ情報の読み込みに失敗しました。",
                             kRead);
    if (FAILED(ReadCharaData(file, true)))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - 敵キャラクタ情報の読み込みに失敗しました。", kRead);
    return S_OK;
}

HRESULT CSLGCharacterSave::ReadCharaData(IRFile* const file, const bool enemy)
{
    constexpr char kRead[] = "CSLGCharacterSave::Read";
    std::vector<BYTE> bytes;
    const HRESULT head = SLGReadSaveData_Common(SLG_SAVE_CHARA_HEAD_SIZE, file, HeadTag(enemy), &bytes);
    const CSLGSaveRecord record(std::move(bytes));
    // The enemy side has no outside list; its second count is not read.
    const DWORD party = SUCCEEDED(head) ? record.Dword(0) : 0;
    const DWORD outside = SUCCEEDED(head) && !enemy ? record.Dword(4) : 0;
    // Added in 64 bits so that two large counts cannot wrap: 0xFFFFFFFF + 2 stays above the limit
    // and is refused, where 32 bits would give 1.
    const ULONGLONG total = static_cast<ULONGLONG>(party) + outside;
    // The limit is tested before the cast to DWORD, and the count is held against the file before
    // any character is allocated.
    if (FAILED(head) || total > 0xFFFFFFFFu || !SLGCountFits(file, static_cast<DWORD>(total), kCharaRecordBytes))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR,
                             enemy ? "%s - 敵キャラクタ情報のヘッダの読み込みに失敗しました。"
                                   : "%s - プレイヤーキャラクタ情報のヘッダの読み込みに失敗しました。",
                             kRead);
    CSLGSide& side = g_SLGUnitCtrl.Side(enemy);
    for (DWORD i = 0; i < total; ++i) {
        CSLGCharacter& list = i < party ? side.party : side.outside;
        if (const HRESULT hr = ReadOne(file, enemy, i, static_cast<DWORD>(total), list); FAILED(hr))
            return hr;
    }
    // Equals the last serial given. It is set only on success: after a failure midway the
    // characters already read stay in the lists and the counter keeps its old value.
    side.charaCounter = static_cast<int>(total);
    return S_OK;
}
