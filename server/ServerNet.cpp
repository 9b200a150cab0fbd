/*
 * Runs the network side of the server on one io_context: accepts TCP connections, answers HTTP
 * requests and turns upgrades into WebSocket sessions for the room service. An accepted socket
 * first takes a place in its address's count, then becomes an HttpSession, which either passes
 * calls to the backend dispatcher or hands its socket and its place to a WsSession. Sessions are
 * kept alive by the shared pointers in their pending handlers, so one ends when nothing more is
 * started on it. Handlers run on the thread that calls Run, and other threads reach it through
 * Post. Listen must come before Run, because it queues the first accept and the first tick.
 */
#include "server/ServerNet.h"

#include "platform/socket/TcpSetup.h"
#include "protocol/BackendWire.h"
#include "protocol/Endpoints.h"
#include "protocol/RoomWire.h"
#include "server/AddressLimit.h"
#include "server/ServiceLoop.h"

#include <spdlog/spdlog.h>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <chrono>
#include <stdexcept>

namespace turfswap::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {
constexpr auto kTickEvery = std::chrono::milliseconds(100);
constexpr auto kHttpTimeout = std::chrono::seconds(Endpoints::kHttpIdleSeconds);
constexpr auto kAcceptPause = std::chrono::milliseconds(100);
constexpr auto kHandshakeTimeout = std::chrono::seconds(10);
constexpr std::size_t kMaxCloseReason = 120;  // a WebSocket close reason holds at most 123 bytes
constexpr int kListenBacklog = 4096;
// Small enough that an idle connection waits with little memory; a longer message is put together
// from several reads.
constexpr std::size_t kReadPiece = 256;   // bytes asked for per WebSocket read
constexpr int kKeepAliveInterval = 5;     // seconds between keep-alive probes
constexpr int kKeepAliveProbes = 3;       // unanswered probes before the connection is dropped
// Counted for each queued message so that many tiny ones also fill the send queue: a text of 36
// bytes costs 100.
constexpr std::size_t kMessageCost = 64;  // what a waiting message costs beyond its text
constexpr auto kCloseGrace = std::chrono::seconds(5);
constexpr const char* kSlowReaderReason = "too slow: the send queue is full";
constexpr const char* kNotTextReason = "the room service takes text messages only";

// Turns on TCP keep-alive: after `idle` without traffic the kernel probes
// the peer and drops the connection when it does not answer.
void KeepAlive(tcp::socket& socket, std::chrono::seconds idle) {
    // Errors are ignored here and below: a connection whose options can't be set goes on with the
    // system's defaults.
    boost::system::error_code ec;
    socket.set_option(asio::socket_base::keep_alive(true), ec);
    int fd = socket.native_handle();
    int idleSeconds = static_cast<int>(idle.count()), interval = kKeepAliveInterval,
        probes = kKeepAliveProbes;
    // With an idle time of 60 seconds the probes go out at about 60, 65 and 70 seconds of silence,
    // and the connection is dropped at about 75.
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idleSeconds, sizeof idleSeconds);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
}

// A WebSocket connection of the room service (or the echo).
class WsSession : public RoomPeer, public std::enable_shared_from_this<WsSession> {
public:
    WsSession(tcp::socket socket, RoomService* rooms, const ServerSettings& settings, AddressLimit::Hold hold)
        : ws_(std::move(socket)),
          rooms_(rooms),
          hold_(std::move(hold)),
          sendCap_(static_cast<std::size_t>(settings.Int("send-queue"))) {
        // Vanished peers are found by the kernel's keep-alive probes, which
        // cost an idle connection no timer of its own; silent ones by the
        // room service's sweep.
        KeepAlive(ws_.next_layer(), std::chrono::seconds(settings.Int("idle-timeout")));
        // Only the handshake is timed. Beast's idle timeout and its own pings are off, since
        // keep-alive and the room service's sweep do that work.
        websocket::stream_base::timeout t{kHandshakeTimeout, websocket::stream_base::none(), false};
        ws_.set_option(t);
        ws_.read_message_max(static_cast<std::size_t>(settings.Int("max-message")));
        ws_.auto_fragment(false);
        // Pings and pongs count as signs of life for the room service, so a client that sends
        // nothing else is still heard. A close frame doesn't count, and before the service has
        // given an id there is nobody to report.
        ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
            if (kind != websocket::frame_type::close && id_ && rooms_) rooms_->Heard(id_);
        });
    }

    // The room service learns of the connection only after the handshake succeeds; if it fails,
    // the last reference goes with the handler and Closed is never owed. The session must be owned
    // by a shared_ptr, as shared_from_this needs one.
    void Start(http::request<http::string_body> req) {
        ws_.async_accept(req, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return;
            if (self->rooms_) self->id_ = self->rooms_->Opened(self.get());
            self->Read();
        });
    }

    // Queues a text and starts writing only if nothing else was waiting, because a WebSocket
    // stream allows one write at a time. Later messages are picked up by the handler in Write.
    // After closing has begun, texts are silently discarded.
    void Send(std::string text) override {
        if (closing_) return;
        std::size_t cost = text.size() + kMessageCost;
        // With a cap of 1000 and messages costing 100 each, ten fit exactly and the eleventh drops
        // the connection. The waiting messages are thrown away, since a peer this far behind would
        // not take them in time.
        if (queued_ + cost > sendCap_) return Drop(RoomWire::Close::kSlowReader, kSlowReaderReason, true);
        queued_ += cost;
        outbox_.push_back(std::move(text));
        if (outbox_.size() == 1) Write();
    }

    // The room service's own way to end a connection. Clearing the id first keeps Gone from
    // reporting Closed for a session the service has already let go; what is queued still goes out
    // before the close frame.
    void Close(const std::string& reason) override {
        if (closing_) return;
        id_ = 0;  // the service has forgotten us already
        Shut(RoomWire::Close::kRefused, reason, false);
    }

private:
    // Reads a message in small pieces: a pending read of a whole message
    // would hold a frame-sized buffer on every idle connection.
    void Read() {
        // Each piece is appended to buffer_, and the message is used only when its last piece is
        // in. With 256 bytes per read, a text of 600 bytes takes at least three rounds.
        ws_.async_read_some(buffer_, kReadPiece,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                if (ec) return self->Gone();
                                if (!self->ws_.is_message_done()) return self->Read();
                                std::string text = beast::buffers_to_string(self->buffer_.data());
                                self->buffer_.consume(self->buffer_.size());
                                self->buffer_.shrink_to_fit();  // an idle connection keeps no read buffer
                                if (!self->rooms_) {
                                    self->Send(std::move(text));  // the bare echo
                                } else if (!self->ws_.got_text()) {
                                    return self->Drop(RoomWire::Close::kNotText, kNotTextReason, false);
                                } else if (self->id_) {
                                    self->rooms_->Received(self->id_, text);
                                }
                                // Handling the message may have closed this session from inside
                                // the service, so the next read starts only if it is still open.
                                if (!self->closing_) self->Read();
                            });
    }

    void Write() {
        ws_.text(true);
        ws_.async_write(
            asio::buffer(outbox_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
                if (ec) return self->Gone();
                // Takes off exactly what Send added for this message; the min keeps the unsigned
                // count from wrapping below zero.
                self->queued_ -= std::min(self->queued_, self->outbox_.front().size() + kMessageCost);
                self->outbox_.erase(self->outbox_.begin());
                if (!self->outbox_.empty()) return self->Write();
                self->outbox_.shrink_to_fit();
                // A close that found messages waiting left the close frame to this point, after
                // the last of them was written.
                if (self->closing_) self->DoClose();
            });
    }

    // Ends the connection on the network's side. The room service hears of
    // it (its player turns inactive) once the handler running now is done:
    // a Send that overflows comes from inside the service, in the middle of
    // a message to a whole room, which must not change under it.
    void Drop(std::uint16_t code, const char* reason, bool discardWaiting) {
        if (closing_) return;
        // The id is copied into the handler because the member is cleared right after. Clearing it
        // also stops a later Gone from reporting the same connection twice.
        if (id_ && rooms_)
            asio::post(ws_.get_executor(),
                       [self = shared_from_this(), id = id_] { self->rooms_->Closed(id); });
        id_ = 0;
        Shut(code, reason, discardWaiting);
    }

    // Sends what is waiting (or, with `discardWaiting`, only the message
    // being written, freeing the rest at once) and then a close frame. A peer
    // that does not take them within kCloseGrace loses the connection
    // without one.
    void Shut(std::uint16_t code, const std::string& reason, bool discardWaiting) {
        // Set before anything else, so that further calls of Send, Close and Drop return at once
        // and Read starts no new round.
        closing_ = true;
        closeCode_ = code;
        closeReason_ = reason.substr(0, kMaxCloseReason);
        if (discardWaiting && outbox_.size() > 1) {
            outbox_.erase(outbox_.begin() + 1, outbox_.end());
            outbox_.shrink_to_fit();
            // Only the message being written is left, so the count becomes its cost alone and
            // falls to zero when that write completes.
            queued_ = outbox_.front().size() + kMessageCost;
        }
        // Closing the socket underneath makes the operations still pending on it fail, which lets
        // their handlers release the session.
        closeTimer_ = std::make_unique<asio::steady_timer>(ws_.get_executor(), kCloseGrace);
        closeTimer_->async_wait([self = shared_from_this()](beast::error_code ec) {
            if (ec) return;
            beast::error_code ignore;
            beast::get_lowest_layer(self->ws_).close(ignore);
        });
        // With messages still queued, the write in progress leads to DoClose once the queue is
        // empty.
        if (outbox_.empty()) DoClose();
    }

    void DoClose() {
        ws_.async_close(websocket::close_reason(static_cast<websocket::close_code>(closeCode_), closeReason_),
                        [self = shared_from_this()](beast::error_code) {
                            // Runs whether the closing handshake succeeded or not. The timer holds
                            // a reference to the session, so cancelling it lets the session end
                            // now and not only after the grace period.
                            self->Gone();
                            if (self->closeTimer_) self->closeTimer_->cancel();
                        });
    }

    // The common end for a failed read, a failed write and a finished close. More than one of them
    // may arrive, and the cleared id makes sure the room service is told at most once.
    void Gone() {
        if (id_ && rooms_) rooms_->Closed(id_);
        id_ = 0;
        closing_ = true;
        outbox_.clear();
        outbox_.shrink_to_fit();
        queued_ = 0;
    }

    websocket::stream<tcp::socket> ws_;
    RoomService* rooms_;  // nullptr: the echo
    // Held for the life of the session, so the connection counts against its address until the
    // session is destroyed.
    AddressLimit::Hold hold_;
    std::size_t sendCap_;
    beast::flat_buffer buffer_;
    std::vector<std::string> outbox_;
    std::size_t queued_ = 0;  // bytes in outbox_, with kMessageCost each
    // Zero before the room service has opened the session and again once either side has let go of
    // it; calls into the service are made only with a nonzero id.
    std::uint64_t id_ = 0;
    bool closing_ = false;
    std::uint16_t closeCode_ = RoomWire::Close::kRefused;
    std::string closeReason_;
    std::unique_ptr<asio::steady_timer> closeTimer_;  // made only when closing
};

}  // namespace

struct ServerNet::Impl {
    const ServerSettings& settings;
    RoomService& rooms;
    BackendDispatch backend;
    AddressLimit perAddress;  // before io: sessions give their places back when io drops them
    asio::io_context io{1};
    tcp::acceptor acceptor{io};
    asio::steady_timer tick{io};
    asio::steady_timer acceptPause{io};
    // Failures in a row; a successful accept sets it back to zero, so the next spell of trouble is
    // logged again.
    int acceptFailures = 0;
    // Ending the server when nobody has been connected for a while.
    std::function<void()> idle;
    std::chrono::seconds idleExit;
    std::chrono::steady_clock::time_point lastConnected = std::chrono::steady_clock::now();

    Impl(const ServerSettings& s, RoomService& r, BackendDispatch b, std::function<void()> i)
        : settings(s),
          rooms(r),
          backend(std::move(b)),
          perAddress(static_cast<std::size_t>(s.Int("max-per-address"))),
          idle(std::move(i)),
          idleExit(s.Int("idle-exit")) {}

    // Every accepted connection holds a place of its address until it ends, so no address
    // counted means no client connected.
    void CheckIdle() {
        // An idle-exit of 0 turns this off. With 30, and a client last seen at second 100, the
        // first tick from second 130 on ends the server.
        if (idleExit.count() == 0 || !idle) return;
        const auto now = std::chrono::steady_clock::now();
        if (perAddress.Addresses() > 0) {
            lastConnected = now;
            return;
        }
        if (now - lastConnected < idleExit) return;
        spdlog::info("net: no client for {} s: the server ends", idleExit.count());
        // The callback is taken out before it is called, so it runs once even if another tick
        // follows.
        auto done = std::move(idle);
        idle = nullptr;
        done();
    }

    // Keeps one accept pending and starts the next as soon as a connection is handed on. A
    // cancelled accept ends the chain.
    void Accept() {
        acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
            if (ec == asio::error::operation_aborted) return;
            if (!ec) {
                acceptFailures = 0;
                beast::error_code peerError;
                auto peer = socket.remote_endpoint(peerError);
                // Past the limit the connection is closed at once: it costs
                // nothing more than the accept.
                if (!peerError) {
                    // The shared pointer keeps the socket open until the callback has run. If no
                    // place is granted, the last reference goes with the callback and the socket
                    // closes.
                    auto accepted = std::make_shared<tcp::socket>(std::move(socket));
                    perAddress.Take(AddressLimit::Key(peer.address().to_string()),
                                    [this, accepted](AddressLimit::Hold hold) {
                                        if (!hold) return;
                                        TcpSetup::NoDelay(*accepted);
                                        std::make_shared<HttpSession>(*this, std::move(*accepted),
                                                                      std::move(hold))
                                            ->Read();
                                    });
                }
                return Accept();
            }
            // Out of descriptors or memory: say so once, wait, and try again.
            if (acceptFailures++ == 0) spdlog::warn("net: cannot accept connections: {}", ec.message());
            // Without the pause a lasting shortage would make each new accept fail immediately and
            // keep the thread spinning.
            acceptPause.expires_after(kAcceptPause);
            acceptPause.async_wait([this](beast::error_code e) {
                if (!e) Accept();
            });
        });
    }

    // The timer is set again only after the work is done, so two ticks never overlap and the real
    // interval is 100 ms plus the time the work took.
    void Tick() {
        tick.expires_after(kTickEvery);
        tick.async_wait([this](beast::error_code ec) {
            if (ec) return;
            rooms.Tick();
            CheckIdle();
            Tick();
        });
    }

    // One HTTP connection: backend calls, or the upgrade to a WebSocket.
    class HttpSession : public std::enable_shared_from_this<HttpSession> {
    public:
        HttpSession(Impl& impl, tcp::socket socket, AddressLimit::Hold hold)
            : impl_(impl), stream_(std::move(socket)), hold_(std::move(hold)) {}

        void Read() {
            // A Beast parser serves a single message, so each request gets a new one. The buffer
            // stays, as it may already hold the start of the next request.
            parser_.emplace();
            parser_->body_limit(static_cast<std::uint64_t>(impl_.settings.Int("max-message")));
            stream_.expires_after(kHttpTimeout);
            http::async_read(
                stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
                    // The rest of the body is still unread on the connection, so it can't carry
                    // another request and is closed after the reply.
                    if (ec == http::error::body_limit)
                        return self->Reply(
                            Backend::ErrorReply(BackendWire::kTooLarge, "the request body is too large"),
                            false);
                    // A request that is not HTTP/1.1 gets a JSON error too; a
                    // peer that closes or goes quiet gets nothing.
                    if (ec &&
                        ec.category() == beast::http::make_error_code(http::error::bad_target).category() &&
                        ec != http::error::end_of_stream && ec != http::error::partial_message)
                        return self->Reply(Backend::ErrorReply(BackendWire::kMalformedRequest,
                                                               "not an HTTP/1.1 request: " + ec.message()),
                                           false);
                    // Nothing new is started, so the session and its place for the address go with
                    // this handler.
                    if (ec) return;
                    self->Handle(self->parser_->release());
                });
        }

    private:
        // Sorts a request in order: WebSocket upgrade, the status page, then backend calls;
        // whatever is left gets a not-found error.
        void Handle(http::request<http::string_body> req) {
            const std::string target(req.target());
            if (websocket::is_upgrade(req)) {
                bool echo = target == Endpoints::kEcho && impl_.settings.Int("echo") == 1;
                if (target != Endpoints::kRoom && !echo)
                    return Reply(Backend::ErrorReply(BackendWire::kNotFound,
                                                     std::string("WebSocket paths: ") + Endpoints::kRoom),
                                 false);
                // The HTTP deadline must not cut off a long-lived WebSocket. The place for the
                // address moves along with the socket, so the address stays counted without a gap;
                // after this the HTTP session has nothing left to answer on.
                stream_.expires_never();
                auto ws = std::make_shared<WsSession>(stream_.release_socket(), echo ? nullptr : &impl_.rooms,
                                                      impl_.settings, std::move(hold_));
                ws->Start(std::move(req));
                return;
            }
            bool keepAlive = req.keep_alive();
            if (req.method() == http::verb::get && target == Endpoints::kStatus) {
                using Status = Endpoints::StatusKey;
                nlohmann::json status = {{Status::kConnections, impl_.rooms.Connections()},
                                         {Status::kPlayersOnline, impl_.rooms.PlayersOnline()},
                                         {Status::kRooms, impl_.rooms.Rooms()}};
                // The room service reports 0 nodes when it shares with no others, and the key is
                // then left out. The players online above already include those on other nodes.
                if (impl_.rooms.Nodes() > 0) status[Status::kNodes] = impl_.rooms.Nodes();
                std::string body = status.dump();
                return Reply({BackendWire::kOk, body}, keepAlive);
            }
            // Searching backwards from position 0 can only match at the start, so this tests
            // whether the path begins with the API prefix.
            if (req.method() != http::verb::post || target.rfind(Endpoints::kApi, 0) != 0)
                return Reply(
                    Backend::ErrorReply(BackendWire::kNotFound,
                                        std::string("backend calls are POST ") + Endpoints::kApi + "<call>"),
                    keepAlive);
            std::string auth(req[http::field::authorization]);
            auto self = shared_from_this();
            // The server answers from its storage thread, so the reply is posted back to the
            // stream's executor before the session is touched. No read is pending meanwhile, which
            // keeps a connection to one request at a time and its replies in order.
            impl_.backend(target, std::move(req.body()), std::move(auth), hold_.Key(),
                          [self, keepAlive](BackendReply reply) {
                              asio::post(self->stream_.get_executor(),
                                         [self, keepAlive, reply = std::move(reply)]() mutable {
                                             self->Reply(std::move(reply), keepAlive);
                                         });
                          });
        }

        void Reply(BackendReply reply, bool keepAlive) {
            // Shared with the write handler because the response must outlive the asynchronous
            // write; 11 stands for HTTP/1.1.
            auto res = std::make_shared<http::response<http::string_body>>(
                static_cast<http::status>(reply.status), 11);
            res->set(http::field::content_type, "application/json");
            res->set(http::field::server, "turfswap-server");
            if (reply.retryAfter > 0) res->set(http::field::retry_after, std::to_string(reply.retryAfter));
            res->keep_alive(keepAlive);
            res->body() = std::move(reply.body);
            res->prepare_payload();
            http::async_write(stream_, *res,
                              [self = shared_from_this(), res, keepAlive](beast::error_code ec, std::size_t) {
                                  if (ec) return;
                                  if (!keepAlive) {
                                      beast::error_code ignore;
                                      // Only the sending side is shut, which tells the client that
                                      // the reply is complete.
                                      self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignore);
                                      return;
                                  }
                                  self->Read();
                              });
        }

        Impl& impl_;
        beast::tcp_stream stream_;
        AddressLimit::Hold hold_;  // handed to the WebSocket on an upgrade
        beast::flat_buffer buffer_;
        std::optional<http::request_parser<http::string_body>> parser_;
    };
};

ServerNet::ServerNet(const ServerSettings& settings, RoomService& rooms, BackendDispatch backend,
                     std::function<void()> idle)
    : impl_(std::make_unique<Impl>(settings, rooms, std::move(backend), std::move(idle))) {}

// Defined here, where Impl is a complete type, as its unique_ptr needs to destroy it.
ServerNet::~ServerNet() = default;

// Binds the port and queues the first accept and tick, which begin to complete only when Run is
// called. A bad host or a port that can't be bound throws with a message naming it.
void ServerNet::Listen() {
    auto& a = impl_->acceptor;
    beast::error_code ec;
    auto address = asio::ip::make_address(impl_->settings.Text("host"), ec);
    if (ec) throw std::runtime_error("setting host: not an IP address: " + impl_->settings.Text("host"));
    tcp::endpoint ep(address, static_cast<std::uint16_t>(impl_->settings.Int("port")));
    a.open(ep.protocol());
    // Lets a restarted server bind again while connections of the previous run still linger in the
    // system.
    a.set_option(asio::socket_base::reuse_address(true));
    a.bind(ep, ec);
    if (ec)
        throw std::runtime_error("cannot listen on " + impl_->settings.Text("host") + ":" +
                                 std::to_string(ep.port()) + ": " + ec.message());
    a.listen(kListenBacklog);
    impl_->Accept();
    impl_->Tick();
}

// Asks the socket and not the settings, so a port setting of 0 yields the port the system chose.
// Valid only after Listen.
std::uint16_t ServerNet::Port() const {
    return impl_->acceptor.local_endpoint().port();
}

void ServerNet::Run() {
    ServiceLoop::Run(impl_->io, "net: a handler failed and was dropped");
}

// May be called from another thread or from a handler, as the idle callback does. Handlers not yet
// run stay queued and are destroyed with the io_context.
void ServerNet::Stop() {
    impl_->io.stop();
}

// The server calls this after Listen but before its network thread starts, so no connection has
// been counted by then.
void ServerNet::Share(AddressLimit::Across* across) {
    impl_->perAddress.Share(across);
}

// The way for other threads to run work on the network thread, where the sessions and the room
// service live; it returns without waiting for the work.
void ServerNet::Post(std::function<void()> work) {
    asio::post(impl_->io, std::move(work));
}

}  // namespace turfswap::server
