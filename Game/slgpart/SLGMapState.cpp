/*
 * Keeps one shared map state that its callers change in place.
 */
#include "Game/slgpart/SLGMapState.h"

namespace {

SLGMapState g_mapState;

}  // namespace

SLGMapState& SLGGetMapState()
{
    return g_mapState;
}
