// The match controller's side of the room's turn manager: turns beginning and
// completing, the opponent's moves and emotes, a move held during playback,
// and boards that went out of step.
#include "match/MatchEvents.h"
#include "match/MatchRoom.h"
#include "match/MatchScreen.h"
#include "match/MatchView.h"
#include "match/MoveManager.h"
#include "protocol/MoveMessage.h"
#include "rules/Grid.h"
#include "rules/Services.h"

#include <string>

namespace turfswap {

namespace {
std::string Bytes(const std::vector<uint8_t>& message) {
    std::string text;
    for (size_t i = 0; i < message.size(); ++i) text += (i ? "," : "") + std::to_string(message[i]);
    return text;
}

std::string Cells(const Move& move) {
    return std::to_string(move[0]) + "," + std::to_string(move[1]) + " to " + std::to_string(move[2]) + "," +
           std::to_string(move[3]);
}
}  // namespace

std::string MoveManager::PlayerName(int32_t player) const {
    return player == 1 ? s_.room.MasterName() : s_.room.SlaveName();
}

void MoveManager::BeginOnlineTurn(int32_t turn, bool atStart) {
    const int32_t mover = turn % 2 + 1;
    if (gameStarted && !gameOver) {
        if (IsMaster()) {
            // The turn completes as soon as its mover sends the move.
            s_.room.MarkFinished(OtherPlayer(mover));
        } else if (!atStart && turn > 0 && !moveGot) {
            // The last turn ran out without a move: the mover is the turn manager's again.
            s_.board.turn = mover;
            VisualTurnChanged();
        }
    }
    moveGot = false;
    turnStartStamp = s_.room.ServerTimestamp();
}

void MoveManager::OnTurnBegins(int32_t turn) {
    s_.log.Log("OnTurnBegins() turn: " + std::to_string(turn));
    BeginOnlineTurn(turn, false);
}

void MoveManager::OnTurnCompleted(int32_t turn) {
    s_.log.Log("OnTurnCompleted: " + std::to_string(turn));
    if (gameStarted && !gameOver && IsMaster()) s_.room.BeginTurn();
}

void MoveManager::OnPlayerMove(int32_t player, int32_t turn, const std::vector<uint8_t>& message) {
    s_.log.Log("Sync move: " + std::to_string(player) + " turn: " + std::to_string(turn) +
               " action: " + Bytes(message));
    if (message.size() != MoveMessage::kEmoteLength || message[0] != MoveMessage::kEmoteType) return;
    if (message[1] == OwnPlayerType()) return;  // our own emote, shown when it was sent
    s_.screen.ShowEmote(message[2], OwnPlayerType() == 1 ? 1 : 0);
}

void MoveManager::OnPlayerFinished(int32_t player, int32_t turn, const std::vector<uint8_t>& message) {
    s_.log.Log("OnTurnFinished: " + std::to_string(player) + " turn: " + std::to_string(turn) +
               " name: " + PlayerName(player));
    moveGot = true;
    if (player == OwnPlayerType()) return;
    if (!MoveMessage::IsMove(message)) return;
    const auto cells = MoveMessage::ReadMove(message);
    if (!cells) {
        s_.log.LogError("A move message of " + std::to_string(message.size()) +
                        " bytes is dropped: " + Bytes(message));
        return;
    }
    if (!gameStarted || gameOver) return;
    const Move move{(*cells)[0], (*cells)[1], (*cells)[2], (*cells)[3]};
    // The win target shrinks and the specials are rigged at the visible turn change, as
    // on the room's board after every move: a move made before it would be judged by an
    // older target and meet other specials.
    if (s_.view.QueueExists() || turnChangePending) {
        queuedMove = move;
        return;
    }
    PlayReceivedMove(move, player);
}

void MoveManager::PlayQueuedMove() {
    if (!queuedMove) return;
    const Move move = *queuedMove;
    queuedMove.reset();
    if (!gameStarted || gameOver) return;
    PlayReceivedMove(move, OtherPlayerType());
}

void MoveManager::PlayReceivedMove(const Move& move, int32_t player) {
    queuedMove.reset();
    // A move made for the wrong player would colour tiles for the wrong side from then on.
    if (s_.board.turn != player || !s_.board.MakeMove(move[0], move[1], move[2], move[3]))
        Desync(move, player);
}

void MoveManager::Desync(const Move& move, int32_t player) {
    s_.log.LogError("Desync: the move " + Cells(move) + " of player " + std::to_string(player) +
                    " is refused here (board turn " + std::to_string(s_.board.turn) + ", room turn " +
                    std::to_string(s_.room.TurnNumber()) + "); the server decides the match");
    if (s_.events) s_.events->Desync(player, move);
    desynced = true;
    gameOver = true;
    winner = 0;
    s_.room.ReportDesync(move);
}

void MoveManager::OnServerResult(int32_t decided) {
    if (!desynced || winner != 0) return;
    s_.log.Log("The server decided the match: winner " + std::to_string(decided));
    winner = decided;
    const bool won = decided == OwnPlayerType();
    s_.view.SetDidWonnered(won);
    if (s_.events) s_.events->Result(winner, s_.board.GetRealTileCount());
    s_.screen.LaunchWinCanvas(won);
}

}  // namespace turfswap
