// The debug log of the tests: it keeps every line it is told, so a test can
// look for the line the game must write. Used wherever a test hands the code
// under test a DebugLog.
#pragma once

#include "rules/Services.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace turfswap::test {

class RecordingLog : public DebugLog {
public:
    void Log(std::string_view text) override {
        lines.emplace_back(text);
        messages.emplace_back(text);
    }
    void LogError(std::string_view text) override {
        errors.emplace_back(text);
        messages.emplace_back(text);
    }
    // Some ordinary message is exactly this line.
    bool Has(std::string_view line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Some error message contains the fragment.
    bool HasError(std::string_view fragment) const {
        return std::any_of(errors.begin(), errors.end(),
                           [&](const std::string& e) { return e.find(fragment) != std::string::npos; });
    }

    std::vector<std::string> lines;     // the ordinary messages
    std::vector<std::string> errors;    // the error messages
    std::vector<std::string> messages;  // both, in the order they came
};

}  // namespace turfswap::test
