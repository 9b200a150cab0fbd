/*
 * Merges JSON files of keyed texts into one table. LoadFile fills texts_ and origin_ together, the
 * second holding the file of each key so that a duplicate can name where it was first defined.
 */
#include "platform/engine/TextTable.h"

#include "platform/engine/JsonReader.h"

#include <algorithm>
#include <vector>

namespace turfswap {

void TextTable::LoadFile(const std::filesystem::path& file) {
    nlohmann::json doc = JsonReader::ParseFile(file);
    JsonReader r(file.string(), "texts", doc);
    if (!doc.is_object()) r.Fail("must be an object of \"key\": \"text\" entries");
    // An entry that fails stops the load, but the entries before it stay in the table.
    for (auto& [key, value] : doc.items()) {
        JsonReader entry(file.string(), "texts." + key, value);
        if (!value.is_string()) entry.Fail("must be a text");
        if (auto it = origin_.find(key); it != origin_.end())
            entry.Fail("is already defined in " + it->second);
        texts_[key] = value.get<std::string>();
        origin_[key] = file.string();
    }
}

void TextTable::LoadFolder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    // A missing folder adds nothing and is no error.
    if (!std::filesystem::is_directory(folder)) return;
    for (auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified; sorting makes a duplicate report the same file everywhere.
    std::sort(files.begin(), files.end());
    for (auto& f : files) LoadFile(f);
}

std::string TextTable::Get(const std::string& key) const {
    auto it = texts_.find(key);
    return it == texts_.end() ? "[" + key + "]" : it->second;
}

}  // namespace turfswap
