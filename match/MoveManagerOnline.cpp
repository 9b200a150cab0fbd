// The match controller's side of the room's turn manager: turns beginning and
// completing, the opponent's moves and emotes, a move held during playback,
// boards that went out of step, the room's past made again on coming back to
// the room, and a move of ours that the room refused.
#include "match/MatchEvents.h"
#include "match/MatchRoom.h"
#include "match/MatchRules.h"
#include "match/MatchScreen.h"
#include "match/MatchView.h"
#include "match/MoveManager.h"
#include "opponent/BotPlayer.h"
#include "protocol/MoveMessage.h"
#include "rules/Grid.h"
#include "rules/Services.h"

#include <algorithm>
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
        // The turn completes as soon as its mover sends the move.
        if (IsMaster()) s_.room.MarkFinished(OtherPlayer(mover));
        // The last turn ran out without a move: the turn passes on the board, as on the room's
        // board (the master's own clock may have passed it already).
        if (!atStart && turn > boardTurn_ && !moveGot && !queuedMove && !moveWaits_ &&
            s_.board.turn != mover) {
            s_.board.turn = mover;
            VisualTurnChanged();
        }
    }
    if (!atStart) boardTurn_ = std::max(boardTurn_, turn);
    moveGot = false;
    turnStartStamp = s_.room.ServerTimestamp();
    if (moveWaits_ && mover == OwnPlayerType() && gameStarted && !gameOver && sentMove_) {
        moveWaits_ = false;
        s_.log.Log("Our turn began: the move that waited goes to the room");
        s_.room.SendMove(*sentMove_, true);
    }
}

void MoveManager::OnTurnBegins(int32_t turn) {
    s_.log.Log("OnTurnBegins() turn: " + std::to_string(turn));
    FinishCatchUp();
    BeginOnlineTurn(turn, false);
}

void MoveManager::OnTurnCompleted(int32_t turn) {
    s_.log.Log("OnTurnCompleted: " + std::to_string(turn));
    FinishCatchUp();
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
    FinishCatchUp();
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

void MoveManager::CatchUpTo(int32_t turn) {
    for (int32_t t = boardTurn_ + 1; t <= turn && !gameOver; ++t)
        if (s_.board.turn != t % 2 + 1) MatchRules::PassTurn(s_.board, winIntCond);
    boardTurn_ = std::max(boardTurn_, turn);
}

void MoveManager::OnCachedMove(int32_t player, int32_t turn, const std::vector<uint8_t>& message) {
    if (!MoveMessage::IsMove(message)) return;  // the emotes of the past are not shown again
    const auto cells = MoveMessage::ReadMove(message);
    if (!cells) {
        s_.log.LogError("A move message of the room's past of " + std::to_string(message.size()) +
                        " bytes is dropped: " + Bytes(message));
        return;
    }
    if (!gameStarted || gameOver || !isOnline || !s_.room.InRoom()) return;
    const Move move{(*cells)[0], (*cells)[1], (*cells)[2], (*cells)[3]};
    catchUpPending_ = true;
    CatchUpTo(turn);
    if (gameOver) return;
    // Made at once: the board records no playback to wait for, and the move is not sent again.
    s_.view.ClearQueue();
    replaying_ = true;
    const bool made = s_.board.turn == player && s_.board.MakeMove(move[0], move[1], move[2], move[3]);
    replaying_ = false;
    s_.view.ClearQueue();
    if (!made) return Desync(move, player);
    ++replayedMoves_;
    movedTurn_ = turn;
    boardTurn_ = std::max(boardTurn_, turn);
    // The move's turn change, as the visible one after a playback.
    MatchRules::TurnChanged(s_.board, winIntCond);
    if (!gameOver && MatchRules::NoAcceptedSwap(s_.board) && !MatchRules::OtherCanMove(s_.board)) {
        // Neither player has a swap left: the tiles decided (shown once the past has all come).
        const TileCount counts = s_.board.GetRealTileCount();
        DeclareWinner(MatchRules::StalemateWinner(counts));
        if (s_.events) s_.events->Result(winner, counts);
    }
}

void MoveManager::OnCacheDelivered() {
    FinishCatchUp();
}

void MoveManager::FinishCatchUp() {
    if (!catchUpPending_) return;
    catchUpPending_ = false;
    if (!gameStarted || !isOnline || !s_.room.InRoom()) return;
    const int32_t joined = s_.room.JoinedTurn();
    if (!gameOver) CatchUpTo(joined);
    // The move of the room's turn came already: the next turn begins without a pass.
    if (movedTurn_ >= 0 && movedTurn_ == boardTurn_) moveGot = true;
    if (replayedMoves_ == 0 && joined == 0) return;  // a new match: nothing to catch up with
    s_.log.Log("Back in the room at turn " + std::to_string(boardTurn_) + ": " +
               std::to_string(replayedMoves_) + " moves of its past made, player " +
               std::to_string(s_.board.turn) + " on turn");
    s_.view.ClearQueue();
    s_.view.LinkVisualsToCurrentState(false);
    s_.view.SetVisualTurn(s_.board.turn);
    s_.view.UpdateTileVisuals(false);
    s_.view.LockControls(false);
    s_.screen.TurnChangeCompleted();
    if (s_.bot) s_.bot->Reset();
    if (gameOver) {
        // Decided while we were away: the result as the moves decided it.
        if (winner != 0) s_.screen.LaunchWinCanvas(winner == OwnPlayerType());
        return;
    }
    // A master that was away when the room's turn got its move missed the turn completing: it
    // begins the next one now (the room's own clock would only after the whole turn).
    if (moveGot && IsMaster()) s_.room.BeginTurn();
    if (autoplay && s_.board.turn == OwnPlayerType() && s_.bot) s_.bot->StartGettingAsyncMoves(true);
}

void MoveManager::OnMoveRefused(const std::string& code) {
    s_.log.LogError("The room refused our move (" + code + "): it does not count");
    if (!gameStarted || gameOver || !isOnline || !s_.room.InRoom()) return;
    s_.screen.ShowNotice("notice.moveRefused");
    if (++refusedMoves_ > kMostRefusedMoves) {
        // The boards keep disagreeing: the server's board decides, as for a desync.
        Desync(sentMove_.value_or(Move{0, 0, 0, 0}), OwnPlayerType());
        return;
    }
    s_.log.Log("The board is made again from the room's moves");
    AwaitRejoin();
    s_.room.Rejoin();
}

void MoveManager::AwaitRejoin() {
    ++setUps_;
    moveWaits_ = false;
    awaitingRejoin_ = true;
    gameStarted = false;
    queuedMove.reset();
    turnChangePending = false;
    catchUpPending_ = false;
    s_.view.ClearQueue();
    s_.view.LockControls(true);
    if (s_.bot) s_.bot->Reset();
}

}  // namespace turfswap
