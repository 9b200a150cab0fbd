/*
 * Turns core list text into sorted vectors without duplicates and derives further lists from them.
 * Parse checks each item before adding its cores and gives up at the first bad one. The
 * constructor does the sorting and removes repeats, so Parse may add cores in any order, while
 * Text, Split and Others rely on the result. PinThisProcess hands the list to the Linux scheduler.
 */
#include "app/load/CoreList.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <thread>

namespace turfswap::load {
namespace {

// Reads a whole decimal core number; false for anything else ("", "-1", "2x").
bool ReadCore(const std::string& text, int& core) {
    // Digits are checked first because from_chars would accept a minus sign and stop at trailing
    // letters without an error. A number too large for int passes this test and is caught by ec.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), core);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string Machine(int machineCores) {
    return machineCores == 1 ? "core 0" : "cores 0-" + std::to_string(machineCores - 1);
}

}  // namespace

std::optional<CoreList> CoreList::Parse(const std::string& text, int machineCores, std::string& error) {
    const std::string quoted = "core list \"" + text + "\": ";
    if (text.empty()) {
        error = quoted + "no cores; give cores like 0, 0-3 or 2,5";
        return std::nullopt;
    }
    std::vector<int> cores;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? comma : comma - start);
        const std::size_t dash = item.find('-');
        int first = 0, last = 0;
        // A single core is read into both ends, so "5" is the range 5 to 5. An empty side fails in
        // ReadCore, which rejects "2-", "-3" and the empty item after a trailing comma.
        const bool ok = dash == std::string::npos
                            ? ReadCore(item, first) && ReadCore(item, last)
                            : ReadCore(item.substr(0, dash), first) && ReadCore(item.substr(dash + 1), last);
        if (!ok) {
            error = quoted + "\"" + item + "\" is neither a core number nor a range like 0-3";
            return std::nullopt;
        }
        if (first > last) {
            error = quoted + "the range " + item + " runs backwards";
            return std::nullopt;
        }
        // Must come before the loop below, which would otherwise fill the vector with whatever
        // huge range was typed.
        if (last >= machineCores) {
            error = quoted + "core " + std::to_string(last) + " is not on this machine (it has " +
                    Machine(machineCores) + ")";
            return std::nullopt;
        }
        for (int c = first; c <= last; ++c) cores.push_back(c);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return CoreList(std::move(cores));
}

int CoreList::MachineCores() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

CoreList::CoreList(std::vector<int> cores) : cores_(std::move(cores)) {
    std::sort(cores_.begin(), cores_.end());
    cores_.erase(std::unique(cores_.begin(), cores_.end()), cores_.end());
}

std::string CoreList::Text() const {
    std::string text;
    for (std::size_t i = 0; i < cores_.size();) {
        std::size_t j = i;
        while (j + 1 < cores_.size() && cores_[j + 1] == cores_[j] + 1) ++j;
        if (!text.empty()) text += ",";
        text += std::to_string(cores_[i]);
        if (j > i) text += "-" + std::to_string(cores_[j]);
        i = j + 1;
    }
    return text;
}

std::vector<CoreList> CoreList::Split(int parts) const {
    std::vector<CoreList> lists;
    const int n = static_cast<int>(cores_.size());
    for (int part = 0; part < parts; ++part) {
        // Cores 4,5 in three parts give 4, 5 and 4. The test for n == 0 avoids a remainder by zero
        // and yields empty lists.
        if (n < parts) {
            lists.push_back(CoreList(n == 0 ? std::vector<int>{} : std::vector<int>{cores_[part % n]}));
            continue;
        }
        // Each part ends where the next begins, so no core is lost or repeated: 5 cores in 2 parts
        // take indexes 0-1 and 2-4.
        const int first = n * part / parts, last = n * (part + 1) / parts;
        lists.push_back(CoreList(std::vector<int>(cores_.begin() + first, cores_.begin() + last)));
    }
    return lists;
}

CoreList CoreList::Others(int machineCores) const {
    std::vector<int> others;
    for (int c = 0; c < machineCores; ++c)
        if (!std::binary_search(cores_.begin(), cores_.end(), c)) others.push_back(c);
    return CoreList(std::move(others));
}

bool CoreList::PinThisProcess() const {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cores_)
        if (c < CPU_SETSIZE) CPU_SET(c, &set);
    // Pid 0 means the calling thread; threads and processes it creates later inherit the mask, so
    // pin before starting them.
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

}  // namespace turfswap::load
