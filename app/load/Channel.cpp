#include "app/load/Channel.h"

namespace turfswap::load {

void Channel::Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), out);
    std::fflush(out);
}

std::string Channel::Hear() {
    std::string line;
    for (int c; (c = std::fgetc(in)) != EOF && c != '\n';) line += static_cast<char>(c);
    return line;
}

}  // namespace turfswap::load
