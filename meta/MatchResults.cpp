/*
 * Sends match results and rule checks to the backend's cloud functions and handles the answers. A
 * result travels as one Declaration: Declare sends it, an answer of "not decided" parks it in
 * redeclare_, and Update sends it again once its time has come. pending_ rises before a
 * declaration or rule check goes out and falls in whichever callback answers. The callbacks hold a
 * plain this, so the object must still exist when an answer arrives.
 */
#include "meta/MatchResults.h"

#include "meta/CloudCalls.h"
#include "protocol/BackendWire.h"
#include "rules/Services.h"

#include <charconv>

namespace turfswap {

namespace {
using Key = BackendWire::Key;
using Function = BackendWire::Function;

// A reply without the key, or with a value that is not text, gives an empty string, which
// CheckedWinner then reads as no winner.
std::string Message(const CloudResult& result) {
    const auto it = result.result.find(Key::kMessageValue);
    return it != result.result.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

MatchResults::MatchResults(BackendClient& backend, CloudCalls& cloud, DebugLog& log)
    : backend_(backend), cloud_(cloud), log_(log) {}

// The record is kept as a pointer and not owned, so it must outlive its use here or be replaced;
// with null, declarations carry no filler moves.
void MatchResults::SetFiller(const FillerRecord* record, std::function<bool()> inFiller) {
    filler_ = record;
    inFiller_ = std::move(inFiller);
}

int32_t MatchResults::CheckedWinner(const std::string& message) {
    const std::string word = "winner ";
    const size_t at = message.rfind(word);
    if (at == std::string::npos) return 0;
    int32_t winner = 0;
    const char* begin = message.data() + at + word.size();
    // With no digits after the word, from_chars leaves winner at 0. "moves 12;bad 0;winner 2"
    // gives 2, while "winner 3" is turned into 0 below.
    std::from_chars(begin, message.data() + message.size(), winner);
    return winner == 1 || winner == 2 ? winner : 0;
}

void MatchResults::Records(const std::string& message) {
    if (OwnRecords::Read(message)) cloud_.UpdateStatText(message);
}

void MatchResults::DeclareResult(const std::string& game, int32_t winner, const std::string& opponentId) {
    std::optional<FillerMatch> filler;
    // The filler data goes into the declaration once, here, so a later retry sends the same match
    // without asking filler_ again.
    if (filler_ && inFiller_ && inFiller_()) {
        const FillerMoves& kept = filler_->Match();
        filler = FillerMatch{kept.seed, kept.gridSize, kept.swapped, kept.moves};
    }
    Declare({game, winner, opponentId, std::move(filler), 0, {}});
}

void MatchResults::Declare(Declaration d) {
    ++pending_;
    // Counted before the callbacks capture d, so their copy knows which try it was. The tenth
    // failure no longer passes the check below, which makes ten sends at most.
    ++d.tries;
    backend_.ExecuteCloudFunction(
        Function::kDeclareResult, BackendClient::DeclareArguments(d.game, d.winner, d.opponentId, d.filler),
        false,
        [this](const CloudResult& result) {
            --pending_;
            log_.Log("declareResult: " + Message(result));
            Records(Message(result));
        },
        [this, d](const BackendError& e) {
            --pending_;
            if (e.error == BackendWire::kResultNotDecided.error && d.tries < kDeclareTries) {
                log_.Log("declareResult: the room's board has not decided yet; declaring again");
                Declaration again = d;
                again.at = std::chrono::steady_clock::now() + kDeclareRetry;
                redeclare_ = again;
                ++pending_;  // the declaration still waits for its answer
                return;
            }
            log_.LogError("declareResult failed: " + e.Report());
        });
}

void MatchResults::Update() {
    if (!redeclare_ || std::chrono::steady_clock::now() < redeclare_->at) return;
    Declaration again = *redeclare_;
    // Emptied before Declare runs: a failure answered inside that call may park a new declaration,
    // which a later reset would wipe.
    redeclare_.reset();
    // Gives back the count held during the wait, since Declare adds its own.
    --pending_;
    Declare(again);
}

void MatchResults::GetOwnRecords() {
    if (!backend_.IsLoggedIn()) return;
    backend_.ExecuteCloudFunction(
        Function::kGetOwnRecords, nlohmann::json::object(), false,
        [this](const CloudResult& result) {
            log_.Log("getOwnRecords: " + Message(result));
            Records(Message(result));
        },
        [this](const BackendError& e) { log_.LogError("getOwnRecords failed: " + e.Report()); });
}

void MatchResults::RequestRuleCheck(const std::string& game, std::function<void(int32_t winner)> decided) {
    ++pending_;
    backend_.ExecuteCloudFunction(
        Function::kRequestRuleCheck, {{Key::kIdGame, game}}, false,
        [this, decided](const CloudResult& result) {
            --pending_;
            log_.Log("requestRuleCheck: " + Message(result));
            decided(CheckedWinner(Message(result)));
        },
        [this, decided](const BackendError& e) {
            --pending_;
            log_.LogError("requestRuleCheck failed: " + e.Report());
            // A failed call still reports, with the same 0 as a reply that names no winner, so the
            // caller is not left waiting.
            decided(0);
        });
}

}  // namespace turfswap
