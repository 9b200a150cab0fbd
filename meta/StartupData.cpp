/*
 * Reads the start-up JSON into a copy of the defaults. Read reports unknown top-level keys, then
 * gives the root to one function per section, each writing what it accepts into the shared copy.
 * They all report through one Problems object and do not stop each other, so one pass covers the
 * three sections. The copy is returned only while the problem count is 0, which is why a section
 * may store a value it has just reported.
 */
#include "meta/StartupData.h"

#include "meta/NicknameRules.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

namespace turfswap {

namespace {

using nlohmann::json;

// Puts the file name before each message and counts the messages added through this object, so
// entries already in the caller's list do not cause a refusal. The list is held by reference and
// must outlive it.
class Problems {
public:
    Problems(std::string file, std::vector<std::string>& list) : file_(std::move(file)), list_(list) {}
    void Add(const std::string& entry, const std::string& message) {
        list_.push_back(file_ + ": " + entry + ": " + message);
        ++count_;
    }
    int Count() const { return count_; }

private:
    std::string file_;
    std::vector<std::string>& list_;
    int count_ = 0;
};

// An empty text is refused, and ReadCheats relies on that when it looks at a code's first
// character.
bool Digits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void ReadCheats(const json& root, StartupData& out, Problems& problems) {
    if (!root.contains("cheats") || !root["cheats"].is_array() || root["cheats"].size() != 2) {
        problems.Add("cheats", "must list two codes: the coin code and the wipe code");
        return;
    }
    for (size_t i = 0; i < 2; ++i) {
        const json& code = root["cheats"][i];
        const std::string entry = "cheats[" + std::to_string(i) + "]";
        if (!code.is_string() || !Digits(code.get<std::string>())) {
            problems.Add(entry, "must be a text of digits");
            continue;
        }
        // A tap on "1" starts the entry afresh, so a code can only ever match from its leading "1".
        if (code.get<std::string>()[0] != '1') problems.Add(entry, "must start with \"1\"");
        // An entry skipped above keeps its default code, and the comparison below then uses that
        // default.
        out.cheats[i] = code.get<std::string>();
    }
    if (out.cheats[0] == out.cheats[1]) problems.Add("cheats[1]", "is the same as the coin code");
}

void ReadPages(const json& root, StartupData& out, Problems& problems) {
    if (!root.contains("pages") || !root["pages"].is_object()) {
        problems.Add("pages", "must be an object of web addresses");
        return;
    }
    const json& pages = root["pages"];
    // Ties each key to the member it fills. Both loops below use this table, so a new page needs a
    // row here or its key is reported as unknown.
    const std::pair<const char*, std::string*> members[] = {{"privacy", &out.pages.privacy},
                                                            {"terms", &out.pages.terms},
                                                            {"storeAndroid", &out.pages.storeAndroid},
                                                            {"storeIos", &out.pages.storeIos}};
    for (const auto& [key, field] : members) {
        const std::string entry = std::string("pages.") + key;
        if (!pages.contains(key) || !pages[key].is_string()) {
            problems.Add(entry, "missing");
            continue;
        }
        *field = pages[key].get<std::string>();
        if (!StartupData::WebAddress(*field))
            problems.Add(entry, "\"" + *field + "\" is not an http or https address");
    }
    // Catches misspelt keys: "term" in place of "terms" gives two problems, pages.terms as missing
    // and pages.term as unknown.
    for (const auto& [key, value] : pages.items()) {
        const bool known = std::any_of(std::begin(members), std::end(members),
                                       [&](const auto& m) { return key == m.first; });
        if (!known) problems.Add("pages." + key, "is not a page the game opens");
    }
}

// Returns the words that passed. The list can only come back empty together with a reported
// problem, which ReadNicknames needs before it measures lengths.
std::vector<std::string> ReadWords(const json& names, const char* key, Problems& problems) {
    const std::string entry = std::string("nicknames.") + key;
    if (!names.contains(key) || !names[key].is_array() || names[key].empty()) {
        problems.Add(entry, "must be a list of words");
        return {};
    }
    std::vector<std::string> words;
    for (size_t i = 0; i < names[key].size(); ++i) {
        const json& w = names[key][i];
        const std::string at = entry + "[" + std::to_string(i) + "]";
        if (!w.is_string() || w.get<std::string>().empty()) {
            problems.Add(at, "must be a word");
            continue;
        }
        // Only the special-character finding counts for a single word; length is judged in
        // ReadNicknames, on the whole nickname.
        if (NicknameRules::NameProblems(w.get<std::string>()).find(NicknameRules::kSpecial) !=
            std::string::npos)
            problems.Add(at, "\"" + w.get<std::string>() + "\" holds a character a nickname may not");
        words.push_back(w.get<std::string>());
    }
    return words;
}

void ReadNicknames(const json& root, StartupData& out, Problems& problems) {
    if (!root.contains("nicknames") || !root["nicknames"].is_object()) {
        problems.Add("nicknames", "must be an object with the word lists \"first\" and \"second\"");
        return;
    }
    const json& names = root["nicknames"];
    // Separates this section's problems from those the cheats and pages have already added.
    const int before = problems.Count();
    NicknameWords words;
    words.first = ReadWords(names, "first", problems);
    words.second = ReadWords(names, "second", problems);
    // The largest number used is maxNumber - 1, so the lower bound of 2 leaves at least the number
    // 1.
    if (!names.contains("maxNumber") || !names["maxNumber"].is_number_integer() ||
        names["maxNumber"].get<int64_t>() < 2 || names["maxNumber"].get<int64_t>() > 1000000) {
        problems.Add("nicknames.maxNumber", "must be a whole number from 2 to 1000000");
        return;
    }
    words.maxNumber = names["maxNumber"].get<int32_t>();
    // The lengths below make sense only for complete lists, so any problem in this section ends
    // the work here.
    if (problems.Count() != before) return;
    // Every nickname the lists can make must pass the name rules: the longest and the shortest.
    auto longest = [](const std::vector<std::string>& list) {
        int n = 0;
        for (const std::string& w : list) n = std::max(n, NicknameRules::Length(w));
        return n;
    };
    auto shortest = [](const std::vector<std::string>& list) {
        // Starts high so that a shorter word replaces it; an empty list would return this number
        // itself, which the check above rules out.
        int n = 1 << 20;
        for (const std::string& w : list) n = std::min(n, NicknameRules::Length(w));
        return n;
    };
    // Words of at most 7 and 5 characters with maxNumber 1000 give 7 + 5 + 3 = 15, since the
    // largest number is 999.
    const int most = longest(words.first) + longest(words.second) +
                     static_cast<int>(std::to_string(words.maxNumber - 1).size());
    // The 1 added is the single digit of the smallest number.
    const int least = shortest(words.first) + shortest(words.second) + 1;
    if (most > NicknameRules::kMaxLength)
        problems.Add("nicknames", "the longest words with the largest number make " + std::to_string(most) +
                                      " characters, more than " + std::to_string(NicknameRules::kMaxLength));
    if (least < NicknameRules::kMinLength)
        problems.Add("nicknames", "the shortest words with the number 1 make " + std::to_string(least) +
                                      " characters, fewer than " + std::to_string(NicknameRules::kMinLength));
    out.nicknames = std::move(words);
}

}  // namespace

bool StartupData::WebAddress(const std::string& address) {
    const bool web = address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
    // The bytes are taken as unsigned, so those of UTF-8 characters above 0x7F do not turn
    // negative and pass for control characters.
    const bool clean =
        std::none_of(address.begin(), address.end(), [](unsigned char c) { return c <= ' ' || c == 0x7F; });
    return web && clean && address.find("://") + 3 < address.size();
}

StartupData StartupData::Read(const std::string& text, const std::string& file,
                              std::vector<std::string>& list) {
    Problems problems(file, list);
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        problems.Add("file", root.is_discarded() ? "not valid JSON" : "must be an object");
        return {};
    }
    for (const auto& [key, value] : root.items())
        if (key != "cheats" && key != "pages" && key != "nicknames") problems.Add(key, "unknown key");
    StartupData out;
    ReadCheats(root, out, problems);
    ReadPages(root, out, problems);
    ReadNicknames(root, out, problems);
    if (problems.Count() > 0) return {};
    return out;
}

}  // namespace turfswap
