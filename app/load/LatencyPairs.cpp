#include "app/load/LatencyPairs.h"

#include "app/load/LoadClock.h"
#include "protocol/MoveMessage.h"
#include "protocol/RoomWire.h"

#include <unistd.h>

#include <iostream>

namespace turfswap::load {
namespace {

using Ev = RoomWire::Ev;
using Key = RoomWire::Key;

constexpr int kNetThreads = 2;
constexpr int kConnectWindow = 100;  // WebSocket handshakes in flight
constexpr int kPlayerTtlMs = 60000;
// How long the last moves may take to reach their opponents once every pair
// has finished; a move still missing then is a fault.
constexpr auto kLastMoves = std::chrono::seconds(2);
// How soon a mover looks again while its opponent has not yet received the last move.
constexpr auto kNotYet = std::chrono::milliseconds(1);
// What a plain room's mover sends: the size and shape of a move.
const std::vector<std::uint8_t> kPlainMove = MoveMessage::Move(1, 0, 2, 0);

}  // namespace

LatencyPairs::LatencyPairs(const LatencyOptions& options, std::string host, std::uint16_t port,
                           const TileFormats& layouts)
    : o_(options),
      layouts_(layouts),
      loop_(std::make_unique<NetLoop>(kNetThreads)),
      signIn_(*loop_, std::move(host), {port}, failed_, [this](const std::string& why) { Fail(why); }) {
    for (int i = 0; i < 2 * o_.pairs; ++i) {
        auto p = std::make_unique<TimedPair>();
        // Board pairs and plain ones in turn, so that both kinds meet the same load.
        p->onBoard = i % 2 == 0;
        p->pick.seed(static_cast<unsigned>(i + 1));
        for (TimedClient* c : {&p->a, &p->b}) {
            c->pair = p.get();
            c->seat = c == &p->a ? 1 : 2;
            c->device = "latency-" + std::to_string(getpid()) + "-" + std::to_string(i) + "-" +
                        std::to_string(c->seat);
        }
        pairs_.push_back(std::move(p));
    }
}

LatencyPairs::~LatencyPairs() {
    quitting_ = true;
    // Past this no move is being sent: a mover checks the flag under its pair's lock.
    for (auto& p : pairs_) std::lock_guard l(p->m);
    // The connections go before their loop.
    for (auto& p : pairs_)
        for (TimedClient* c : {&p->a, &p->b}) {
            if (c->ws) c->ws->Close();
            c->ws.reset();
        }
    signIn_.CloseBackend();
    loop_.reset();
    pace_.reset();
}

std::vector<LoadClient*> LatencyPairs::Clients() {
    std::vector<LoadClient*> clients;
    for (auto& p : pairs_) {
        clients.push_back(&p->a);
        clients.push_back(&p->b);
    }
    return clients;
}

bool LatencyPairs::Prepare() {
    const auto clients = Clients();
    const int n = static_cast<int>(clients.size());
    if (signIn_.Logins(clients) != n || signIn_.Tokens(clients) != n) return false;
    const auto events = [this, clients](std::size_t i, const RoomMessages::Event& ev) {
        OnEvent(static_cast<TimedClient&>(*clients[i]), ev);
    };
    if (signIn_.Connect(clients, kConnectWindow, events, quitting_) != n) return false;
    RoomOptions board, plain;
    board.maxPlayers = plain.maxPlayers = 2;
    board.playerTtlMs = plain.playerTtlMs = kPlayerTtlMs;
    // Listed for nobody's random join: the second of the pair joins by the room's name.
    board.props = {{RoomWire::Prop::kGridSize, o_.size}};
    for (auto& p : pairs_) p->a.ws->Send(RoomMessages::Create(p->onBoard ? board : plain));
    WaitUntil([&] { return paired_.load() >= static_cast<int>(pairs_.size()) || failed_.load(); });
    return !failed_.load();
}

bool LatencyPairs::Play(Result& result) {
    playing_ = true;
    std::mt19937 offsets(1);
    for (auto& p : pairs_) {
        TimedPair* pair = p.get();
        // The turn manager's first turn is player 1's: the other player is marked finished for it.
        pair->a.ws->Send(RoomMessages::MarkFinished(pair->b.actor));
        // Pairs start at random moments of one interval, so that moves are spread in time.
        const auto offset = std::chrono::milliseconds(o_.intervalMs > 0 ? offsets() % o_.intervalMs : 0);
        pace_->After(offset, [this, pair] { Move(*pair); });
    }
    WaitUntil([&] { return finished_.load() >= static_cast<int>(pairs_.size()) || failed_.load(); });
    // The master hears that the last turn is complete on its own connection,
    // possibly before the opponent has received the last move on the other.
    const auto until = Clock::now() + kLastMoves;
    auto landed = [&] {
        for (auto& p : pairs_) {
            std::lock_guard l(p->m);
            if (p->inFlight) return false;
        }
        return true;
    };
    WaitUntil([&] { return landed() || Clock::now() >= until || failed_.load(); });
    if (failed_.load()) return false;

    result.boardNs = boardNs_.Copy();
    result.plainNs = plainNs_.Copy();
    for (auto& p : pairs_) {
        std::lock_guard l(p->m);
        if (p->inFlight) p->fault = "the last move never reached the opponent";
        if (!p->onBoard) {
            if (!p->fault.empty()) result.faults.push_back("plain room " + p->a.room + ": " + p->fault);
            continue;
        }
        ++result.boardPairs;
        if (p->fault.empty() && p->a.board->Position() != p->b.board->Position())
            p->fault = "the two boards differ after " + std::to_string(p->received) + " moves";
        if (p->fault.empty())
            ++result.agreeing;
        else
            result.faults.push_back("board room " + p->a.room + ": " + p->fault);
    }
    return true;
}

void LatencyPairs::Move(TimedPair& p) {
    std::lock_guard l(p.m);
    if (quitting_ || p.done) return;
    if (p.inFlight) {
        // The turn began on the master's connection before the opponent heard the last move.
        pace_->After(kNotYet, [this, &p] { Move(p); });
        return;
    }
    // Even turns are player 1's.
    TimedClient& mover = p.turn % 2 == 0 ? p.a : p.b;
    std::vector<std::uint8_t> data = kPlainMove;
    if (p.onBoard) {
        const auto swaps = mover.board->AcceptedSwaps();
        if (swaps.empty()) {
            // A dead board: in the game the turn would run out; the pair's match ends here.
            Finish(p);
            return;
        }
        const ::turfswap::Move m = swaps[p.pick() % swaps.size()];
        p.startedAt = NowNs();
        const auto outcome = mover.board->Play(mover.seat, m);
        if (outcome.verdict != server::RoomBoard::Verdict::Played) {
            p.fault = "the mover's own board refused an accepted swap: " + outcome.reason;
            Finish(p);
            return;
        }
        data = MoveMessage::Move(m[0], m[1], m[2], m[3]);
    } else {
        p.startedAt = NowNs();
    }
    p.inFlight = true;
    mover.ws->Send(RoomMessages::Move(data, true));
}

void LatencyPairs::OnEvent(TimedClient& c, const RoomMessages::Event& ev) {
    const std::string& n = ev.name;
    if (n == Ev::kJoined) {
        Joined(c, ev);
    } else if (n == Ev::kError || n == Ev::kWarning) {
        Fail("the server answered " + c.playerId + ": " + ev.body.dump());
    } else if (n == Ev::kMove) {
        Received(c, ev);
    } else if (n == Ev::kTurnCompleted && c.seat == 1) {
        TurnCompleted(c);
    } else if (n == Ev::kTurnBegins && c.seat == 1) {
        const auto turn = ev.body.find(Key::kTurn);
        if (turn == ev.body.end() || !turn->is_number_integer()) return Fail("a turn without its number");
        TurnBegins(c, turn->get<int>());
    }
}

void LatencyPairs::Joined(TimedClient& c, const RoomMessages::Event& ev) {
    const auto room = ev.body.find(Key::kRoom);
    const auto actor = ev.body.find(Key::kActor);
    if (room == ev.body.end() || !room->is_object() || actor == ev.body.end() || !actor->is_number_integer())
        return Fail("a joined event without its room or actor: " + ev.body.dump());
    TimedPair& p = *c.pair;
    std::lock_guard l(p.m);
    c.room = room->value(Key::kName, "");
    c.actor = actor->get<int>();
    // Each client sets its own board up from the room's name, as the game does.
    if (p.onBoard)
        c.board = std::make_unique<server::RoomBoard>(server::RoomBoard::ForRoom(c.room, o_.size), &layouts_);
    if (c.seat == 1)
        p.b.ws->Send(RoomMessages::Join(c.room));
    else
        ++paired_;
}

void LatencyPairs::Received(TimedClient& c, const RoomMessages::Event& ev) {
    const int actor = ev.body.value(Key::kActor, 0);
    if (actor == c.actor || ev.body.value(Key::kCached, false) || !playing_) return;
    TimedPair& p = *c.pair;
    std::lock_guard l(p.m);
    std::vector<std::uint8_t> data;
    const auto bytes = ev.body.find(Key::kData);
    if (bytes != ev.body.end() && bytes->is_array())
        for (const auto& b : *bytes)
            if (b.is_number_unsigned() && b.get<unsigned>() < 256) data.push_back(b.get<std::uint8_t>());
    if (!p.inFlight) {
        p.fault = "a move came that nobody sent";
        return;
    }
    if (p.onBoard) {
        const auto cells = MoveMessage::ReadMove(data);
        const int player = c.seat == 1 ? 2 : 1;
        const auto outcome =
            cells ? c.board->Play(player, {(*cells)[0], (*cells)[1], (*cells)[2], (*cells)[3]})
                  : server::RoomBoard::Outcome{server::RoomBoard::Verdict::Refused, "not a move message"};
        if (outcome.verdict != server::RoomBoard::Verdict::Played && p.fault.empty())
            p.fault =
                "the opponent's board refused move " + std::to_string(p.received + 1) + ": " + outcome.reason;
        boardNs_.Add(NowNs() - p.startedAt);
    } else {
        if (data != kPlainMove && p.fault.empty()) p.fault = "the relayed bytes changed on the way";
        plainNs_.Add(NowNs() - p.startedAt);
    }
    p.inFlight = false;
    ++p.received;
}

void LatencyPairs::TurnCompleted(TimedClient& c) {
    TimedPair& p = *c.pair;
    {
        std::lock_guard l(p.m);
        if (p.done) return;
        ++p.completed;
        // A pair whose match the board has decided has played its last move.
        const bool won = p.onBoard && c.board->Winner() != 0;
        if (p.completed >= o_.moves || won || !p.fault.empty()) return Finish(p);
    }
    c.ws->Send(RoomMessages::BeginTurn());
}

void LatencyPairs::TurnBegins(TimedClient& c, int turn) {
    TimedPair& p = *c.pair;
    {
        std::lock_guard l(p.m);
        if (p.done) return;
        p.turn = turn;
    }
    // The player who does not move in this turn is finished with it.
    c.ws->Send(RoomMessages::MarkFinished(turn % 2 == 0 ? p.b.actor : p.a.actor));
    pace_->After(std::chrono::milliseconds(o_.intervalMs), [this, &p] { Move(p); });
}

void LatencyPairs::Finish(TimedPair& p) {
    if (p.done) return;
    p.done = true;
    ++finished_;
}

void LatencyPairs::Fail(const std::string& why) {
    if (failed_.exchange(true)) return;
    std::cerr << "turfswap-load latency: " << why << "\n";
}

}  // namespace turfswap::load
