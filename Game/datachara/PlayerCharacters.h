#pragma once
// The one walk over the player side's strategy characters that the
// character screens' callers share.

#include <functional>

class IBaseCharaInfo;

// In list order.
void ForEachPlayerCharacter(const std::function<void(IBaseCharaInfo&)>& visit);
