// The Beast side of the online clients: the network loop, WebSocket and
// HTTP client connections.
#include "platform/net/HttpConnection.h"
#include "platform/net/NetLoop.h"
#include "platform/net/WsConnection.h"
#include "platform/socket/TcpSetup.h"
#include "protocol/Endpoints.h"

#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <deque>
#include <thread>
#include <vector>

namespace turfswap {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {
// Covers the TCP connect of both connection kinds and, separately, the WebSocket handshake.
constexpr auto kConnectTimeout = std::chrono::seconds(10);
constexpr auto kWsIdleTimeout = std::chrono::seconds(20);
constexpr auto kHttpRequestTimeout = std::chrono::seconds(15);
// Reconnect before reusing a connection idle this long, kHttpReuseMargin
// short of the server's idle limit, so a request never lands on a keep-alive
// connection the server is about to drop.
constexpr auto kHttpReuseMargin = std::chrono::seconds(10);
// If the server's limit were 60 s, a connection would be reused for up to 50 s after its last
// reply. At a limit of 10 s or less, every request would reconnect.
constexpr auto kHttpReuseLimit = std::chrono::seconds(Endpoints::kHttpIdleSeconds) - kHttpReuseMargin;
}  // namespace

// The work guard keeps io.run() from returning while nothing is queued; without it the threads
// would end before the first connection is opened.
struct NetLoop::Impl {
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    std::vector<std::thread> threads;
};

NetLoop::NetLoop(int threads) : impl_(std::make_unique<Impl>()) {
    // A count of zero or less still gives one thread, as posted work would otherwise never run.
    for (int i = 0; i < std::max(1, threads); ++i) impl_->threads.emplace_back([this] { impl_->io.run(); });
}

// The threads are joined before impl_ goes, because they are still inside its io_context until
// run() returns. A thread cannot join itself, so this must not run on a network thread.
NetLoop::~NetLoop() {
    impl_->work.reset();
    impl_->io.stop();
    for (auto& t : impl_->threads) t.join();
}

void NetLoop::Post(std::function<void()> work) {
    asio::post(impl_->io, std::move(work));
}

namespace {

// The endpoint of an address or a host name (looked up on the network thread).
template <class Executor>
tcp::endpoint Endpoint(const Executor& executor, const std::string& host, std::uint16_t port,
                       beast::error_code& ec) {
    // A numeric address is used as it is. Any other text sets ec and goes to the resolver, which
    // overwrites ec and looks for IPv4 only.
    auto address = asio::ip::make_address(host, ec);
    if (!ec) return {address, port};
    tcp::resolver resolver(executor);
    auto found = resolver.resolve(tcp::v4(), host, std::to_string(port), ec);
    if (ec || found.empty()) {
        // An empty result without an error is turned into one, so that begin() is not read from an
        // empty list.
        if (!ec) ec = asio::error::host_not_found;
        return {};
    }
    return found.begin()->endpoint();
}

// Runs its work and completion handlers on one strand, so the flags and the outbox need no lock
// even with several network threads. The handlers hold a shared pointer to the object, which keeps
// it alive while an operation is pending. Its three flags mark the stages: open_ after the
// handshake, closing_ once Close is taken up, done_ after the closed handler's turn.
class WsConnectionImpl : public WsConnection, public std::enable_shared_from_this<WsConnectionImpl> {
public:
    WsConnectionImpl(NetLoop& loop, Handlers handlers)
        : ws_(asio::make_strand(loop.Internals().io)), handlers_(std::move(handlers)) {}

    // Looks up the host, connects, then shakes hands, each step starting from the success of the
    // one before; a failure at any step goes to Finish as not clean.
    void Open(const std::string& host, std::uint16_t port, const std::string& path) override {
        asio::post(ws_.get_executor(), [self = shared_from_this(), host, port, path] {
            beast::error_code ec;
            auto ep = Endpoint(self->ws_.get_executor(), host, port, ec);
            if (ec) return self->Finish("no such host: " + host, false);
            auto& tcpStream = beast::get_lowest_layer(self->ws_);
            tcpStream.expires_after(kConnectTimeout);
            tcpStream.async_connect(ep, [self, host, port, path](beast::error_code ec) {
                if (ec) return self->Finish("connection failed: " + ec.message(), false);
                TcpSetup::NoDelay(beast::get_lowest_layer(self->ws_).socket());
                // The WebSocket stream keeps its own timeouts from here on, so the connect
                // deadline is taken off the TCP stream; left on, it would cut the connection after
                // 10 s.
                beast::get_lowest_layer(self->ws_).expires_never();
                // The last value turns on keep-alive pings, so a quiet but living peer is not
                // dropped by the 20 s idle limit.
                self->ws_.set_option(websocket::stream_base::timeout{kConnectTimeout, kWsIdleTimeout, true});
                self->ws_.async_handshake(
                    host + ":" + std::to_string(port), path, [self](beast::error_code ec) {
                        if (ec) return self->Finish("handshake failed: " + ec.message(), false);
                        self->open_ = true;
                        if (self->handlers_.opened) self->handlers_.opened();
                        // Texts sent before the handshake ended have waited in the outbox; one
                        // Write starts the chain that sends them in order.
                        if (!self->outbox_.empty()) self->Write();
                        self->Read();
                    });
            });
        });
    }

    void Send(std::string text) override {
        asio::post(ws_.get_executor(), [self = shared_from_this(), text = std::move(text)]() mutable {
            if (self->done_ || self->closing_) return;
            self->outbox_.push_back(std::move(text));
            // A text stays in the outbox until it is written, so a size of 1 means no write is
            // under way. With a size of 2 or more, the running write's completion goes on to this
            // one.
            if (self->open_ && self->outbox_.size() == 1) self->Write();
        });
    }

    void Close() override {
        asio::post(ws_.get_executor(), [self = shared_from_this()] {
            if (self->done_ || self->closing_) return;
            self->closing_ = true;
            // Before the handshake is done there is no WebSocket to close politely. Closing the
            // socket aborts the pending step, whose error then finds done_ set and reports
            // nothing.
            if (!self->open_) {
                beast::error_code ec;
                beast::get_lowest_layer(self->ws_).socket().close(ec);
                return self->Finish("closed", true);
            }
            self->ws_.async_close(websocket::close_code::normal,
                                  [self](beast::error_code) { self->Finish("closed", true); });
        });
    }

private:
    void Read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                // The reason in the peer's close frame is preferred over the general error text.
                std::string reason = self->ws_.reason().reason.empty()
                                         ? ec.message()
                                         : std::string(self->ws_.reason().reason.c_str());
                // When Close was called, the read's end is expected and counts as clean; this may
                // reach Finish before the close handler does.
                return self->Finish(reason, self->closing_);
            }
            std::string text = beast::buffers_to_string(self->buffer_.data());
            // The next read appends to the buffer, so the text must be removed or it would be
            // delivered again in front of the next message.
            self->buffer_.consume(self->buffer_.size());
            if (self->handlers_.message) self->handlers_.message(std::move(text));
            self->Read();
        });
    }

    void Write() {
        ws_.text(true);
        // The buffer only points at the front text, which must stay in place until the write
        // completes. Adding to the back of a deque does not move it.
        ws_.async_write(asio::buffer(outbox_.front()),
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                            if (ec) return;  // the read side reports the failure
                            self->outbox_.pop_front();
                            if (!self->outbox_.empty() && !self->done_) self->Write();
                        });
    }

    // Several paths can end the connection, such as a failed read and a completed close; the first
    // one counts, so closed is called at most once.
    void Finish(const std::string& reason, bool clean) {
        if (done_) return;
        done_ = true;
        open_ = false;
        if (handlers_.closed) handlers_.closed(reason, clean);
    }

    websocket::stream<beast::tcp_stream> ws_;
    Handlers handlers_;
    beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;
    bool open_ = false;
    bool closing_ = false;
    bool done_ = false;
};

// Sends one request at a time over one connection: the front of queue_ is the request in progress,
// and busy_ stays set until the queue is empty. As in the WebSocket class, the strand guards the
// state.
class HttpConnectionImpl : public HttpConnection, public std::enable_shared_from_this<HttpConnectionImpl> {
public:
    HttpConnectionImpl(NetLoop& loop, std::string host, std::uint16_t port)
        : stream_(asio::make_strand(loop.Internals().io)), host_(std::move(host)), port_(port) {}

    void Post(std::string path, std::string body, std::string authorization, Done done) override {
        asio::post(
            stream_.get_executor(),
            [self = shared_from_this(), r = Request{std::move(path), std::move(body),
                                                    std::move(authorization), std::move(done)}]() mutable {
                self->queue_.push_back(std::move(r));
                if (!self->busy_) self->Next();
            });
    }

private:
    struct Request {
        std::string path, body, authorization;
        Done done;
    };

    void Next() {
        if (queue_.empty()) {
            busy_ = false;
            return;
        }
        busy_ = true;
        // The time since the last reply decides whether the open connection is reused; otherwise
        // it is closed and a new one is made for this request.
        if (connected_ && std::chrono::steady_clock::now() - lastUse_ < kHttpReuseLimit) return Write();
        beast::error_code ec;
        stream_.socket().close(ec);
        auto ep = Endpoint(stream_.get_executor(), host_, port_, ec);
        if (ec) return Fail("no such host: " + host_);
        stream_.expires_after(kConnectTimeout);
        stream_.async_connect(ep, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return self->Fail("connection failed: " + ec.message());
            TcpSetup::NoDelay(self->stream_.socket());
            self->connected_ = true;
            self->Write();
        });
    }

    void Write() {
        const Request& r = queue_.front();
        req_ = {};
        req_.method(http::verb::post);
        req_.target(r.path);
        req_.version(11);
        req_.set(http::field::host, host_ + ":" + std::to_string(port_));
        req_.set(http::field::content_type, "application/json");
        if (!r.authorization.empty()) req_.set(http::field::authorization, r.authorization);
        req_.keep_alive(true);
        req_.body() = r.body;
        // Sets Content-Length from the body, so the body must be filled in first.
        req_.prepare_payload();
        // One deadline of 15 s covers both sending the request and reading its reply.
        stream_.expires_after(kHttpRequestTimeout);
        http::async_write(stream_, req_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->Fail("request failed: " + ec.message());
            self->res_ = {};
            http::async_read(
                self->stream_, self->buffer_, self->res_, [self](beast::error_code ec, std::size_t) {
                    if (ec) return self->Fail("no reply: " + ec.message());
                    self->lastUse_ = std::chrono::steady_clock::now();
                    // A reply that ends keep-alive still completes normally, but makes the next
                    // request reconnect.
                    if (!self->res_.keep_alive()) self->connected_ = false;
                    self->Complete(static_cast<int>(self->res_.result_int()), std::move(self->res_.body()));
                });
        });
    }

    // Answers the front request with status 0 and does not send it again. The requests behind it
    // stay queued, and the next one opens a new connection.
    void Fail(const std::string& why) {
        connected_ = false;
        beast::error_code ec;
        stream_.socket().close(ec);
        Complete(0, why);
    }

    void Complete(int status, std::string body) {
        // The request is moved out before pop_front destroys it. busy_ is still set while done
        // runs, so a Post handled meanwhile would only queue; Next then takes the following
        // request or clears busy_.
        Request r = std::move(queue_.front());
        queue_.pop_front();
        if (r.done) r.done(status, std::move(body));
        Next();
    }

    beast::tcp_stream stream_;
    std::string host_;
    std::uint16_t port_;
    std::deque<Request> queue_;
    bool busy_ = false;
    bool connected_ = false;
    std::chrono::steady_clock::time_point lastUse_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> req_;
    http::response<http::string_body> res_;
};

}  // namespace

std::shared_ptr<WsConnection> WsConnection::Create(NetLoop& loop, Handlers handlers) {
    // shared_from_this needs an object owned by a shared pointer, hence make_shared. Nothing is
    // connected until Open is called.
    return std::make_shared<WsConnectionImpl>(loop, std::move(handlers));
}

std::shared_ptr<HttpConnection> HttpConnection::Create(NetLoop& loop, std::string host, std::uint16_t port) {
    // The connection is made with the first Post, not here.
    return std::make_shared<HttpConnectionImpl>(loop, std::move(host), port);
}

}  // namespace turfswap
