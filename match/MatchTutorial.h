// The scripted tutorial as the match layer sees it: the set-up tells it the
// board is ready, and the match controller empties its instruction line while
// the opponent makes its scripted move. The view layer's Tutorial answers it.
#pragma once

namespace turfswap {

class MatchTutorial {
public:
    virtual ~MatchTutorial() = default;
    // The tutorial board's set-up has ended: the board's screen parts and pieces.
    virtual void GameSet() {}
    // The opponent is about to move: the instruction line goes blank.
    virtual void ClearInfoText() {}
};

}  // namespace turfswap
