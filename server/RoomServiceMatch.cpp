// The room service's share of a match: a two-player room that asked for a
// board size gets its own board when it fills, set up as both clients set up
// theirs. Every move is played on it before it is relayed, in the turn order
// the turn numbers give and within the turn's clock, which the service keeps
// itself; the board's verdict is the match's result.
#include "match/MatchRules.h"
#include "protocol/MoveMessage.h"
#include "protocol/RoomWire.h"
#include "server/Refusal.h"
#include "server/RoomService.h"

#include <spdlog/spdlog.h>

namespace turfswap::server {

namespace {
using Key = RoomWire::Key;
using Ev = RoomWire::Ev;
using Op = RoomWire::Op;
using Code = RoomWire::Code;

const char* CodeOf(RoomBoard::Verdict verdict) {
    switch (verdict) {
        case RoomBoard::Verdict::NotOnTurn:
            return Code::kNotYourTurn;
        case RoomBoard::Verdict::OffBoard:
            return Code::kOffBoard;
        case RoomBoard::Verdict::Over:
            return Code::kMatchOver;
        case RoomBoard::Verdict::Refused:
        case RoomBoard::Verdict::Played:
            break;
    }
    return Code::kIllegalMove;
}
}  // namespace

bool RoomService::Verifies() const {
    return settings_.Int("verify-moves") != 0;
}

std::int64_t RoomService::TurnDeadline(const Room& room) const {
    return room.turnStartMs + settings_.Int("turn-ms");
}

void RoomService::StartMatch(Room& room) {
    if (!Verifies() || room.board || room.maxPlayers != 2) return;
    auto size = room.props.find(RoomWire::Prop::kGridSize);
    if (size == room.props.end() || !size->is_number_integer()) return;
    const int gridSize = size->get<int>();
    if (gridSize < RoomBoard::kMinSize || gridSize > RoomBoard::kMaxSize) return;
    room.OpenBoard(gridSize, layouts_);
    if (journal_) journal_->Append(room, RoomJournal::MatchStarted(room, gridSize));
    // The first turn's clock starts when the clients' countdown ends.
    room.turnStartMs = NowMs() + MatchRules::kCountdownMs;
    playing_.insert(room.name);
}

void RoomService::RefuseMove(Client& c, Room& room, const char* code, const std::string& reason) {
    ++room.refused;
    spdlog::info("room {}: a move of {} was refused ({}): {}", room.name, UserOf(c), code, reason);
    Fail(c, Op::kMove, code, reason);
}

bool RoomService::PlayOnBoard(Client& c, Room& room, const std::vector<std::uint8_t>& data, bool finished,
                              std::size_t cacheLimit) {
    const bool move = MoveMessage::IsMove(data);
    if (!room.board) {
        // A room whose match is still to begin takes no moves: its board does not exist yet.
        const bool boardComing = Verifies() && room.maxPlayers == 2 && room.Players().size() < 2 &&
                                 room.props.contains(RoomWire::Prop::kGridSize);
        if (boardComing && (move || finished)) {
            RefuseMove(c, room, Code::kNotYourTurn, "the match has not begun: no opponent yet");
            return false;
        }
        return true;
    }
    // Messages beside the turn (emotes) pass; a turn is finished by a move and only by one.
    if (!move && !finished) return true;
    if (move != finished) {
        RefuseMove(c, room, Code::kNotAMove,
                   finished ? "a finished message must be a move" : "a move is sent with finished = true");
        return false;
    }
    const int player = room.SeatOf(ActorOf(c));
    if (room.decided != 0) {
        RefuseMove(c, room, Code::kMatchOver,
                   "the match is decided: player " + std::to_string(room.decided) + " won");
        return false;
    }
    if (player == 0) {
        RefuseMove(c, room, Code::kNotYourTurn, "only the two players of the match move");
        return false;
    }
    if (NowMs() > TurnDeadline(room)) {
        // Too late: the turn is over for both clients, who learn it from the next turn's start.
        RefuseMove(c, room, Code::kTurnOver,
                   "turn " + std::to_string(room.Turn()) + " ran out before the move came");
        StartNextTurn(room);
        return false;
    }
    if (player != room.PlayerOfTurn()) {
        RefuseMove(c, room, Code::kNotYourTurn,
                   "turn " + std::to_string(room.Turn()) + " is player " +
                       std::to_string(room.PlayerOfTurn()) + "'s; you are player " + std::to_string(player));
        return false;
    }
    // What the relay itself refuses (a full cache) is answered there, before the board moves.
    if (room.RelayRefusal(ActorOf(c), finished, cacheLimit)) return true;
    const auto cells = MoveMessage::ReadMove(data);
    const RoomBoard::Outcome outcome =
        room.board->Play(player, {(*cells)[0], (*cells)[1], (*cells)[2], (*cells)[3]});
    if (outcome.verdict != RoomBoard::Verdict::Played) {
        RefuseMove(c, room, CodeOf(outcome.verdict), outcome.reason);
        return false;
    }
    if (const int winner = room.board->Winner()) Decide(room, winner, "the board");
    return true;
}

void RoomService::Decide(Room& room, int winner, const char* how) {
    room.decided = winner;
    if (journal_) journal_->Append(room, RoomJournal::Decided(winner, room.refused));
    playing_.erase(room.name);
    const std::string board = BoardText(room);
    spdlog::info("room {}: player {} won by {} ({})", room.name, winner, how, board);
    if (hooks_.gameDecided) hooks_.gameDecided(room.name, winner, board);
}

std::string RoomService::BoardText(const Room& room) {
    return room.board->Status() + ";refused " + std::to_string(room.refused);
}

void RoomService::Forfeit(Room& room, int actor) {
    if (!room.board || room.decided != 0) return;
    const int seat = room.SeatOf(actor);
    if (seat == 0) return;
    // The opponent's client ends the match as its win when this player goes (as the game does).
    Decide(room, seat == 1 ? 2 : 1, "forfeit");
}

bool RoomService::MayBeginTurn(Client& c, Room& room) {
    if (room.decided != 0 || room.TurnDone() || NowMs() > TurnDeadline(room)) return true;
    // The master's own clock ran out before the service's: the service ends the turn itself.
    Send(c, {{Key::kEv, Ev::kWarning},
             {Key::kOp, Op::kBeginTurn},
             {Key::kCode, Code::kTurnRunning},
             {Key::kReason, "turn " + std::to_string(room.Turn()) +
                                " still runs; the service begins the next one when its clock runs out"}});
    return false;
}

void RoomService::StartNextTurn(Room& room) {
    const int turn = room.BeginTurn();
    if (journal_) journal_->Append(room, RoomJournal::TurnBegun(turn));
    room.turnStartMs = NowMs();
    // A turn that ended without a move passes on the board too.
    room.PassBoardToTurn();
    Broadcast(room, {{Key::kEv, Ev::kTurnBegins}, {Key::kTurn, turn}});
}

void RoomService::RunTurnClocks(std::int64_t now) {
    std::vector<Room*> late;
    for (const auto& name : playing_) {
        auto it = rooms_.find(name);
        if (it != rooms_.end() && now > TurnDeadline(*it->second)) late.push_back(it->second.get());
    }
    for (Room* room : late) StartNextTurn(*room);
}

}  // namespace turfswap::server
