// Scripted input for headless runs, one event per line: "<frame> <command> ...".
// Commands: down/move/up/click X Y (pixels), key NAME (pressed on the frame,
// released on the next), text WORDS, resize W H, focus on|off, pause on|off,
// quit, screenshot FILE. Lines starting with # are comments.
#pragma once

#include "platform/engine/Math.h"

#include <string>
#include <vector>

namespace turfswap {

struct ScriptEvent {
    enum class Kind { Down, Move, Up, KeyDown, KeyUp, Text, Resize, Focus, Pause, Quit, Screenshot };
    long frame = 0;
    Kind kind = Kind::Down;
    Vec2 point;        // pointer position or new screen size
    std::string text;  // key name, typed text or file
    bool on = false;   // focus / pause state
};

class InputScript {
public:
    // Parses a script; throws DataError naming the file and line of a bad line.
    static InputScript Parse(const std::string& text, const std::string& fileName);
    // Reads and parses a file; throws DataError when it cannot be read.
    static InputScript Load(const std::string& file);
    // The events of one frame, in file order.
    std::vector<ScriptEvent> At(long frame) const;
    // Last frame that has an event (-1 when empty).
    long LastFrame() const;
    const std::vector<ScriptEvent>& Events() const { return events_; }

private:
    std::vector<ScriptEvent> events_;
};

}  // namespace turfswap
