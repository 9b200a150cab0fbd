// The base of components that draw: a sorting layer (back to front as listed
// in engine.json) and an order within it; equal keys draw in tree order.
#pragma once

#include "platform/engine/Component.h"

namespace turfswap {

class Drawable : public Component {
public:
    explicit Drawable(std::string defaultLayer) : layer(std::move(defaultLayer)) {}
    std::string layer;  // sorting layer
    int order = 0;      // order within the layer; higher draws later (on top)

    bool Draws() const override { return true; }
    const std::string& SortingLayer() const override { return layer; }
    int SortingOrder() const override { return order; }
};

}  // namespace turfswap
