#pragma once

#include <boost/asio/ip/tcp.hpp>

namespace turfswap {

// How every TCP connection of ours is set up, on both ends: the game's room
// and backend connections (platform/net) and the connections the server
// accepts (server/ServerNet). Header-only and free of the rest of the
// platform, so that the server shares it without linking the game's clients.
struct TcpSetup {
    // Small messages (a move, a backend call) go out at once instead of
    // waiting to fill a segment. A socket that refuses the option still works.
    static void NoDelay(boost::asio::ip::tcp::socket& socket) {
        boost::system::error_code ignored;
        socket.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
    }
};

}  // namespace turfswap
