// The adventure's switches to and from the strategy part.

#include "Common/TaskSystem/TaskUtility.h"
#include "Game/AdvPart/Adventure.h"
#include "Lib/app/Report.h"

namespace AdvPart {

// The strategy part is not built yet: a game saved on the map cannot go back to it.
int* StartInStrategyState(int* result, CTaskInfo*)
{
    return TaskFail(result, SRC_LOC, E_NOTIMPL);
}

// The strategy part is not built yet: nothing asks.
void CTWork_Adventure::OnStrategyRequest(const TaskRequest&) {}

}  // namespace AdvPart
