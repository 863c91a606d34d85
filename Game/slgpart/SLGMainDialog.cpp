// The map's yes/no queries, answered into the main screen's work.

#include "Game/slgpart/SLGMain.h"
#include "Game/slgpart/SLGTaskSlots.h"
#include "Game/slgpart/SLGTaskTable.h"
#include "Game/slgpart/SLGUtils.h"

namespace {

constexpr DWORD kQueryPriority = 7913;

}  // namespace

HRESULT CWork_SlgMain::MakeDialog(const BYTE flag, const LPCSTR text, const LPCSTR yes, const LPCSTR no,
                                  const DWORD number)
{
    CTaskInfo* const main = SlgTaskTable.tasks[SLG_SLOT_MAIN];
    if (!main)
        return E_FAIL;
    dialogFlag = flag;
    dialogAnswer = 0;
    const HRESULT hr = SLGCreateQueryDialog(&dialogAnswer, &dialogFlag, main, &SlgTaskTable.tasks[SLG_SLOT_QUERY],
                                            kQueryPriority, text, yes, no, number);
    // With confirmations switched off no dialog opens and the question counts as answered yes.
    if (hr == S_FALSE)
        dialogAnswer = 1;
    return FAILED(hr) ? hr : S_OK;
}
