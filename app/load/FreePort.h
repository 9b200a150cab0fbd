// The kernel's pick of a free port on 127.0.0.1, for a server about to be
// started there: the load run's server when no --port is given, and the
// load tool's process test.
#pragma once

#include <cstdint>

namespace turfswap::load {

// A port of 127.0.0.1 that is free now (another process may take it later).
std::uint16_t FreePort();

}  // namespace turfswap::load
