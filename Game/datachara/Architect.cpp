/*
 * Gives each of the two table record types its own source location.
 */
#include "Game/datachara/Architect.h"

SourceLocation CArchitect::Source()
{
    return SRC_LOC;
}

SourceLocation CBuilding::Source()
{
    return SRC_LOC;
}
