#include "Common/WindowControl/WindowButtonEvents.h"

#include <iterator>

#include "Common/GameRes/GameRes.h"
#include "Common/SoundControl/StaticSe.h"

namespace {

constexpr int kCancelSound = 2;  // the system sound list of a cancel

// In the order of the navigation directions.
constexpr DWORD kSelectKeys[] = {INPUT_SELECT_UP, INPUT_SELECT_DOWN, INPUT_SELECT_LEFT, INPUT_SELECT_RIGHT};

}  // namespace

bool TakeCancelNotify(const GsUIF::ItemNotifyInfo& notify)
{
    if (notify.code != GsUIF::NT_CANCEL)
        return false;
    RequestSystemSound(kCancelSound);
    return true;
}

DWORD LeavingSelectKey(const GsUIF::ItemNavQuery& query)
{
    const UINT direction = (query.direction >> 8) & 0xF;
    if (query.target || direction >= std::size(kSelectKeys))
        return 0;
    return kSelectKeys[direction];
}
