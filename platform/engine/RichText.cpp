/*
 * Walks the text once from left to right, keeping a stack of the open colours. A tag moves the
 * stack and yields no text; what lies between goes out under the colour on top, and Plain joins
 * those runs.
 */
#include "platform/engine/RichText.h"

namespace turfswap {

namespace {
constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

void Append(std::vector<TextRun>& runs, std::string_view text, const std::optional<Color>& color) {
    if (text.empty()) return;
    // Merging here is what puts text back together after Parse has cut it at a '<' that is no tag.
    if (!runs.empty() && runs.back().color == color) {
        runs.back().text += text;
        return;
    }
    runs.push_back({std::string(text), color});
}
}  // namespace

std::vector<TextRun> RichText::Parse(std::string_view text) {
    std::vector<TextRun> runs;
    std::vector<Color> stack;
    auto current = [&]() -> std::optional<Color> {
        if (stack.empty()) return std::nullopt;
        return stack.back();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, kOpen.size(), kOpen) == 0) {
            size_t end = text.find('>', i);
            if (end != std::string_view::npos) {
                auto color = Color::Parse(text.substr(i + kOpen.size(), end - i - kOpen.size()));
                if (color) {
                    stack.push_back(*color);
                    i = end + 1;
                    continue;
                }
            }
        } else if (text.compare(i, kClose.size(), kClose) == 0 && !stack.empty()) {
            stack.pop_back();
            i += kClose.size();
            continue;
        }
        // Searching from i + 1 steps past a '<' at i that is no tag, so the loop moves on: "a<b"
        // is cut into "a" and "<b", which Append joins again.
        size_t next = text.find('<', i + 1);
        if (next == std::string_view::npos) next = text.size();
        Append(runs, text.substr(i, next - i), current());
        i = next;
    }
    return runs;
}

std::string RichText::Plain(std::string_view text) {
    std::string out;
    for (auto& run : Parse(text)) out += run.text;
    return out;
}

}  // namespace turfswap
