/*
 * Turns three JSON texts (characters, wear and emotes) into one catalogue and gathers the problems
 * it meets in a list instead of stopping at the first. ReadFolder loads the texts and hands them
 * to Read, which sends each through its own RecordReader; the three readers append to the same
 * problem list. Inside a record a failed check throws, and the RecordReader turns that into one
 * line of the list. Characters refer to head wear by index, so that link is checked last, once
 * both lists are filled. A catalogue comes back even when problems were found, so the caller has
 * to look at the list before using it.
 */
#include "meta/CatalogueData.h"

#include "platform/engine/DataError.h"
#include "platform/engine/JsonReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

namespace turfswap {

namespace {

using nlohmann::json;

// Fails a record at one of its members (a member of the file's root names itself alone).
[[noreturn]] void FailAt(const JsonReader& r, const char* key, const std::string& message) {
    // For entry "characters[2]" and key "price" the problem is placed at "characters[2].price".
    throw DataError(r.File(), (r.Entry().empty() ? "" : r.Entry() + ".") + key, message);
}

// Fails a record that lacks a member.
void Require(const JsonReader& r, const char* key) {
    if (!r.Has(key)) FailAt(r, key, "missing");
}

// Reads records one by one: a bad record is one problem (with its file and
// entry) and the reading carries on with the next.
class RecordReader {
public:
    RecordReader(std::string file, std::vector<std::string>& problems,
                 const std::optional<std::filesystem::path>& artDir)
        : file_(std::move(file)), problems_(problems), artDir_(artDir) {}

    const std::string& File() const { return file_; }
    void Add(const std::string& entry, const std::string& message) {
        problems_.push_back(file_ + ": " + entry + ": " + message);
    }
    // Runs one record's reader, keeping its problem.
    template <class Read>
    void Record(Read&& read) {
        // The first throw ends the record, so a record with two bad members reports only the
        // earlier one. A DataError was built with its file and entry and is kept as it is; other
        // exceptions get the file name put in front.
        try {
            read();
        } catch (const DataError& e) {
            problems_.push_back(e.what());
        } catch (const std::exception& e) {
            problems_.push_back(file_ + ": " + e.what());
        }
    }
    // The root object of a text; none (and a problem) when it is not one.
    std::optional<json> Root(const std::string& text) {
        // With exceptions switched off, the parser marks bad text, an empty one included, as
        // discarded instead of throwing.
        json root = json::parse(text, nullptr, false);
        if (root.is_discarded()) {
            Add("file", "not valid JSON");
            return std::nullopt;
        }
        if (!root.is_object()) {
            Add("file", "must be an object");
            return std::nullopt;
        }
        return root;
    }
    // The records of a list member; a missing or wrong member is a problem.
    const json* List(const json& root, const char* key, size_t atLeast) {
        // The contains test must come first: indexing a const json object with a missing key is
        // undefined.
        if (!root.contains(key) || !root[key].is_array()) {
            Add(key, "must be a list of records");
            return nullptr;
        }
        // A list that is too short is reported but still returned, so the records it does have are
        // checked too.
        if (root[key].size() < atLeast)
            Add(key, "holds " + std::to_string(root[key].size()) + " records, at least " +
                         std::to_string(atLeast) + " are needed");
        // The pointer leads into the caller's root, which must stay alive while the records are
        // read.
        return &root[key];
    }

    // Typed members that must be there.
    std::string Text(const JsonReader& r, const char* key) const {
        Require(r, key);
        const std::string value = r.String(key);
        if (value.empty()) FailAt(r, key, "must not be empty");
        return value;
    }
    std::string Sprite(const JsonReader& r, const char* key) const {
        const std::string file = Text(r, key);
        // Without an art folder only the name is checked for being non-empty, by Text.
        if (artDir_ && !std::filesystem::is_regular_file(*artDir_ / file))
            FailAt(r, key, "no art file \"" + file + "\" in " + artDir_->string());
        return file;
    }
    int32_t IntIn(const JsonReader& r, const char* key, int32_t lo, int32_t hi) const {
        Require(r, key);
        // Both bounds are allowed values. A missing member has already failed in Require, so lo
        // never stands in for one.
        const int value = r.Int(key, lo);
        if (value < lo || value > hi)
            FailAt(r, key,
                   std::to_string(value) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
        return value;
    }

private:
    std::string file_;
    // Belongs to the caller and is shared by the readers, so problems appear in the order they are
    // found.
    std::vector<std::string>& problems_;
    // Held by reference, so the caller's optional must outlive the reader.
    const std::optional<std::filesystem::path>& artDir_;
};

// A list of exactly kHatPoseCount values, each read by one.
template <class T>
std::array<T, kHatPoseCount> Poses(const JsonReader& r, const char* key,
                                   std::function<T(const JsonReader&)> one) {
    // The length is checked before any element is read, so the loop below fills every pose, and
    // element i of the list becomes pose i.
    Require(r, key);
    if (!r.Value()[key].is_array() || r.Value()[key].size() != kHatPoseCount)
        FailAt(r, key,
               "must list " + std::to_string(kHatPoseCount) + " poses (normal, aggressive, win, lose)");
    std::array<T, kHatPoseCount> out{};
    const JsonReader list = r.At(key);
    for (size_t i = 0; i < out.size(); ++i) out[i] = one(list.At(i));
    return out;
}

// Poses requires its member, so a hatDefaults record must give position, rotation and scale, each
// for all poses.
HatDefaults ReadHatDefaults(const JsonReader& r) {
    r.ExpectKeys({"position", "rotation", "scale"});
    HatDefaults hat;
    hat.position = Poses<Vec2>(r, "position", [](const JsonReader& v) { return v.AsVector(); });
    hat.rotation = Poses<float>(r, "rotation", [](const JsonReader& v) { return v.AsNumber(); });
    hat.scale = Poses<Vec2>(r, "scale", [](const JsonReader& v) { return v.AsVector(); });
    return hat;
}

// Unlike in ReadHatDefaults, no member is required here, and each holds a single value rather than
// one per pose.
HatRelative ReadHatRelative(const JsonReader& r) {
    r.ExpectKeys({"position", "rotation", "scale"});
    return {r.Vector("position", {}), r.Number("rotation", 0), r.Vector("scale", {})};
}

void ReadCharacters(const std::string& text, RecordReader& in, CatalogueData& out) {
    const std::optional<json> root = in.Root(text);
    if (!root) return;
    const json* list = in.List(*root, "characters", 1);
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
        // Declared outside the guarded reader so that a record that fails halfway is still
        // appended, with the members read so far. That keeps characters[i] in the file at index i
        // of the catalogue, which the default hat check in Read relies on for its entry names.
        CharacterData c;
        in.Record([&] {
            const JsonReader r(in.File(), "characters[" + std::to_string(i) + "]", (*list)[i]);
            r.ExpectKeys({"name", "longName", "description", "icon", "hand", "parts", "price", "rarity",
                          "defaultHat", "hatDefaults"});
            c.name = in.Text(r, "name");
            c.longName = in.Text(r, "longName");
            c.description = in.Text(r, "description");
            c.iconSprite = in.Sprite(r, "icon");
            c.handSprite = in.Sprite(r, "hand");
            Require(r, "parts");
            const JsonReader parts = r.At("parts");
            parts.ExpectKeys({"head", "torso", "tail"});
            c.parts = {in.Sprite(parts, "head"), in.Sprite(parts, "torso"), in.Sprite(parts, "tail")};
            c.price = in.IntIn(r, "price", 0, CatalogueData::kMaxPrice);
            c.rarity = in.IntIn(r, "rarity", 0, CatalogueData::kMaxRarity);
            // -1 means no default hat. The upper limit here is only a rough one, as the number of
            // head wears is not known yet; Read compares against it later.
            c.defaultHat = r.Has("defaultHat") ? in.IntIn(r, "defaultHat", -1, CatalogueData::kMaxPrice) : -1;
            if (r.Has("hatDefaults")) c.hatDefaults = ReadHatDefaults(r.At("hatDefaults"));
        });
        out.characters.push_back(std::move(c));
    }
}

void ReadWear(const std::string& text, RecordReader& in, CatalogueData& out) {
    const std::optional<json> root = in.Root(text);
    if (!root) return;
    // The position in this array is also the index into out.wear and is compared with
    // WearKind::Head, so the order must match the enum.
    static constexpr std::array<const char*, kWearKinds> kKinds = {"head", "body", "hands", "tail"};
    // Unknown keys are added one by one without throwing, so all of them are reported and the
    // known kinds are still read.
    for (auto it = root->begin(); it != root->end(); ++it)
        if (std::find(kKinds.begin(), kKinds.end(), it.key()) == kKinds.end())
            in.Add(it.key(), "unknown key; the wear kinds are head, body, hands and tail");
    for (size_t kind = 0; kind < kKinds.size(); ++kind) {
        const json* list = in.List(*root, kKinds[kind], 1);
        // A missing kind stays empty and the other kinds are still read.
        if (!list) continue;
        for (size_t i = 0; i < list->size(); ++i) {
            WearData w;
            in.Record([&] {
                const JsonReader r(in.File(), std::string(kKinds[kind]) + "[" + std::to_string(i) + "]",
                                   (*list)[i]);
                // Only head wear may carry hatRelative.
                if (kind == static_cast<size_t>(WearKind::Head))
                    r.ExpectKeys({"name", "icon", "price", "rarity", "hatRelative"});
                else
                    r.ExpectKeys({"name", "icon", "price", "rarity"});
                w.name = in.Text(r, "name");
                w.icon = in.Sprite(r, "icon");
                w.price = in.IntIn(r, "price", 0, CatalogueData::kMaxPrice);
                w.rarity = in.IntIn(r, "rarity", 0, CatalogueData::kMaxRarity);
                if (r.Has("hatRelative")) w.hatRelative = ReadHatRelative(r.At("hatRelative"));
            });
            out.wear[kind].push_back(std::move(w));
        }
    }
}

void ReadEmotes(const std::string& text, RecordReader& in, CatalogueData& out) {
    const std::optional<json> root = in.Root(text);
    if (!root) return;
    // The root is read as a record with an empty entry, so a problem with the bubble is named
    // "bubble" alone. It has its own guard, so a bad bubble does not keep the emotes from being
    // read.
    in.Record([&] {
        const JsonReader r(in.File(), "", *root);
        r.ExpectKeys({"bubble", "emotes"});
        out.emoteBubble = in.Sprite(r, "bubble");
    });
    const json* list = in.List(*root, "emotes", 1);
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
        EmoteData e;
        in.Record([&] {
            const JsonReader r(in.File(), "emotes[" + std::to_string(i) + "]", (*list)[i]);
            r.ExpectKeys({"name", "icon", "price"});
            e.name = in.Text(r, "name");
            e.icon = in.Sprite(r, "icon");
            // An emote may leave out its price and then costs 0, while characters and wear must
            // state theirs.
            e.price = r.Has("price") ? in.IntIn(r, "price", 0, CatalogueData::kMaxPrice) : 0;
        });
        out.emotes.push_back(std::move(e));
    }
}

// An unreadable file and an empty one both give an empty text; only the added problem tells them
// apart.
std::string FileText(const std::filesystem::path& file, std::vector<std::string>& problems) {
    std::ifstream in(file);
    if (!in) {
        problems.push_back(file.string() + ": file: cannot be read");
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

CatalogueData CatalogueData::Read(const Texts& texts, std::vector<std::string>& problems,
                                  const std::optional<std::filesystem::path>& artDir) {
    CatalogueData out;
    RecordReader characters(texts.charactersFile, problems, artDir);
    ReadCharacters(texts.characters, characters, out);
    RecordReader wear(texts.wearFile, problems, artDir);
    ReadWear(texts.wear, wear, out);
    RecordReader emotes(texts.emotesFile, problems, artDir);
    ReadEmotes(texts.emotes, emotes, out);
    // A default hat must be a head wear the catalogue has.
    const auto hats = static_cast<int32_t>(out.Wear(WearKind::Head).size());
    // With 5 head wears the valid indexes are 0 to 4, so a default hat of 5 is reported and -1
    // passes. Head wears that failed to read count as well, since they keep their place in the
    // list.
    for (size_t i = 0; i < out.characters.size(); ++i)
        if (out.characters[i].defaultHat >= hats)
            characters.Add("characters[" + std::to_string(i) + "].defaultHat",
                           std::to_string(out.characters[i].defaultHat) + " is no head wear (there are " +
                               std::to_string(hats) + ")");
    return out;
}

CatalogueData CatalogueData::ReadFolder(const std::filesystem::path& folder,
                                        std::vector<std::string>& problems,
                                        const std::optional<std::filesystem::path>& artDir) {
    Texts texts;
    texts.charactersFile = (folder / "characters.json").string();
    texts.wearFile = (folder / "wear.json").string();
    texts.emotesFile = (folder / "emotes.json").string();
    // The list may already hold problems from earlier reads, so the size is compared instead of
    // testing for empty.
    const size_t before = problems.size();
    texts.characters = FileText(texts.charactersFile, problems);
    texts.wear = FileText(texts.wearFile, problems);
    texts.emotes = FileText(texts.emotesFile, problems);
    // All three files are tried first, so every unreadable one is reported. Going on would parse
    // its empty text and add a misleading "not valid JSON" for the same file.
    if (problems.size() != before) return {};
    return Read(texts, problems, artDir);
}

}  // namespace turfswap
