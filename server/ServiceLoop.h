#pragma once

#include <spdlog/spdlog.h>
#include <boost/asio/io_context.hpp>

#include <exception>

namespace turfswap::server {

// The run loop of the server's threads, the network thread (ServerNet) and
// the storage thread (Server): a fault in one handler must not take the
// whole service down, so a handler that throws is logged as `dropped`
// ("net: a handler failed and was dropped: <what>") and the loop goes on.
struct ServiceLoop {
    // Runs `io` until it is stopped or out of work.
    static void Run(boost::asio::io_context& io, const char* dropped) {
        for (;;) {
            try {
                io.run();
                return;
            } catch (const std::exception& e) {
                spdlog::error("{}: {}", dropped, e.what());
            }
        }
    }
};

}  // namespace turfswap::server
