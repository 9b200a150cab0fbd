/*
 * Drives one worker's pairs through the steps the tool names over the channel, and answers each
 * with a count or with samples. Three kinds of threads meet here: Run and the steps on the
 * caller's thread, OnEvent on the network threads, and SendMove on the scheduler's. A game is a
 * chain of events: SendMove sends a move, the completed turn makes the master begin the next, and
 * its beginning schedules another SendMove. The steps wait on atomic counters that OnEvent and
 * SendMove raise, and a failure ends those waits too.
 */
#include "app/load/RelayWorker.h"

#include "app/load/LoadClock.h"
#include "app/paths/DataFiles.h"
#include "app/paths/GamePaths.h"
#include "protocol/Endpoints.h"
#include "protocol/MoveMessage.h"
#include "protocol/RoomWire.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <random>

namespace turfswap::load {
namespace {

using Ev = RoomWire::Ev;
using Key = RoomWire::Key;
using Prop = RoomWire::Prop;

// Worker 0 plays on size 6, worker 1 on size 7 and so on. The different sizes keep a random join
// from landing in another worker's room.
constexpr int kFirstGridSize = 6;
constexpr int kConnectWindow = 400;  // WebSocket handshakes in flight
constexpr int kNetThreads = 2;
// How long the last relayed moves may take to reach their opponents once
// every pair has finished; moves still missing then are lost.
constexpr auto kLastMoves = std::chrono::seconds(2);

}  // namespace

RelayWorker::RelayWorker(const LoadOptions& options, int index, std::vector<std::uint16_t> ports,
                         Channel channel)
    : o_(options),
      index_(index),
      ch_(channel),
      gridSize_(kFirstGridSize + index),
      loop_(kNetThreads),
      relay_(static_cast<std::size_t>(2 * options.nodes)),
      signIn_(loop_, Endpoints::kDefaultHost, std::move(ports), failed_,
              [this](const std::string& why) { Fail(why); }) {
    // A failure here does not stop the worker from being built: it sets failed_, and the later
    // waits return at once with a short count.
    const auto file = GamePaths::Resolve("", "").assets / "layouts" / "start_layouts.txt";
    if (!LoadStartLayouts(file, layouts_)) Fail("cannot read the start layouts " + file.string());
}

// Clients 2k and 2k+1 are set up for pair k. Clients and pairs are held by pointer, since handlers
// and scheduled work keep their addresses.
void RelayWorker::Run() {
    const int pairs = o_.PairsOf(index_);
    clients_.resize(static_cast<std::size_t>(pairs) * 2);
    pairs_.resize(static_cast<std::size_t>(pairs));
    for (int i = 0; i < pairs; ++i) pairs_[i] = std::make_unique<RelayPair>();
    for (std::size_t i = 0; i < clients_.size(); ++i) {
        clients_[i] = std::make_unique<RelayClient>();
        // The parent's process id tells runs apart, the worker's index and the client's number
        // tell clients apart within a run.
        clients_[i]->device =
            "load-" + std::to_string(getppid()) + "-" + std::to_string(index_) + "-" + std::to_string(i);
        // The pair's number is counted over the whole run: with a first pair of 10, client 5 is
        // the second player of pair 12.
        clients_[i]->node = o_.NodeOf(o_.FirstPairOf(index_) + static_cast<int>(i / 2), i % 2 == 0);
    }
    activeQuota_ = o_.PlayingPairsOf(index_);
    while (true) {
        std::string cmd = ch_.Hear();
        if (cmd == Channel::kLogin)
            ch_.SayCount(signIn_.Logins(Clients()));
        else if (cmd == Channel::kToken)
            ch_.SayCount(signIn_.Tokens(Clients()));
        else if (cmd == Channel::kConnect)
            ch_.SayCount(Connect());
        else if (cmd == Channel::kMatch)
            ch_.SayCount(Match());
        else if (cmd == Channel::kPlay)
            ch_.SayCount(Play());
        else if (cmd == Channel::kSamples)
            SendSamples();
        else
            return;  // Channel::kQuit or a closed pipe
    }
}

std::vector<LoadClient*> RelayWorker::Clients() const {
    std::vector<LoadClient*> clients;
    for (const auto& c : clients_) clients.push_back(c.get());
    return clients;
}

int RelayWorker::Connect() {
    // Must be set before the connections open, because OnEvent decides by it which player it is
    // serving.
    for (std::size_t i = 0; i < clients_.size(); ++i) clients_[i]->master = i % 2 == 0;
    return signIn_.Connect(
        Clients(), kConnectWindow,
        [this](std::size_t client, const RoomMessages::Event& ev) { OnEvent(*clients_[client], ev); },
        quitting_);
}

// Works in two rounds: the masters make their rooms, and only when all of them exist do the second
// players join, so that each finds a room waiting.
int RelayWorker::Match() {
    RoomOptions room;
    room.maxPlayers = 2;
    room.playerTtlMs = 60000;
    room.props = {{Prop::kGridSize, gridSize_}};
    room.lobbyProps = {Prop::kGridSize, Prop::kAi};
    for (std::size_t i = 0; i < clients_.size(); i += 2) {
        // Linked before the request goes out, because the master's joined event writes through
        // this pointer on a network thread.
        clients_[i]->pair = pairs_[i / 2].get();
        clients_[i]->pair->a = clients_[i].get();
        clients_[i]->ws->Send(RoomMessages::Create(room));
    }
    WaitUntil([&] { return roomsMade_.load() >= static_cast<int>(pairs_.size()) || failed_.load(); });
    for (std::size_t i = 1; i < clients_.size(); i += 2) {
        // Over several nodes the second joins its own pair's room by name, so that the pairs
        // sent from one node to another are the ones the layout sends.
        if (o_.nodes > 1) {
            std::string name;
            {
                std::lock_guard l(pairs_[i / 2]->m);
                name = pairs_[i / 2]->room;
            }
            clients_[i]->ws->Send(RoomMessages::Join(name));
        } else {
            // This may lead to any room of this size, not just the one of pair i / 2. OnEvent
            // therefore finds the second player's pair by the room's name.
            clients_[i]->ws->Send(RoomMessages::JoinRandom({{Prop::kGridSize, gridSize_}}, room.maxPlayers));
        }
    }
    WaitUntil([&] { return paired_.load() >= static_cast<int>(pairs_.size()) || failed_.load(); });
    return paired_.load();
}

int RelayWorker::Play() {
    std::vector<RelayPair*> playing;
    {
        std::lock_guard l(roomsMutex_);
        // The map is ordered by room name, so with a quota of 3 and five full rooms the first
        // three names play and the other two pairs stay idle.
        for (auto& [name, p] : rooms_)
            if (static_cast<int>(playing.size()) < activeQuota_ && p->b) playing.push_back(p);
    }
    playing_ = static_cast<int>(playing.size());
    // Pairs start at random moments of one interval, so that moves are
    // spread in time as in real play rather than arriving in bursts.
    std::mt19937 rng(static_cast<unsigned>(index_ + 1));
    for (RelayPair* p : playing) {
        {
            // Comes before the first message of the game, as OnEvent passes over the move and turn
            // events of a pair that is not active.
            std::lock_guard l(p->m);
            p->active = true;
        }
        p->a->ws->Send(RoomMessages::MarkFinished(2));
        // An interval of 500 gives offsets of 0 to 499 ms; an interval of 0 must not reach the
        // remainder.
        auto offset = std::chrono::milliseconds(o_.intervalMs > 0 ? rng() % o_.intervalMs : 0);
        pace_.After(offset, [this, p] { SendMove(*p); });
    }
    WaitUntil([&] { return finished_.load() >= playing_ || failed_.load(); });
    return failed_.load() ? -1 : finished_.load();
}

void RelayWorker::SendMove(RelayPair& p) {
    std::lock_guard l(p.m);
    const int player = p.board->Turn();
    RelayClient& mover = player == 1 ? *p.a : *p.b;
    const auto swaps = p.board->AcceptedSwaps();
    // Counting the pair as finished here is what lets Play's wait end, since no further event will
    // come from it.
    if (swaps.empty()) {
        // A dead board: in the game the turn would run out; the pair's match ends here.
        ++finished_;
        return;
    }
    const auto& m = swaps.front();
    // The pair's own board moves on at once, without waiting for the server, so the next call
    // chooses from the new position.
    p.board->Play(player, m);
    // Taken before the send and under the pair's lock, which OnEvent also takes, so a quick
    // receipt cannot read the time of the move before.
    p.sentAt = NowNs();
    mover.ws->Send(RoomMessages::Move(MoveMessage::Move(m[0], m[1], m[2], m[3]), true));
}

void RelayWorker::OnEvent(RelayClient& c, const RoomMessages::Event& ev) {
    const std::string& n = ev.name;
    if (n == Ev::kJoined) {
        std::string name = ev.body[Key::kRoom].value(Key::kName, "");
        if (c.master) {
            {
                std::lock_guard l(c.pair->m);
                c.pair->room = name;
                c.pair->board = std::make_unique<server::RoomBoard>(
                    server::RoomBoard::ForRoom(name, gridSize_), &layouts_);
            }
            // The room's name and board are in place before the room is counted, because Match
            // reads the name once the count is full. The pair's lock is already released: the two
            // locks are not held together here.
            std::lock_guard l(roomsMutex_);
            rooms_[name] = c.pair;
            ++roomsMade_;
            return;
        }
        RelayPair* p = nullptr;
        {
            std::lock_guard l(roomsMutex_);
            auto it = rooms_.find(name);
            if (it == rooms_.end()) return Fail("joined a room of no pair: " + name);
            p = it->second;
        }
        {
            std::lock_guard l(p->m);
            p->b = &c;
        }
        c.pair = p;
        // Counted last, so that when Match returns both directions of the link are set.
        ++paired_;
    } else if (n == Ev::kError || n == Ev::kJoinFailed || n == Ev::kJoinRandomFailed) {
        Fail("the server answered node " + std::to_string(c.node + 1) + ": " + ev.body.dump());
    } else if (n == Ev::kMove && c.pair && c.pair->active) {
        RelayPair& p = *c.pair;
        std::lock_guard l(p.m);
        // Actor 1 is the master. A move by actor 1 counts when the second player receives it and
        // not when the master does; for the other actor it is the reverse.
        bool toOther = (ev.body.value(Key::kActor, 0) == 1) != c.master;
        if (toOther)
            relay_[static_cast<std::size_t>(Bucket(p.a->node, p.a->node != p.b->node))].Add(NowNs() -
                                                                                            p.sentAt);
    } else if (n == Ev::kTurnCompleted && c.master && c.pair && c.pair->active) {
        RelayPair& p = *c.pair;
        {
            // Only the master's copy of the event gets here, so a turn is counted once per pair.
            std::lock_guard l(p.m);
            ++p.moves;
            // A pair whose match the board has decided has played its last move.
            if (p.moves >= o_.moves || p.board->Winner() != 0) {
                ++finished_;
                return;
            }
        }
        c.ws->Send(RoomMessages::BeginTurn());
    } else if (n == Ev::kTurnBegins && c.master && c.pair && c.pair->active) {
        int turn = ev.body.value(Key::kTurn, 0);
        c.ws->Send(RoomMessages::MarkFinished(turn % 2 == 0 ? 2 : 1));
        RelayPair* p = c.pair;
        // The pause is left to the scheduler, so that the network thread stays free for other
        // clients' events.
        pace_.After(std::chrono::milliseconds(o_.intervalMs), [this, p] { SendMove(*p); });
    }
}

void RelayWorker::SendSamples() {
    // The master hears that the last turn is complete on its own connection,
    // possibly before the opponent has received the last move on the other.
    std::size_t expected = 0;
    // Each completed move should give one sample, the opponent's receipt: three active pairs with
    // 20 moves each make 60.
    for (const auto& p : pairs_) {
        std::lock_guard l(p->m);
        if (p->active) expected += static_cast<std::size_t>(p->moves);
    }
    const auto until = Clock::now() + kLastMoves;
    auto count = [&] {
        std::size_t n = 0;
        for (auto& bucket : relay_) n += bucket.Count();
        return n;
    };
    WaitUntil([&] { return count() >= expected || Clock::now() >= until; });
    // An empty bucket is sent as well, since the reader knows the buckets only by their order.
    for (auto& bucket : relay_) ch_.SaySamples(bucket.Copy());
    // From here on a connection that closes uncleanly no longer counts as a failure.
    quitting_ = true;
}

void RelayWorker::Fail(const std::string& why) {
    // Only the first caller gets past the exchange, so one cause is printed even when several
    // threads fail together.
    if (failed_.exchange(true)) return;
    std::cerr << "load worker " << index_ << ": " << why << "\n";
}

}  // namespace turfswap::load
