/*
 * Registers scenario events, tests them at set moments and queues copies of those that fire.
 * SLGEventStackRegistory validates and builds an event, and PushStack puts it in one of five
 * linked lists and in the name map. The list checks walk one trigger list, choose a test from the
 * trigger bits and give the result to Fire, which has EventStackLink push a copy onto the waiting
 * list. While that copy is first there, DeleteFiredRegistrations can remove the others of its
 * names; NextEventStack then drops it. The lists own their events, and Free takes an event out of
 * both list and map.
 */
#include "Game/slgpart/slgctrl/SLGEventCtrl.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "Game/slgpart/slgctrl/SLGEventChecks.h"
#include "Game/slgpart/slgctrl/SLGListLinks.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Lib/app/AddressText.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

CSLGEventStack g_SLGEventStack;

using namespace SLGEventChecks;

namespace {

// Unlink is called with the event alone, so Free need not know which list holds it. The list heads
// are SSLGEventStackInf objects too, and their next is the first event.
constexpr TSLGLinks<SSLGEventStackInf> kLinks{&SSLGEventStackInf::next, &SSLGEventStackInf::prev};
constexpr char kRegistory[] = "SLGEventStackRegistory";
constexpr char kEventStackLink[] = "CSLGEventStack::EventStackLink";
// Event_Delete forms its key in a buffer of this size.
constexpr size_t kDeleteKeySize = 1024;

// Both the stored keys and the keys to look up are formed here, so they keep matching if the form
// changes. Names "A" and "B" give "A@B"; two empty names give "@".
void FormKey(LPSTR key, size_t size, LPCSTR nameA, LPCSTR nameB)
{
    StringCchPrintfA(key, size, "%s@%s", nameA, nameB);
}

// The list of the first list bit set, in the order the lists are chosen.
int ListOf(const DWORD trigger)
{
    struct Choice {
        DWORD bit;
        int list;
    };
    // Waiting must come first because a fired copy keeps its original list bit. A trigger of
    // 0x80010001 carries both the waiting and the IT bit and goes to Waiting, while 0x10001 goes
    // to IT.
    constexpr Choice kChoices[] = {{SLG_EVENT_WAITING, CSLGEventStack::Waiting},
                                   {SLG_EVENT_IT, CSLGEventStack::IT},
                                   {SLG_EVENT_MOVE, CSLGEventStack::Move},
                                   {SLG_EVENT_AFTER_BATTLE, CSLGEventStack::AfterBattle},
                                   {SLG_EVENT_AFTER_MOVE, CSLGEventStack::AfterMove}};
    for (const Choice& choice : kChoices)
        if (trigger & choice.bit)
            return choice.list;
    // PushStack turns this into an error, so an event without a list bit enters no list.
    return -1;
}

// The factor and its text, without checking it.
HRESULT CopyFactor(SSLGEventFactor* const to, const SSLGEventFactor& from, LPCSTR caller)
{
    to->kind = from.kind;
    to->value = from.value;
    to->text.reset();
    if (!from.IsNamed())
        return S_OK;
    // For a named kind the value is recomputed as the text's length, whatever the source held:
    // "abc" takes 4 bytes with its terminator and leaves a value of 3.
    const size_t length = std::strlen(from.Text());
    to->text.reset(new (std::nothrow) char[length + 1]);
    if (!to->text)
        return ReportHResult(E_OUTOFMEMORY, SRC_LOC, REPORT_ERROR, "%s - new TCHAR[%d]; の実行に失敗。", caller,
                             static_cast<int>(length + 1));
    std::memcpy(to->text.get(), from.Text(), length + 1);
    to->value = static_cast<DWORD>(length);
    return S_OK;
}

// With checked set, as for a new registration, an element must name something that exists now.
// Without it, as for a fired copy, the elements are taken as they are.
HRESULT CopyElements(SSLGEventStackInf& to, const SSLGEventFactor* elements, const int count, const bool checked)
{
    // The count stays 0 until the whole array is filled, so an event whose copying failed halfway
    // reports no elements.
    to.elementCount = 0;
    if (count <= 0)
        return S_OK;
    to.elements.reset(new (std::nothrow) SSLGEventFactor[static_cast<size_t>(count)]);
    if (!to.elements)
        return checked ? ReportHResult(E_OUTOFMEMORY, SRC_LOC, REPORT_ERROR,
                                       "%s - new SSLGEventFactor[%d] の実行に失敗しました。", kRegistory, count)
                       : ReportHResult(E_OUTOFMEMORY, SRC_LOC, REPORT_ERROR, "%s - new SSLGEventFactor; の実行に失敗。",
                                       kEventStackLink);
    for (int i = 0; i < count; ++i) {
        const HRESULT hr = checked ? SLGEEventFactorCpy(&to.elements[i], elements[i])
                                   : CopyFactor(&to.elements[i], elements[i], kEventStackLink);
        if (FAILED(hr))
            return checked ? ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s - 要素ファクタのコピーに失敗しました。",
                                           kRegistory)
                           : hr;
    }
    to.elementCount = count;
    return S_OK;
}

HRESULT ReportFactor(const SourceLocation& where, LPCSTR check, LPCSTR text)
{
    return ReportHResult(E_FAIL, where, REPORT_ERROR, "%s - %s", check, text);
}

// A kind with both unit bits is looked up by name only. A name may belong to either side, while a
// number goes to GetPartyUnit.
HRESULT CheckUnitFactor(const SSLGEventFactor& factor)
{
    char text[256];
    if (factor.kind & SLG_FACTOR_UNIT_NAME) {
        if (g_SLGUnitCtrl.FindPlayerUnit(factor.Text()) || g_SLGUnitCtrl.FindEnemyUnit(factor.Text()))
            return S_OK;
        StringCchPrintfA(text, sizeof text, "指定されたユニット \"%s\" は存在していません。", factor.Text());
    } else {
        if (GetPartyUnit(static_cast<int>(factor.value)))
            return S_OK;
        StringCchPrintfA(text, sizeof text, "指定されたユニットＩＤ \"%d\" は存在していません。",
                         static_cast<int>(factor.value));
    }
    return ReportFactor(SRC_LOC, "SLGEventFactorCheck_Unit", text);
}

// As with units, the name bit wins over the number bit.
HRESULT CheckCharaFactor(const SSLGEventFactor& factor)
{
    if (factor.kind & SLG_FACTOR_CHARA_NAME) {
        if (g_SLGUnitCtrl.FindPlayerChara(factor.Text(), nullptr) || g_SLGUnitCtrl.FindEnemyChara(factor.Text()))
            return S_OK;
        char text[256];
        StringCchPrintfA(text, sizeof text, "指定されたキャラクタ \"%s\" は存在していません。", factor.Text());
        return ReportFactor(SRC_LOC, "SLGEventFactorCheck_Character", text);
    }
    if (FindCharaNumbered(factor.value))
        return S_OK;
    char text[256];
    StringCchPrintfA(text, sizeof text, "指定されたキャラクタＩＤ \"%d\" は存在していません。",
                     static_cast<int>(factor.value));
    return ReportFactor(SRC_LOC, "SLGEventFactorCheck_Character", text);
}

}  // namespace

SSLGEventStackInf::~SSLGEventStackInf()
{
    // The chain node unlinks itself in its destructor, so deleting an event also takes it out of
    // the ring of its key. The emptied map entry is left for Free to erase.
    delete chain;
}

int SSLGEventStackInf::ElementCount() const
{
    // The stored count may exceed the limit, so loops over the elements should take this one: a
    // stored 20 gives 16, and a missing array gives 0.
    return elements ? std::clamp(elementCount, 0, SLG_EVENT_ELEMENT_LIMIT) : 0;
}

// The first matching group decides: a unit kind is not tested further as a character or place.
// Plain numbers and the side kinds name nothing to look up and pass.
HRESULT SLGEventFactorCheck(const SSLGEventFactor& factor)
{
    if (factor.kind & (SLG_FACTOR_UNIT_NAME | SLG_FACTOR_UNIT_NUMBER))
        return CheckUnitFactor(factor);
    if (factor.kind & (SLG_FACTOR_CHARA_NAME | SLG_FACTOR_CHARA_NUMBER))
        return CheckCharaFactor(factor);
    if ((factor.kind & SLG_FACTOR_PLACE_NAME) && !g_SLGPlaceCtrl.FindPlace(factor.Text())) {
        char text[256];
        StringCchPrintfA(text, sizeof text, "指定された拠点 \"%s\" は存在していません。", factor.Text());
        return ReportFactor(SRC_LOC, "SLGEventFactorCheck", text);
    }
    return S_OK;
}

HRESULT SLGEEventFactorCpy(SSLGEventFactor* const to, const SSLGEventFactor& from)
{
    // The check comes before the copy, so a factor that is refused leaves the target untouched.
    const HRESULT hr = SLGEventFactorCheck(from);
    if (FAILED(hr))
        return hr;
    return CopyFactor(to, from, "SLGEEventFactorCpy");
}

HRESULT SLGEventStackRegistory(const DWORD trigger, const DWORD condition, const SSLGEventFactor& compare,
                               const int elementCount, const SSLGEventFactor* elements, LPCSTR nameA, LPCSTR nameB)
{
    // The unique_ptr holds the event until PushStack succeeds, so the early returns below free it
    // together with what was copied so far.
    std::unique_ptr<SSLGEventStackInf> event(new (std::nothrow) SSLGEventStackInf);
    if (!event)
        return ReportHResult(E_OUTOFMEMORY, SRC_LOC, REPORT_ERROR, "%s - new SSLGEventStackInf の実行に失敗しました。",
                             kRegistory);
    event->trigger = trigger;
    event->condition = condition;
    // At least one combining bit and one comparing bit are required. A condition of 0x20008, all
    // elements equal, passes both tests; 0x0008 fails this one and 0x20000 the next.
    if (!(condition & SLG_COMBINE_BITS))
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR,
                             "%s - 指定された複合条件が不正な値です。 ( dwFanction = 0x%08X )", kRegistory,
                             static_cast<unsigned>(condition >> 16));
    if (!(condition & SLG_COMPARE_BITS))
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR,
                             "%s - 指定された不等号が不正な値です。 ( dwFanction = 0x%08X )", kRegistory,
                             static_cast<unsigned>(condition & 0xFFFF));
    HRESULT hr = SLGEEventFactorCpy(&event->compare, compare);
    if (FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s - 比較ファクタのコピーに失敗しました。", kRegistory);
    // A null array counts as no elements, whatever elementCount says.
    hr = CopyElements(*event, elements, elements ? elementCount : 0, true);
    if (FAILED(hr))
        return hr;
    // The names must be in place before PushStack, which forms the key from them. Each is cut to
    // 63 characters and a terminator.
    StringCchCopyA(event->nameB, sizeof event->nameB, nameB ? nameB : "");
    StringCchCopyA(event->nameA, sizeof event->nameA, nameA ? nameA : "");
    hr = g_SLGEventStack.PushStack(event.get());
    if (FAILED(hr))
        return hr;
    // The list owns the event now; keeping it here too would delete it twice.
    event.release();
    return S_OK;
}

CSLGEventStack::~CSLGEventStack()
{
    // The events must go while m_names still exists, since Free looks their keys up there.
    // Destroying the list heads alone would not delete the events linked behind them.
    FreeAll();
}

// Takes ownership only on success. After a failure the event is in no list and the caller still
// has to delete it.
HRESULT CSLGEventStack::PushStack(SSLGEventStackInf* const event)
{
    const int list = ListOf(event->trigger);
    if (list < 0)
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR,
                             "%s - StackLink() の実行に失敗しました。(%s) [CODE:0x%08X]", "CSLGEventStack::PushStack",
                             event->key, static_cast<unsigned>(E_FAIL));
    kLinks.Append(m_heads[list], *event);
    // The key must be ready before Event_PushMap, which files the event under it. Two names of 63
    // characters, the "@" and the terminator fill its 128 bytes exactly.
    FormKey(event->key, sizeof event->key, event->nameA, event->nameB);
    const HRESULT hr = Event_PushMap(event);
    if (FAILED(hr)) {
        // No half-made event stays in a list.
        kLinks.Unlink(*event);
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR,
                             "%s - Event_PushMap() の実行に失敗しました。(%s) [CODE:0x%08X]",
                             "CSLGEventStack::PushStack", event->key, static_cast<unsigned>(hr));
    }
    return S_OK;
}

HRESULT CSLGEventStack::Event_PushMap(SSLGEventStackInf* const event)
{
    // An event has at most one node, so a node from an earlier entry is dropped first; deleting it
    // also unlinks it.
    delete event->chain;
    event->chain = new (std::nothrow) CSLGEventStackChain(event);
    if (!event->chain)
        return ReportHResult(E_OUTOFMEMORY, SRC_LOC, REPORT_ERROR, "%s - new CSLGEventStackChain() の実行に失敗。 (%s)",
                             "CSLGEventStack::Event_PushMap", event->key);
    // Indexing creates an entry with a null head when the key is new. The head is a bare ring node
    // that stands for no event; walks over the ring start and stop at it.
    std::unique_ptr<CChain>& head = m_names[event->key];
    if (!head) {
        head.reset(new (std::nothrow) CChain);
        if (!head) {
            // A null head must not stay in the map, because Free and CountNamed use the head of a
            // found entry without testing it.
            m_names.erase(event->key);
            delete event->chain;
            event->chain = nullptr;
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - 検索用のマップに追加できませんでした。 (%s)",
                                 "CSLGEventStack::Event_PushMap", event->key);
        }
    }
    head->LinkNode(event->chain, TRUE);
    return S_OK;
}

HRESULT CSLGEventStack::EventStackLink(const SSLGEventStackInf& event)
{
    std::unique_ptr<SSLGEventStackInf> copy(new (std::nothrow) SSLGEventStackInf);
    if (!copy)
        return ReportHResult(E_OUTOFMEMORY, SRC_LOC, REPORT_ERROR, "%s - new SSLGEventStackInf; の実行に失敗。",
                             kEventStackLink);
    // Adding the waiting bit sends the copy to the waiting list in ListOf, while the other bits
    // still tell which check fired it. The original stays registered and can fire again.
    copy->trigger = event.trigger | SLG_EVENT_WAITING;
    copy->condition = event.condition;
    // The factors are copied without the existence check, so an event that has already fired is
    // not refused because something it names cannot be found.
    HRESULT hr = CopyFactor(&copy->compare, event.compare, kEventStackLink);
    if (SUCCEEDED(hr))
        hr = CopyElements(*copy, event.elements.get(), event.elements ? event.elementCount : 0, false);
    if (FAILED(hr))
        return hr;
    std::memcpy(copy->nameA, event.nameA, sizeof copy->nameA);
    std::memcpy(copy->nameB, event.nameB, sizeof copy->nameB);
    // The copy has the same names and so joins the original's ring in the name map. That is how
    // DeleteFiredRegistrations gets from the copy to the original.
    hr = PushStack(copy.get());
    if (FAILED(hr))
        return hr;
    copy.release();
    return S_OK;
}

int CSLGEventStack::GetEventCount(const SSLGEventStackInf* event)
{
    int count = 0;
    for (; event; event = event->next)
        ++count;
    return count;
}

void CSLGEventStack::Free(SSLGEventStackInf* const event)
{
    kLinks.Unlink(*event);
    // The key lives inside the event, so it is copied before the event is deleted and then used to
    // find the map entry.
    const std::string key = event->key;
    delete event;
    // An entry whose chain lost its last event goes with it.
    const auto entry = m_names.find(key);
    if (entry != m_names.end() && !entry->second->IsLinked())
        m_names.erase(entry);
}

HRESULT CSLGEventStack::NextEventStack()
{
    // With nothing waiting this does nothing and still succeeds.
    if (SSLGEventStackInf* const first = GetWaitStack())
        Free(first);
    return S_OK;
}

HRESULT CSLGEventStack::Event_Delete(NameMap& map, LPCSTR nameA, LPCSTR nameB, const SSLGEventStackInf* const keep)
{
    char key[kDeleteKeySize];
    FormKey(key, sizeof key, nameA ? nameA : "", nameB ? nameB : "");
    const auto entry = map.find(key);
    if (entry == map.end())
        return S_OK;
    // The events are collected first and freed afterwards. Free unlinks nodes from this ring and,
    // with the last one, erases the entry that owns head, so freeing during the walk would leave
    // it on deleted nodes.
    CChain* const head = entry->second.get();
    std::vector<SSLGEventStackInf*> doomed;
    for (CChain* node = head->Next(); node != head; node = node->Next()) {
        SSLGEventStackInf* const event = static_cast<CSLGEventStackChain*>(node)->Event();
        if (event != keep)
            doomed.push_back(event);
    }
    for (SSLGEventStackInf* const event : doomed)
        Free(event);
    return S_OK;
}

HRESULT CSLGEventStack::DeleteFiredRegistrations()
{
    const SSLGEventStackInf* const running = GetWaitStack();
    if (!running)
        return S_OK;
    // The running event is passed as keep because the caller may still need it. Other waiting
    // copies under the same names are freed along with the registrations.
    return Event_Delete(m_names, running->nameA, running->nameB, running);
}

HRESULT CSLGEventStack::DeleteByNames(LPCSTR nameA, LPCSTR nameB)
{
    // Nothing is spared here, so the first waiting event goes too if it has these names.
    return Event_Delete(m_names, nameA, nameB, nullptr);
}

void CSLGEventStack::FreeList(const List list, const SSLGEventStackInf* const keep)
{
    SSLGEventStackInf* event = m_heads[list].next;
    while (event) {
        // The successor is read before Free deletes the event that points to it.
        SSLGEventStackInf* const next = event->next;
        if (event != keep)
            Free(event);
        event = next;
    }
}

void CSLGEventStack::FreeAll()
{
    for (int list = 0; list < ListCount; ++list)
        FreeList(static_cast<List>(list), nullptr);
    m_names.clear();
}

void CSLGEventStack::FreeAllButRunning()
{
    // The running event is in the waiting list only, so the four trigger lists are emptied
    // completely. Its map entry survives because its node is still linked.
    const SSLGEventStackInf* const running = GetWaitStack();
    for (int list = 0; list < ListCount; ++list)
        FreeList(static_cast<List>(list), running);
}

int CSLGEventStack::CountNamed(LPCSTR nameA, LPCSTR nameB) const
{
    char key[kDeleteKeySize];
    FormKey(key, sizeof key, nameA, nameB);
    const auto entry = m_names.find(key);
    if (entry == m_names.end())
        return 0;
    int count = 0;
    // Registrations and waiting copies share the ring, so an event registered once and fired once
    // counts as 2.
    for (const CChain* node = entry->second->Next(); node != entry->second.get(); node = node->Next())
        ++count;
    return count;
}

int CSLGEventStack::IsArrowCheck(const DWORD arrow, const int value, const int current)
{
    // The tests run from the lowest bit up and the first bit set decides. The current value stands
    // on the left: with SLG_COMPARE_LESS, value 10 and current 7, 7 < 10 gives 1.
    if (arrow & SLG_COMPARE_ALWAYS)
        return 1;
    if (arrow & SLG_COMPARE_LESS)
        return current < value;
    if (arrow & SLG_COMPARE_LESS_EQUAL)
        return current <= value;
    if (arrow & SLG_COMPARE_EQUAL)
        return current == value;
    if (arrow & SLG_COMPARE_GREATER_EQUAL)
        return current >= value;
    if (arrow & SLG_COMPARE_GREATER)
        return current > value;
    return ReportMessage(SRC_LOC, REPORT_ERROR, "%s - 指定された条件ファンクションが不正です。 [dwArrow = %d]",
                         "CSLGEventStack::IsArrowCheck", static_cast<int>(arrow & 0xFFFF));
}

int CSLGEventStack::IsCompound(const DWORD condition, const int value, const int count, const int* const values)
{
    // This comes before the "always" shortcut, so even an unconditional combination needs at least
    // one value.
    if (count <= 0 || !values)
        return ReportMessage(SRC_LOC, REPORT_ERROR, "%s - 渡された引数が不正です。[nValueCount:%d] / [lpValue:0x%08X]",
                             "CSLGEventStack::IsCompound", count,
                             static_cast<unsigned>(AddressText(values)));
    if (condition & SLG_COMBINE_ALWAYS)
        return 1;
    // CombineElements gets the comparison as a callback by index and combines the results as the
    // high half of the condition asks.
    return CombineElements(condition, count, [&](const int i) { return IsArrowCheck(condition, value, values[i]); });
}

int CSLGEventStack::Fire(SSLGEventStackInf& event, const int result, LPCSTR check)
{
    if (result < 0) {
        // A factor that names nothing now keeps this event from firing; the other events are still checked.
        ReportMessage(SRC_LOC, REPORT_WARNING, "%s - イベントの条件を確認できませんでした。(%s)", check, event.key);
        return 0;
    }
    if (result == 0)
        return 0;
    // The copy goes to the waiting list, not to the trigger list being walked, so the callers can
    // go on to event->next after firing.
    return SUCCEEDED(EventStackLink(event)) ? 1 : -1;
}

int CSLGEventStack::CheckIT(const SSLGEventStackInf& event) const
{
    // One check is made per event: the first kind found in this order decides, and an event
    // without a known kind does not fire.
    if (event.trigger & (SLG_CHECK_IT_TOTAL | SLG_CHECK_IT_MISSION))
        return ChackEvent_IT(&event);
    if (event.trigger & SLG_CHECK_MANA)
        return ChackEvent_IT_Mana(&event);
    if (event.trigger & SLG_CHECK_LOVE)
        return ChackEvent_IT_Love(&event);
    if (event.trigger & SLG_CHECK_IP)
        return ChackEvent_IT_IP(&event);
    return 0;
}

int CSLGEventStack::CheckITList()
{
    for (SSLGEventStackInf* event = First(IT); event; event = event->next)
        if (Fire(*event, CheckIT(*event), "CSLGEventStack::CheckITList") < 0)
            return -1;
    // The count includes events that were waiting before the call: with 2 already waiting and 1
    // fired now, it is 3.
    return GetWaitingCount();
}

namespace {

// Puts the unit on the place's list of its side for the time of a check.
class CVisitingUnit {
public:
    CVisitingUnit(CSLGUnit* unit, CSLGPlace* place) : m_unit(unit), m_place(place)
    {
        if (!unit || !place)
            return;
        const HRESULT hr = unit->IsEnemy() ? place->AddEnemyUnit(unit) : place->AddPlayerUnit(unit);
        // Only S_OK counts as added. After any other result, even another success code, the
        // destructor leaves the place's list as it is.
        m_added = hr == S_OK;
    }
    ~CVisitingUnit()
    {
        if (m_added)
            m_place->RemoveUnit(m_unit);
    }
    // A copy would take the unit off the place a second time.
    CVisitingUnit(const CVisitingUnit&) = delete;
    CVisitingUnit& operator=(const CVisitingUnit&) = delete;

private:
    CSLGUnit* m_unit;
    CSLGPlace* m_place;
    bool m_added = false;
};

}  // namespace

int CSLGEventStack::CheckMoveList(CSLGUnit* const unit, CSLGPlace* const place)
{
    // The unit must be on the place's list before the first check and stay there until the last.
    // With a null unit or place nothing is added, and the walk still runs.
    const CVisitingUnit visiting(unit, place);
    for (SSLGEventStackInf* event = First(Move); event; event = event->next) {
        if (!(event->trigger & SLG_CHECK_CONTACT))
            continue;
        if (Fire(*event, ChackEvent_Contact_Unit(event, unit, place), "CSLGEventStack::CheckMoveList") < 0)
            break;
    }
    return GetWaitingCount();
}

int CSLGEventStack::CheckAfterBattle(const SSLGEventStackInf& event, const CSLGPlace* const place) const
{
    // As in CheckIT, the first kind found decides. The contact and battle result checks depend on
    // the two battle units set beforehand.
    if (event.trigger & SLG_CHECK_CONTACT)
        return CheckEvent_BattleContact(&event, battlePlayerUnit, battleEnemyUnit, place);
    if (event.trigger & SLG_CHECK_HP)
        return CheckEvent_HP(&event);
    if (event.trigger & SLG_CHECK_REMAINING)
        return CheckEvent_Remaining(&event);
    if (event.trigger & SLG_CHECK_DEFEATING)
        return CheckEvent_Defeating(&event);
    if (event.trigger & SLG_CHECK_BATTLE_RESULT)
        return CheckEvent_BattleResult(&event, battlePlayerUnit, battleEnemyUnit);
    return 0;
}

int CSLGEventStack::CheckAfterBattleList(CSLGUnit* const unit, CSLGPlace* const place)
{
    {
        // The inner block ends the visit before the battle units are cleared.
        const CVisitingUnit visiting(unit, place);
        for (SSLGEventStackInf* event = First(AfterBattle); event; event = event->next)
            if (Fire(*event, CheckAfterBattle(*event, place), "CSLGEventStack::CheckAfterBattleList") < 0)
                break;
    }
    // The units of one battle must not reach the next check, so both pointers have to be set again
    // before each call.
    battlePlayerUnit = nullptr;
    battleEnemyUnit = nullptr;
    return GetWaitingCount();
}

int CSLGEventStack::CheckAfterMove(const SSLGEventStackInf& event, const int occupation, CSLGUnit* const unit,
                                   CSLGPlace* const place) const
{
    // The contact check uses the unit and place of the move, the occupation check the occupation
    // value and the place; the mana check needs neither.
    if (event.trigger & SLG_CHECK_CONTACT)
        return ChackEvent_Contact_Unit(&event, unit, place);
    if (event.trigger & SLG_CHECK_OCCUPATION)
        return CheckEvent_Occupation(&event, occupation, place);
    if (event.trigger & SLG_CHECK_MANA_BELOW_ZERO)
        return CheckEvent_ManaBelowZero(&event);
    return 0;
}

int CSLGEventStack::CheckAfterMoveList(const int occupation, CSLGUnit* const unit, CSLGPlace* const place)
{
    const CVisitingUnit visiting(unit, place);
    for (SSLGEventStackInf* event = First(AfterMove); event; event = event->next)
        if (Fire(*event, CheckAfterMove(*event, occupation, unit, place), "CSLGEventStack::CheckAfterMoveList") < 0)
            return -1;
    return GetWaitingCount();
}
