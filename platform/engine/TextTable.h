// The game's texts by key, read from the JSON files in assets/texts/. Screens
// refer to texts by key so that wording lives in one place.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace turfswap {

class TextTable {
public:
    // Adds every text of a file ({"key": "text", ...}); throws DataError on a bad
    // entry or a key that another file already defined.
    void LoadFile(const std::filesystem::path& file);
    // Adds every *.json file of a folder, in name order.
    void LoadFolder(const std::filesystem::path& folder);
    bool Has(const std::string& key) const { return texts_.count(key) > 0; }
    // The text of a key; the key itself in brackets when it is missing.
    std::string Get(const std::string& key) const;
    size_t Size() const { return texts_.size(); }

private:
    std::map<std::string, std::string> texts_;
    std::map<std::string, std::string> origin_;
};

}  // namespace turfswap
