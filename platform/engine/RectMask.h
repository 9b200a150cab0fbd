// Clips everything below its object to the object's rectangle on screen
// (the mask above the board, scroll views).
#pragma once

#include "platform/engine/Component.h"

namespace turfswap {

class RectMask : public Component {
public:
    std::unique_ptr<Component> Clone() const override { return std::make_unique<RectMask>(); }
};

}  // namespace turfswap
