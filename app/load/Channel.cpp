/*
 * Exchanges text lines over two stdio streams: every message leaves through Say and arrives
 * through Hear, and the count and sample answers are built on those two. An answer does not name
 * its step, so both ends must keep to the same order.
 */
#include "app/load/Channel.h"

#include <sstream>

namespace turfswap::load {
namespace {

// The word before a count.
constexpr const char* kOk = "ok ";

}  // namespace

void Channel::Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), out);
    // Without the flush the line could stay in the buffer while both ends wait for each other.
    std::fflush(out);
}

std::string Channel::Hear() {
    std::string line;
    for (int c; (c = std::fgetc(in)) != EOF && c != '\n';) line += static_cast<char>(c);
    return line;
}

void Channel::SayCount(long count) {
    Say(kOk + std::to_string(count));
}

std::optional<long> Channel::HearCount() {
    const std::string line = Hear();
    const std::string ok = kOk;
    if (line.rfind(ok, 0) != 0) return std::nullopt;
    return std::stol(line.substr(ok.size()));
}

void Channel::SaySamples(const std::vector<std::int64_t>& samples) {
    std::string line = kSamples;
    for (auto v : samples) line += " " + std::to_string(v);
    Say(line);
}

std::vector<std::int64_t> Channel::HearSamples() {
    std::vector<std::int64_t> samples;
    std::istringstream in(Hear());
    std::string word;
    in >> word;
    // The leading word is already taken off, so only numbers are left.
    for (std::int64_t v; in >> v;) samples.push_back(v);
    return samples;
}

}  // namespace turfswap::load
