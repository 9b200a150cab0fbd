/*
 * Parses a text script into a list of events sorted by frame, which At then filters for one frame
 * at a time. Each line is read as a frame number, a command and that command's arguments, and the
 * first bad line ends the parse with a DataError. Commands that imply a release are expanded into
 * two events on neighbouring frames.
 */
#include "platform/engine/InputScript.h"

#include "platform/engine/DataError.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace turfswap {

namespace {
using Kind = ScriptEvent::Kind;

bool ReadNumber(std::istringstream& in, float& out) {
    return static_cast<bool>(in >> out);
}
}  // namespace

InputScript InputScript::Parse(const std::string& text, const std::string& fileName) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(lines, line)) {
        ++lineNo;
        // Always throws, so the code after a failed check can rely on the values it has read.
        auto fail = [&](const std::string& why) {
            throw DataError(fileName, "line " + std::to_string(lineNo), why);
        };
        // Counting the carriage return as blank lets empty lines of a file with CRLF endings be
        // skipped too.
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream in(line);
        ScriptEvent e;
        std::string command;
        if (!(in >> e.frame) || e.frame < 0) fail("expected a frame number >= 0 first");
        if (!(in >> command)) fail("expected a command after the frame number");
        if (command == "down" || command == "move" || command == "up" || command == "click") {
            if (!ReadNumber(in, e.point.x) || !ReadNumber(in, e.point.y)) fail(command + " needs X and Y");
            if (command == "click") {
                // The press is stored here and the release falls through to the shared push at the
                // end of the loop, one frame later: "10 click 5 6" gives Down on frame 10 and Up
                // on frame 11, both at (5, 6).
                e.kind = Kind::Down;
                script.events_.push_back(e);
                e.kind = Kind::Up;
                ++e.frame;
            } else {
                e.kind = command == "down" ? Kind::Down : (command == "move" ? Kind::Move : Kind::Up);
            }
        } else if (command == "key") {
            if (!(in >> e.text)) fail("key needs a key name");
            e.kind = Kind::KeyDown;
            script.events_.push_back(e);
            e.kind = Kind::KeyUp;
            ++e.frame;
        } else if (command == "text") {
            // Takes the rest of the line after the leading blanks, so the spaces between words are
            // kept.
            std::getline(in >> std::ws, e.text);
            if (e.text.empty()) fail("text needs something to type");
            e.kind = Kind::Text;
        } else if (command == "resize") {
            if (!ReadNumber(in, e.point.x) || !ReadNumber(in, e.point.y) || e.point.x < 1 || e.point.y < 1)
                fail("resize needs a width and a height of at least 1");
            e.kind = Kind::Resize;
        } else if (command == "focus" || command == "pause") {
            std::string state;
            in >> state;
            // A missing word leaves the state empty and is refused here as well.
            if (state != "on" && state != "off") fail(command + " needs on or off");
            e.on = state == "on";
            e.kind = command == "focus" ? Kind::Focus : Kind::Pause;
        } else if (command == "quit") {
            e.kind = Kind::Quit;
        } else if (command == "screenshot") {
            if (!(in >> e.text)) fail("screenshot needs a file name");
            e.kind = Kind::Screenshot;
        } else {
            fail("unknown command '" + command + "'");
        }
        std::string extra;
        // Text has already consumed its whole line; for every other command a leftover word is an
        // error.
        if (e.kind != Kind::Text && in >> extra) fail("unexpected '" + extra + "' after " + command);
        script.events_.push_back(e);
    }
    // Lines may come in any frame order, and a click's release can land after a later line's
    // frame. The stable sort keeps file order within a frame, so a press stays ahead of a move
    // written below it for the same frame.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](auto& a, auto& b) { return a.frame < b.frame; });
    return script;
}

InputScript InputScript::Load(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw DataError(file, "file", "cannot be read");
    std::stringstream all;
    all << in.rdbuf();
    return Parse(all.str(), file);
}

std::vector<ScriptEvent> InputScript::At(long frame) const {
    std::vector<ScriptEvent> out;
    for (auto& e : events_)
        if (e.frame == frame) out.push_back(e);
    return out;
}

long InputScript::LastFrame() const {
    // The list is sorted by frame, so its last event has the highest one.
    return events_.empty() ? -1 : events_.back().frame;
}

}  // namespace turfswap
