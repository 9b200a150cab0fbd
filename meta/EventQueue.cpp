/*
 * Keeps progress events in order until they are dropped from the front, and mirrors them in a file
 * so they outlast a restart. The file holds a header line (install id and next sequence number)
 * and then one JSON line per event. Add appends a single line, while Drop and any repair write the
 * whole file anew. Read must run before the first Add, since it restores the install id and the
 * numbering; the constructor that takes a path sees to that.
 */
#include "meta/EventQueue.h"

#include "protocol/BackendWire.h"
#include "rules/Services.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

namespace turfswap {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {
using Key = BackendWire::Key;
constexpr const char* kNext = "next";

Json EventLine(const ProgressEvent& e) {
    return {{Key::kSequence, e.seq}, {Key::kName, e.name}, {Key::kValue, e.value}, {Key::kStatus, e.status}};
}

// An event line as written; false when it is not one (a torn or damaged line).
bool ReadEvent(const Json& line, ProgressEvent& out) {
    if (!line.is_object()) return false;
    auto seq = line.find(Key::kSequence), name = line.find(Key::kName), value = line.find(Key::kValue),
         status = line.find(Key::kStatus);
    if (seq == line.end() || name == line.end() || value == line.end() || status == line.end()) return false;
    if (!seq->is_number_integer() || !name->is_string() || !value->is_number_integer() ||
        !status->is_string())
        return false;
    out.seq = seq->get<std::int64_t>();
    // Read as 64 bits first, so that a number outside the 32-bit range is refused and not cut down
    // to a wrong value.
    const auto v = value->get<std::int64_t>();
    if (out.seq < 0 || v < INT32_MIN || v > INT32_MAX) return false;
    out.value = static_cast<std::int32_t>(v);
    out.name = name->get<std::string>();
    out.status = status->get<std::string>();
    return !out.name.empty() && BackendWire::EventStatus::Known(out.status);
}
}  // namespace

EventQueue::EventQueue(fs::path file, DebugLog& log) : file_(std::move(file)), log_(log), lines_(log) {
    Read();
}

// Reads nothing, so it starts with no events and a fresh install id.
EventQueue::EventQueue(InMemory, DebugLog& log) : log_(log), lines_(log), install_(NewInstall()) {}

void EventQueue::Event(std::string_view name, int32_t value) {
    lines_.Event(name, value);
    Add(name, value, BackendWire::EventStatus::Of(name));
}

void EventQueue::Progression(int32_t step) {
    lines_.Progression(step);
    Add(BackendWire::kProgressionEvent, step, BackendWire::EventStatus::kComplete);
}

std::string EventQueue::NewInstall() {
    std::random_device device;
    // Four 32-bit numbers of 8 hex digits each make 32 characters, plus the terminating zero.
    char made[33];
    std::snprintf(made, sizeof made, "%08x%08x%08x%08x", device(), device(), device(), device());
    return made;
}

void EventQueue::Read() {
    std::ifstream in(file_, std::ios::binary);
    std::string header;
    // A missing or empty file is a first start: a new id, and a file with just the header.
    if (!in || !std::getline(in, header)) {
        install_ = NewInstall();
        return Rewrite();
    }
    // With exceptions off, bad JSON yields a discarded value, which fails `is_object` below. Each
    // `contains` must precede its `[]`, as a const lookup of an absent key is undefined.
    const Json head = Json::parse(header, nullptr, false);
    const bool good = head.is_object() && head.contains(Key::kInstall) && head[Key::kInstall].is_string() &&
                      BackendWire::IsInstallId(head[Key::kInstall].get<std::string>()) &&
                      head.contains(kNext) && head[kNext].is_number_integer() &&
                      head[kNext].get<std::int64_t>() >= 0;
    if (!good) {
        // Closed before the rename, because Windows refuses to rename a file that is open this
        // way.
        in.close();
        std::error_code ec;
        fs::path aside = file_;
        aside += ".damaged";
        fs::rename(file_, aside, ec);
        log_.LogError("analytics: the waiting events' file is damaged; kept as " + aside.filename().string() +
                      ", a new one started");
        install_ = NewInstall();
        return Rewrite();
    }
    install_ = head[Key::kInstall].get<std::string>();
    next_ = head[kNext].get<std::int64_t>();
    bool torn = false;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        ProgressEvent e;
        if (!ReadEvent(Json::parse(line, nullptr, false), e)) {
            torn = true;
            continue;
        }
        // Numbers only grow: a line out of order is one written twice.
        if (!pending_.empty() && e.seq <= pending_.back().seq) {
            torn = true;
            continue;
        }
        pending_.push_back(std::move(e));
        // The header's number dates from the last full rewrite and appended events do not update
        // it. A header saying 7 followed by events 7, 8 and 9 must give 10.
        next_ = std::max(next_, pending_.back().seq + 1);
    }
    // A line cut short by a crash would swallow the next one appended after it.
    in.clear();
    in.seekg(-1, std::ios::end);
    const bool endsLine = in && in.get() == '\n';
    if (torn) log_.LogError("analytics: dropped a damaged line of the waiting events");
    // The rewrite also mends a last line that is whole but lacks its newline: its event was kept,
    // and it is written out properly here.
    if (torn || !endsLine) Rewrite();
}

void EventQueue::Rewrite() {
    if (!OnDisk()) return;
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    // Written beside the real file and then renamed over it, so a failure halfway leaves the old
    // file as it was.
    fs::path fresh = file_;
    fresh += ".new";
    {
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        out << Json{{Key::kInstall, install_}, {kNext, next_}}.dump() << '\n';
        for (const auto& e : pending_) out << EventLine(e).dump() << '\n';
        out.flush();
        // Stream errors stick, so this one check after the flush covers all the writes above. The
        // inner scope closes the file before the rename.
        if (!out) {
            log_.LogError("analytics: cannot write " + fresh.string());
            return;
        }
    }
    fs::rename(fresh, file_, ec);
    if (ec) log_.LogError("analytics: cannot replace " + file_.string() + ": " + ec.message());
}

void EventQueue::Add(std::string_view name, std::int32_t value, std::string_view status) {
    pending_.push_back({next_++, std::string(name), value, std::string(status)});
    if (!OnDisk()) return;
    std::error_code ec;
    // The rewrite already includes the event just added, hence no append after it.
    if (!fs::exists(file_, ec)) return Rewrite();  // gone meanwhile: the header comes first again
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    out << EventLine(pending_.back()).dump() << '\n';
    out.flush();
    // The event stays in memory, and the next successful rewrite puts it in the file.
    if (!out) log_.LogError("analytics: cannot keep an event in " + file_.string());
}

void EventQueue::Drop(std::size_t count) {
    // A count beyond the queue empties it. The rewritten header still carries `next_`, so numbers
    // are not used again even when no events are left.
    count = std::min(count, pending_.size());
    if (count == 0) return;
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
    Rewrite();
}

}  // namespace turfswap
