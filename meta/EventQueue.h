// The analytics events not yet taken by the backend, kept in a file of the
// player's data folder so that none is lost to a closed game, a server that
// does not answer or a player not signed in. The file is one JSON object per
// line: first the install's id and the next number to give, then the
// waiting events in the order they happened. A new event is appended and
// flushed at once (cheap, and a crash can tear at most that last line);
// taking events off the front writes the rest to a new file that then
// replaces the old one, so a crash leaves either file whole. A torn line is
// dropped when the file is read back, and the file written anew.
#pragma once

#include "platform/net/BackendClient.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace turfswap {

class DebugLog;

class EventQueue {
public:
    // Reads what the file holds; a missing or unreadable file starts a new install (an
    // unreadable one is kept beside it with ".damaged" added and logged).
    EventQueue(std::filesystem::path file, DebugLog& log);

    // The install's id: random hex made once, never the device's sign-in id.
    const std::string& Install() const { return install_; }
    // The waiting events, oldest first.
    const std::vector<ProgressEvent>& Pending() const { return pending_; }
    // The number the next event gets.
    std::int64_t NextSequence() const { return next_; }

    // Numbers the event and appends it to the file.
    void Add(std::string_view name, std::int32_t value, std::string_view status);
    // Takes the oldest `count` events off (the backend has them).
    void Drop(std::size_t count);

private:
    void Read();
    // Writes the whole file anew: the header and every waiting event.
    void Rewrite();
    static std::string NewInstall();

    std::filesystem::path file_;
    DebugLog& log_;
    std::string install_;
    std::int64_t next_ = 0;
    std::vector<ProgressEvent> pending_;
};

}  // namespace turfswap
