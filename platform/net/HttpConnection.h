#pragma once

#include "platform/net/NetLoop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace turfswap {

// A keep-alive HTTP/1.1 client connection that sends JSON POST requests one
// after another. The callback runs on the network thread; status 0 means
// the request never got an answer (with the reason in `body`).
class HttpConnection {
public:
    using Done = std::function<void(int status, std::string body)>;

    static std::shared_ptr<HttpConnection> Create(NetLoop& loop, std::string host, std::uint16_t port);
    virtual ~HttpConnection() = default;

    // Queues POST `path` with a JSON body and an Authorization header ("" for none).
    virtual void Post(std::string path, std::string body, std::string authorization, Done done) = 0;
};

}  // namespace turfswap
