#include "server/Server.h"

#include "protocol/BackendWire.h"
#include "rules/TileFormats.h"
#include "server/Backend.h"
#include "server/NodePlace.h"
#include "server/PostgresStorage.h"
#include "server/RedisLink.h"
#include "server/RoomJournalRedis.h"
#include "server/RoomService.h"
#include "server/ServerClock.h"
#include "server/ServerNet.h"
#include "server/ServiceLoop.h"
#include "server/SharedAddressLimit.h"
#include "server/SharedRooms.h"
#include "server/SqliteStorage.h"

#include <spdlog/spdlog.h>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>

#include <pthread.h>
#include <fstream>

#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace turfswap::server {

namespace asio = boost::asio;

namespace {
constexpr std::size_t kMaxBatch = 256;  // backend calls answered in one go
}  // namespace

struct Server::Impl {
    ServerSettings settings;
    asio::io_context storageIo{1};
    asio::executor_work_guard<asio::io_context::executor_type> storageWork{storageIo.get_executor()};
    std::unique_ptr<Backend> backend;
    TokenSigner signer;
    TileFormats layouts;
    std::unique_ptr<RoomService> rooms;
    std::unique_ptr<SharedAddressLimit> addresses;  // with the setting redis; outlives net
    std::unique_ptr<ServerNet> net;
    // With --redis: every change of a room is journaled there for a node that takes it over.
    std::unique_ptr<RoomJournalRedis> journal;
    // Among several nodes: this one's place and what its room service shares (made in Start).
    NodePlace place;
    std::unique_ptr<SharedRooms> shared;
    std::thread storageThread, netThread;
    bool stopped = false;
    // Where Wait waits for a signal; stopped when the server ends itself.
    asio::io_context waitIo{1};
    // Backend calls waiting for the storage thread, answered in batches.
    struct Pending {
        BackendRequest request;
        std::function<void(BackendReply)> done;
    };
    std::mutex pendingMutex;
    std::vector<Pending> pending;

    void Submit(Pending p) {
        bool first;
        {
            std::lock_guard lock(pendingMutex);
            first = pending.empty();
            pending.push_back(std::move(p));
        }
        if (first) asio::post(storageIo, [this] { Drain(); });
    }

    void Drain() {
        std::vector<Pending> now;
        {
            std::lock_guard lock(pendingMutex);
            std::size_t n = std::min(pending.size(), kMaxBatch);
            now.assign(std::make_move_iterator(pending.begin()),
                       std::make_move_iterator(pending.begin() + n));
            pending.erase(pending.begin(), pending.begin() + n);
            if (!pending.empty()) asio::post(storageIo, [this] { Drain(); });
        }
        std::vector<BackendRequest> batch;
        for (auto& p : now) batch.push_back(std::move(p.request));
        auto replies = backend->HandleBatch(batch);
        for (std::size_t i = 0; i < now.size(); ++i) now[i].done(std::move(replies[i]));
    }

    explicit Impl(const ServerSettings& s) : settings(s), signer(s.Text("token-secret")) {}
};

namespace {
// The start layouts the rooms' boards draw from, as the game reads them; a room's board
// without them would not be the clients' board.
void LoadLayouts(const ServerSettings& settings, TileFormats& layouts) {
    const std::string& file = settings.Text("layouts");
    if (settings.Int("verify-moves") == 0) return;
    if (file.empty())
        throw std::runtime_error(
            "setting --layouts names no start layout file, and the rooms' boards need one");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) throw std::runtime_error("cannot read the start layout file " + file + " (setting layouts)");
    const auto problems = layouts.InitAndLoad(text.str());
    if (!problems.empty())
        throw std::runtime_error("start layout file " + file + " line " +
                                 std::to_string(problems.front().line) + ": " + problems.front().message);
}
}  // namespace

std::unique_ptr<Storage> Server::OpenStorage(const ServerSettings& settings) {
    const std::string& pg = settings.Text("postgres");
    try {
        if (!pg.empty()) return std::make_unique<PostgresStorage>(pg);
        return std::make_unique<SqliteStorage>(settings.Text("db"));
    } catch (const std::exception& e) {
        throw std::runtime_error(pg.empty()
                                     ? "cannot open the SQLite database (setting db=" + settings.Text("db") +
                                           "): " + e.what()
                                     : std::string("cannot open PostgreSQL (setting postgres): ") + e.what());
    }
}

Server::Server(const ServerSettings& settings) {
    auto missing = settings.Missing();
    if (!missing.empty())
        throw std::runtime_error("setting --" + missing.front() + " (" +
                                 ServerSettings::EnvName(missing.front()) +
                                 ") has no built-in value and must be given");
    if (!settings.Text("redis").empty()) {
        // Nodes share their accounts and results through one PostgreSQL, and the rest through Redis.
        if (settings.Text("postgres").empty())
            throw std::runtime_error(
                "setting --redis needs --postgres: the nodes that share a Redis share "
                "one PostgreSQL database too");
        try {
            RedisLink(settings.Text("redis"), settings.Text("redis-password")).Command({"PING"});
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string("cannot reach Redis (setting redis): ") + e.what());
        }
    }
    impl_ = std::make_unique<Impl>(settings);
    auto& s = *impl_;
    s.backend = std::make_unique<Backend>(s.settings, OpenStorage(s.settings));

    RoomService::Hooks hooks;
    // The record is written before the players are told: a match that has
    // begun is never forgotten, even when the process is killed.
    hooks.gameStarted = [this](const GameRecord& g, std::function<void(bool)> stored) {
        asio::post(impl_->storageIo, [this, g, stored = std::move(stored)] {
            bool ok = impl_->backend->RecordGame(g);
            impl_->net->Post([stored, ok] { stored(ok); });
        });
    };
    hooks.roomEnded = [this](const std::string& room, const std::string& moves) {
        asio::post(impl_->storageIo, [this, room, moves] { impl_->backend->StoreMoves(room, moves); });
    };
    hooks.gameDecided = [this](const std::string& room, int winner, const std::string& board) {
        asio::post(impl_->storageIo,
                   [this, room, winner, board] { impl_->backend->GameDecided(room, winner, board); });
    };
    auto tokenCheck = [this](const std::string& token) {
        return impl_->signer.Verify(BackendWire::kRoomPurpose, token, ServerClock().NowSeconds());
    };
    LoadLayouts(s.settings, s.layouts);
    s.rooms = std::make_unique<RoomService>(s.settings, tokenCheck, hooks);
    s.rooms->SetLayouts(&s.layouts);
    s.backend->SetLayouts(&s.layouts);
    auto dispatch = [this](std::string path, std::string body, std::string auth, std::string address,
                           std::function<void(BackendReply)> done) {
        impl_->Submit(
            {{std::move(path), std::move(body), std::move(auth), std::move(address)}, std::move(done)});
    };
    // With nobody connected for the setting idle-exit, the server ends as on a signal.
    auto idle = [this] {
        impl_->net->Stop();
        impl_->waitIo.stop();
    };
    s.net = std::make_unique<ServerNet>(s.settings, *s.rooms, dispatch, idle);
}

Server::~Server() {
    Stop();
}

void Server::Start() {
    auto& s = *impl_;
    s.net->Listen();
    s.place = NodePlace::FromSettings(s.settings, Port());
    if (s.place.Shared()) {
        // One place, one id: every part of this node speaks for the same node.
        const NodePlace& place = s.place;
        auto post = [this](std::function<void()> work) { impl_->net->Post(std::move(work)); };
        s.shared = std::make_unique<SharedRooms>(place, post);
        s.rooms->Share(s.shared.get());
        s.journal = std::make_unique<RoomJournalRedis>(place, post);
        s.rooms->SetJournal(s.journal.get(), place.id);
        s.addresses = std::make_unique<SharedAddressLimit>(place, post);
        s.net->Share(s.addresses.get());
        spdlog::info("node {} at {} shares Redis {} (keys {}*)", place.id, place.address, place.redis,
                     place.prefix);
    }
    s.storageThread =
        std::thread([this] { ServiceLoop::Run(impl_->storageIo, "storage: a call failed and was dropped"); });
    s.netThread = std::thread([this] { impl_->net->Run(); });
    // Named, so that a measurement can tell the relay's CPU from the storage's.
    pthread_setname_np(s.storageThread.native_handle(), Server::kStorageThread);
    pthread_setname_np(s.netThread.native_handle(), Server::kNetThread);
    spdlog::info("turfswap-server listening on {}:{} ({})", s.settings.Text("host"), Port(),
                 s.settings.Describe());
}

const NodePlace& Server::Place() const {
    return impl_->place;
}

std::uint16_t Server::Port() const {
    return impl_->net->Port();
}

void Server::Wait(bool handleSignals) {
    if (handleSignals) {
        asio::signal_set signals(impl_->waitIo, SIGINT, SIGTERM);
        signals.async_wait([](const boost::system::error_code& ec, int sig) {
            if (!ec) spdlog::info("signal {}: stopping", sig);
        });
        impl_->waitIo.run();
        Stop();
        return;
    }
    if (impl_->netThread.joinable()) impl_->netThread.join();
}

void Server::Stop() {
    if (!impl_ || impl_->stopped) return;
    impl_->stopped = true;
    impl_->net->Stop();
    if (impl_->netThread.joinable()) impl_->netThread.join();
    // What the rooms did up to here is written before the node's key goes.
    impl_->rooms->SetJournal(nullptr, {});
    impl_->journal.reset();
    if (impl_->addresses) impl_->addresses->Stop();
    if (impl_->shared) impl_->shared->Stop();
    impl_->storageWork.reset();
    if (impl_->storageThread.joinable()) impl_->storageThread.join();
}

}  // namespace turfswap::server
