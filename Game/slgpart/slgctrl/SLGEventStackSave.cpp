/*
 * Saves the five event lists to a file and rebuilds them from it. For each list, Write puts out a
 * head with the event count, and after it one record per event, followed directly by that event's
 * element records. Read walks the same table in the same order, takes the records apart into
 * factors and has PushEventStack build new events. These go through CSLGEventStack::PushStack,
 * which restores what is not saved: the links, the key and the name map entries.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "Game/slgpart/slgctrl/SLGEventCtrl.h"
#include "Game/slgpart/slgctrl/SLGSave.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

namespace {

constexpr char kWriteFactor[] = "CSLGEventStackSave::WriteFactor";
constexpr char kWriteFactorParam[] = "CSLGEventStackSave::WriteFactorParam";
constexpr char kReadFactor[] = "CSLGEventStackSave::ReadFactor";
constexpr char kReadFactorParam[] = "CSLGEventStackSave::ReadFactorParam";
constexpr char kPushEventStack[] = "CSLGEventStackSave::PushEventStack";
constexpr char kEventFactorCpy[] = "CSLGEventStackSave::EventFactorCpy";

// These offsets are the file's layout. The compare factor spans 8 to 79: kind at 8, value at 12
// and 64 bytes of text from 16. Each name likewise has 64 bytes, 84 to 147 for the first.
enum : DWORD {
    kTrigger = 0,
    kCondition = 4,
    kCompare = 8,
    kElementCount = 80,
    kNameA = 84,
    kNameB = 148,
    // Within a factor: kind, value, text.
    kFactorKind = 0,
    kFactorValue = 4,
    kFactorText = 8,
};

// The size of one record with its chunk frame, passed to SLGCountFits so that a count from the
// file is tested before it drives a loop. An event with elements takes more, as they have records
// of their own.
constexpr ULONGLONG kEventRecordBytes = SLG_SAVE_EVENT_SIZE + SLG_CHUNK_FRAME_SIZE;
constexpr ULONGLONG kFactorRecordBytes = SLG_SAVE_FACTOR_SIZE + SLG_CHUNK_FRAME_SIZE;

// The three texts are format strings that take the caller's name as their only argument.
struct ListSave {
    CSLGEventStack::List list;
    CSLGEventStackSave::Tags tags;
    const char* saveFailure;
    const char* headFailure;
    const char* factorFailure;
};

// Write and Read both follow this order, so moving a row changes the file layout. The tags differ
// by list and by record type, and each has four characters, the head tags ending in a space.
constexpr ListSave kLists[] = {
    {CSLGEventStack::Waiting, {"EVW ", "EVWD", "EVWF"}, "%s - 実行待ちイベントスタックの出力に失敗。",
     "%s - 実行待ちイベントスタックのヘッダ読み込みに失敗。", "%s - 実行待ちイベントスタックのファクタ読み込みに失敗。"},
    {CSLGEventStack::IT, {"EVI ", "EVID", "EVIF"}, "%s - ＩＴイベントスタックの出力に失敗。",
     "%s - ＩＴイベントスタックのヘッダ読み込みに失敗。", "%s - ＩＴイベントスタックのファクタ読み込みに失敗。"},
    {CSLGEventStack::Move, {"EVM ", "EVMD", "EVMF"}, "%s - 移動イベントスタックの出力に失敗。",
     "%s - 移動イベントスタックのヘッダ読み込みに失敗。", "%s - 移動イベントスタックのファクタ読み込みに失敗。"},
    {CSLGEventStack::AfterBattle, {"EVB ", "EVBD", "EVBF"}, "%s - 戦闘後イベントスタックの出力に失敗。",
     "%s - 戦闘後イベントスタックのヘッダ読み込みに失敗。", "%s - 戦闘後イベントスタックのファクタ読み込みに失敗。"},
    {CSLGEventStack::AfterMove, {"EVA ", "EVAD", "EVAF"}, "%s - 移動後イベントスタックの出力に失敗。",
     "%s - 移動完了イベントスタックのヘッダ読み込みに失敗。", "%s - 移動完了イベントスタックのファクタ読み込みに失敗。"},
};

// The offset lets one routine serve both uses: the compare factor at 8 inside an event record and
// an element at 0 in its own record.
void PutFactor(CSLGSaveRecord& record, const DWORD at, const SSLGEventFactor& factor)
{
    record.PutDword(at + kFactorKind, factor.kind);
    record.PutDword(at + kFactorValue, factor.value);
    if (factor.IsNamed())
        record.PutText(at + kFactorText, SLG_SAVE_NAME_FIELD, factor.Text());
}

// The text read for a named kind stands in for the recorded value when the value asks for more.
void TakeFactor(const CSLGSaveRecord& record, const DWORD at, SSLGEventFactor* const factor)
{
    factor->kind = record.Dword(at + kFactorKind);
    factor->value = record.Dword(at + kFactorValue);
    factor->text.reset();
    if (!factor->IsNamed())
        return;
    const std::string text = record.Text(at + kFactorText, SLG_SAVE_NAME_FIELD);
    // The smaller length wins, so the copy never reads past the text. With "abcdef" and a value of
    // 4 the result is "abcd" and 4; with a value of 100 it is the whole text and 6.
    const size_t length = std::min<size_t>(text.size(), factor->value);
    factor->text.reset(new char[length + 1]);
    std::memcpy(factor->text.get(), text.data(), length);
    factor->text[length] = '\0';
    // The value is set back to the real length, since for named kinds it must agree with the text.
    factor->value = static_cast<DWORD>(length);
}

}  // namespace

HRESULT CSLGEventStackSave::Write(IRWFile* const file, const CSLGEventStack& stack)
{
    for (const ListSave& list : kLists) {
        const SSLGEventStackInf* const first = stack.First(list.list);
        // An empty list still gets a head with a count of 0, because Read expects a head for every
        // row of the table.
        if (FAILED(WriteFactor(file, list.tags, CSLGEventStack::GetEventCount(first), first)))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, list.saveFailure, "CSLGEventStackSave::Write");
    }
    return S_OK;
}

HRESULT CSLGEventStackSave::WriteFactor(IRWFile* const file, const Tags& tags, const int count,
                                        const SSLGEventStackInf* const first)
{
    CSLGSaveRecord head(SLG_SAVE_EVENT_HEAD_SIZE);
    // The count must match the number of event records that follow, as it is what tells ReadFactor
    // when to stop.
    head.PutInt(0, count);
    if (FAILED(head.Write(tags.head, file)))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - イベントファクタのヘッダ出力に失敗。", kWriteFactor);
    int position = 1;
    for (const SSLGEventStackInf* event = first; event; event = event->next, ++position) {
        CSLGSaveRecord record(SLG_SAVE_EVENT_SIZE);
        record.PutDword(kTrigger, event->trigger);
        record.PutDword(kCondition, event->condition);
        PutFactor(record, kCompare, event->compare);
        // The limited count is written, the same one WriteFactorParam loops over. An event holding
        // 20 elements is saved with a count of 16 and 16 element records.
        record.PutInt(kElementCount, event->ElementCount());
        record.PutText(kNameA, SLG_SAVE_NAME_FIELD, event->nameA);
        record.PutText(kNameB, SLG_SAVE_NAME_FIELD, event->nameB);
        if (FAILED(record.Write(tags.event, file)))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - イベントファクタＡパートの出力に失敗。[%d/%d]",
                                 kWriteFactor, position, count);
        // The elements must follow their event at once. Two events with 1 and 0 elements in the IT
        // list give the tags "EVI ", "EVID", "EVIF", "EVID".
        if (const HRESULT hr = WriteFactorParam(file, tags, *event); FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CSLGEventStackSave::WriteFactorParam(IRWFile* const file, const Tags& tags, const SSLGEventStackInf& event)
{
    const int count = event.ElementCount();
    for (int i = 0; i < count; ++i) {
        CSLGSaveRecord record(SLG_SAVE_FACTOR_SIZE);
        PutFactor(record, 0, event.elements[static_cast<size_t>(i)]);
        if (FAILED(record.Write(tags.factor, file)))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - イベントファクタＢパートの出力に失敗。[%d/%d]",
                                 kWriteFactorParam, i + 1, count);
    }
    return S_OK;
}

// Events are added to what the stack already holds, so a caller who wants only the saved ones has
// to empty it first. On failure, the events pushed so far stay in it.
HRESULT CSLGEventStackSave::Read(IRFile* const file, CSLGEventStack& stack)
{
    constexpr char kRead[] = "CSLGEventStackSave::Read";
    for (const ListSave& list : kLists) {
        std::vector<BYTE> head;
        if (FAILED(SLGReadSaveData_Common(SLG_SAVE_EVENT_HEAD_SIZE, file, list.tags.head, &head)))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, list.headFailure, kRead);
        // Read as unsigned, so a negative count becomes a huge one for SLGCountFits to judge: -1
        // turns into 4294967295.
        const DWORD count = CSLGSaveRecord(std::move(head)).Dword(0);
        if (!SLGCountFits(file, count, kEventRecordBytes))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, list.headFailure, kRead);
        if (const HRESULT hr = ReadFactor(file, list.tags, count, stack); FAILED(hr))
            return ReportHResult(hr, SRC_LOC, REPORT_ERROR, list.factorFailure, kRead);
    }
    return S_OK;
}

HRESULT CSLGEventStackSave::ReadFactor(IRFile* const file, const Tags& tags, const DWORD count, CSLGEventStack& stack)
{
    for (DWORD i = 0; i < count; ++i) {
        const int position = static_cast<int>(i + 1);
        std::vector<BYTE> bytes;
        if (FAILED(SLGReadSaveData_Common(SLG_SAVE_EVENT_SIZE, file, tags.event, &bytes)))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - イベントファクタＡパートの読み込みに失敗。[%d/%d]",
                                 kReadFactor, position, static_cast<int>(count));
        const CSLGSaveRecord record(std::move(bytes));
        const DWORD elementCount = record.Dword(kElementCount);
        // The game never writes more than an event holds.
        if (elementCount > SLG_EVENT_ELEMENT_LIMIT || !SLGCountFits(file, elementCount, kFactorRecordBytes))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - イベントファクタＡパートの読み込みに失敗。[%d/%d]",
                                 kReadFactor, position, static_cast<int>(count));
        SSLGEventFactor compare;
        TakeFactor(record, kCompare, &compare);
        // A fixed array is enough because elementCount was limited to 16 above. It is made anew
        // for each event, so no text carries over from the one before.
        SSLGEventFactor elements[SLG_EVENT_ELEMENT_LIMIT];
        // The element records come before the next event record, so they have to be read here even
        // though the event is only built afterwards.
        if (const HRESULT hr = ReadFactorParam(file, tags, static_cast<int>(elementCount), elements); FAILED(hr))
            return hr;
        const std::string nameA = record.Text(kNameA, SLG_SAVE_NAME_FIELD);
        const std::string nameB = record.Text(kNameB, SLG_SAVE_NAME_FIELD);
        // The factors and names are locals of this loop and are copied into the new event.
        if (const HRESULT hr = PushEventStack(record.Dword(kTrigger), record.Dword(kCondition), compare,
                                              static_cast<int>(elementCount), elements, nameA.c_str(), nameB.c_str(),
                                              stack);
            FAILED(hr))
            return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s - イベントレジストに失敗しました。[%d/%d]", kReadFactor,
                                 position, static_cast<int>(count));
    }
    return S_OK;
}

// The caller's array must have room for count factors; entries beyond that are not touched.
HRESULT CSLGEventStackSave::ReadFactorParam(IRFile* const file, const Tags& tags, const int count,
                                            SSLGEventFactor* const factors)
{
    for (int i = 0; i < count; ++i) {
        std::vector<BYTE> bytes;
        if (FAILED(SLGReadSaveData_Common(SLG_SAVE_FACTOR_SIZE, file, tags.factor, &bytes)))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - イベントファクタＢパートの読み込みに失敗。[%d/%d]",
                                 kReadFactorParam, i + 1, count);
        TakeFactor(CSLGSaveRecord(std::move(bytes)), 0, &factors[i]);
    }
    return S_OK;
}

// Builds the event without the checks of SLGEventStackRegistory: the condition bits are not tested
// and the named units, characters and places are not looked up. A saved event therefore loads even
// if something it names is not there yet.
HRESULT CSLGEventStackSave::PushEventStack(const DWORD trigger, const DWORD condition, const SSLGEventFactor& compare,
                                           const int count, const SSLGEventFactor* const elements, LPCSTR const nameA,
                                           LPCSTR const nameB, CSLGEventStack& stack)
{
    std::unique_ptr<SSLGEventStackInf> event(new (std::nothrow) SSLGEventStackInf);
    if (!event)
        return ReportHResult(E_OUTOFMEMORY, SRC_LOC, REPORT_ERROR, "%s - new SSLGEventStackInf の実行に失敗しました。",
                             kPushEventStack);
    event->trigger = trigger;
    event->condition = condition;
    if (const HRESULT hr = EventFactorCpy(&event->compare, &compare); FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s - 比較ファクタのコピーに失敗しました。", kPushEventStack);
    if (count > 0) {
        event->elements.reset(new (std::nothrow) SSLGEventFactor[static_cast<size_t>(count)]);
        if (!event->elements)
            return ReportHResult(E_OUTOFMEMORY, SRC_LOC, REPORT_ERROR, "%s - new SSLGEventFactor[%d] の実行に失敗しました。",
                                 kPushEventStack, count);
        for (int i = 0; i < count; ++i)
            if (const HRESULT hr = EventFactorCpy(&event->elements[static_cast<size_t>(i)], &elements[i]); FAILED(hr))
                return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s - 要素ファクタのコピーに失敗しました。",
                                     kPushEventStack);
        // Set last, so the count covers only elements that were copied completely.
        event->elementCount = count;
    }
    StringCchCopyA(event->nameA, sizeof event->nameA, nameA);
    StringCchCopyA(event->nameB, sizeof event->nameB, nameB);
    // PushStack chooses the list from the trigger bits, not from the tag the event was read under.
    // Waiting events return to the waiting list because the waiting bit was saved with them, and
    // appending keeps the saved order.
    if (const HRESULT hr = stack.PushStack(event.get()); FAILED(hr))
        return hr;
    // Until here the unique_ptr frees the event on any error; from now on the stack owns it.
    event.release();
    return S_OK;
}

HRESULT CSLGEventStackSave::EventFactorCpy(SSLGEventFactor* const to, const SSLGEventFactor* const from)
{
    if (!to || !from)
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "%s - 渡された引数が不正です。", kEventFactorCpy);
    to->kind = from->kind;
    // The value is copied as it is, not recomputed from the text. For named kinds TakeFactor has
    // already made it the text's length.
    to->value = from->value;
    to->text.reset();
    if (!from->IsNamed())
        return S_OK;
    const size_t length = std::strlen(from->Text());
    to->text.reset(new (std::nothrow) char[length + 1]);
    if (!to->text)
        return ReportHResult(E_OUTOFMEMORY, SRC_LOC, REPORT_ERROR, "%s - new TCHAR[%d] の実行に失敗しました。",
                             kEventFactorCpy, static_cast<int>(length + 1));
    std::memcpy(to->text.get(), from->Text(), length + 1);
    return S_OK;
}
