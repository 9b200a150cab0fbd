// The analytics events not yet taken by the backend, and the match's
// analytics that makes them: every event goes to the debug log as
// "analytics <name> <value>" and is numbered and kept here, whichever scene
// is up and whether or not an online side exists; the online side's sender
// takes them off the front once the backend has them. One queue stands for
// the player's data folder, made where the folder is chosen and handed by
// reference to the match and to the sender, so that a file has one writer.
//
// On disk the queue is the data folder's file, so that no event is lost to a
// closed game, a server that does not answer or a player not signed in. The
// file is one JSON object per line: first the install's id and the next
// number to give, then the waiting events in the order they happened. A new
// event is appended and flushed at once (cheap, and a crash can tear at most
// that last line); taking events off the front writes the rest to a new
// file that then replaces the old one, so a crash leaves either file whole.
// A torn line is dropped when the file is read back, and the file written
// anew. Without a data folder (a replay, a headless run that keeps the
// player's data alone) the events are kept in memory for the run only.
#pragma once

#include "match/Analytics.h"
#include "match/AnalyticsLog.h"
#include "platform/net/BackendClient.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace turfswap {

class DebugLog;

class EventQueue final : public Analytics {
public:
    // The waiting events' file in the player's data folder.
    static constexpr const char* kFile = "analytics-events";
    // The choice of a run with no data folder: the events wait in memory and end with the run.
    struct InMemory {};

    // Reads what the file holds; a missing or unreadable file starts a new install (an
    // unreadable one is kept beside it with ".damaged" added and logged).
    EventQueue(std::filesystem::path file, DebugLog& log);
    // A new install whose events are never written anywhere.
    EventQueue(InMemory, DebugLog& log);
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // The debug log line, then the event kept with its status ("start", "fail", "complete").
    void Event(std::string_view name, int32_t value) override;
    // The debug log line, then a "DefaultProgressionPipe" event, complete.
    void Progression(int32_t step) override;

    // The install's id: random hex made once, never the device's sign-in id.
    const std::string& Install() const { return install_; }
    // The waiting events, oldest first.
    const std::vector<ProgressEvent>& Pending() const { return pending_; }
    // The number the next event gets.
    std::int64_t NextSequence() const { return next_; }
    // False for a queue kept in memory.
    bool OnDisk() const { return !file_.empty(); }

    // Numbers the event and appends it to the file, with no debug log line.
    void Add(std::string_view name, std::int32_t value, std::string_view status);
    // Takes the oldest `count` events off (the backend has them).
    void Drop(std::size_t count);

private:
    void Read();
    // Writes the whole file anew: the header and every waiting event.
    void Rewrite();
    static std::string NewInstall();

    std::filesystem::path file_;  // empty: kept in memory
    DebugLog& log_;
    AnalyticsLog lines_;
    std::string install_;
    std::int64_t next_ = 0;
    std::vector<ProgressEvent> pending_;
};

}  // namespace turfswap
