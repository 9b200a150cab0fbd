// Test helpers shared by the store and profile tests: a log that records what
// it was told, and a temporary folder removed at the end of the test.
#pragma once

#include "rules/Services.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace turfswap::testing {

// Keeps every message so a test can look for the one it expects.
class RecordingLog : public DebugLog {
public:
    void Log(std::string_view text) override { messages.emplace_back(text); }
    void LogError(std::string_view text) override {
        messages.emplace_back(text);
        errors.emplace_back(text);
    }
    // True when some error message contains the fragment.
    bool HasError(std::string_view fragment) const {
        for (const auto& e : errors) {
            if (e.find(fragment) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> messages;
    std::vector<std::string> errors;
};

// A fresh folder under the system temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "turfswap-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder: " + pattern);
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace turfswap::testing
