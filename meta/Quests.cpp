#include "meta/Quests.h"

namespace turfswap {

void Quests::Claim(int32_t) {}

}  // namespace turfswap
