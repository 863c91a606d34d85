/*
 * Supplies the source locations of five table record types, brings mana charges into range after
 * the read and refuses to copy growth rows.
 */
#include "Game/datachara/TableRecords.h"

#include <algorithm>

SourceLocation COrihalconName::Source()
{
    return SRC_LOC;
}

SourceLocation CFilterIndex::Source()
{
    return SRC_LOC;
}

SourceLocation CChargeMana::Source()
{
    return SRC_LOC;
}

HRESULT CChargeMana::ReadRecord(IRFile& file)
{
    const HRESULT hr = TTableRecord::ReadRecord(file);
    // A stored -1 becomes 0 and 120 becomes 99.
    for (signed char& value : charge)
        value = std::clamp<signed char>(value, 0, 99);
    return hr;
}

SourceLocation CPartyInfo::Source()
{
    return SRC_LOC;
}

SourceLocation CGrowthInfo::Source()
{
    return SRC_LOC;
}

HRESULT CGrowthInfo::CopyFrom(const ILsBinaryLoader&)
{
    ReportError(SRC_LOC);
    throw E_NOTIMPL;
}
