#include "Game/slgpart/slgctrl/SlgCtrl.h"

#include <algorithm>
#include <iterator>

CSLGCtrl g_SLGCtrl;

void CSLGCtrl::Reset()
{
    std::fill(std::begin(m_ownerTypes), std::end(m_ownerTypes), EALLIENCETYPE_None);
    const int first[] = {0, 0, 1, 1, 3, 1};
    std::copy(std::begin(first), std::end(first), m_ownerTypes);
    std::fill(m_ownerTypes + 6, m_ownerTypes + 17, EALLIENCETYPE_Enemy);
    m_ownerTypes[2] = EALLIENCETYPE_Player;
    m_ownerTypes[SLG_OWNER_COUNT - 1] = EALLIENCETYPE_Player;
}

int CSLGCtrl::GetOwnerType(const int owner) const
{
    return owner >= 0 && owner < SLG_OWNER_COUNT ? m_ownerTypes[owner] : EALLIENCETYPE_None;
}
