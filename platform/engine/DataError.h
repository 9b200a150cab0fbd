// The error of a bad data file: which file, which entry (an object path, a
// JSON pointer or "line N") and what is wrong with it.
#pragma once

#include <stdexcept>
#include <string>

namespace turfswap {

class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string entry, std::string message)
        : std::runtime_error(file + ": " + entry + ": " + message),
          file_(std::move(file)),
          entry_(std::move(entry)),
          message_(std::move(message)) {}
    const std::string& File() const { return file_; }
    const std::string& Entry() const { return entry_; }
    const std::string& Message() const { return message_; }

private:
    std::string file_, entry_, message_;
};

}  // namespace turfswap
