// The map screen's play-online panel: the board size chosen (7, 8 or 9), the
// "Play online" button, which takes input only while the connection is ready
// for a search (its label white then, grey otherwise), the state line that
// says why it waits, and the search display that opens while the player
// waits alone in a room: "finding match...", the time waited, and Cancel. It
// is matchmaking's search display; the search itself is plugged in by the
// online side, and without one the panel says the game is offline.
#pragma once

#include "meta/RpsDemoConnect.h"
#include "platform/core/Color.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Registration.h"
#include "platform/engine/ScreenBindings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace turfswap {

class Button;
class Engine;
class SceneObject;
class TextLabel;

// The search as the panel reaches it (answered by the online side).
class OnlinePlaySearch {
public:
    virtual ~OnlinePlaySearch() = default;
    // Signed in, connected to the region and the leaderboard loaded.
    virtual bool SignedIn() const = 0;
    // Signed in and ready for a search: connected, ready, in no room.
    virtual bool ReadyForSearch() const = 0;
    virtual void StartSearch(int32_t gridSize) = 0;
    virtual void CancelSearch() = 0;
    // The players online on the whole room service, as it last said.
    virtual int32_t PlayersOnline() const { return 0; }
};

class OnlinePlay final : public Behaviour, public SearchDisplay {
public:
    static OnlinePlay* instance;
    static constexpr std::array<int32_t, 3> kSizes{7, 8, 9};

    int32_t gridSize = 9;  // the board size the button searches for
    bool inQueue = false;
    float queueTime = 0;  // unscaled seconds of the current search

    // Bound from the screen.
    SceneObject* panel = nullptr;  // the bar: sizes, button and state
    Button* playButton = nullptr;
    TextLabel* playLabel = nullptr;
    SceneObject* offlineState = nullptr;    // no online side
    SceneObject* signingInState = nullptr;  // the sign-in is under way
    SceneObject* searchDisplay = nullptr;
    TextLabel* bigInfoText = nullptr;
    TextLabel* smallInfoText = nullptr;
    SceneObject *size7Mark = nullptr, *size8Mark = nullptr, *size9Mark = nullptr;  // the chosen size's

    // Finds its objects on the map screen, which must be loaded.
    explicit OnlinePlay(Engine& engine);
    ~OnlinePlay() override;
    OnlinePlay(const OnlinePlay&) = delete;
    OnlinePlay& operator=(const OnlinePlay&) = delete;

    static const ScreenBindings<OnlinePlay>& Declaration();

    // The search (none: offline).
    void SetSearch(OnlinePlaySearch* search);

    void Play();
    void Cancel();
    void ChooseSize(int32_t size);

    // ---- the search display ----
    void EnteredQueue() override;
    void ExitQueue() override;

    void Update(Engine& engine) override;

private:
    void Size7() { ChooseSize(7); }
    void Size8() { ChooseSize(8); }
    void Size9() { ChooseSize(9); }
    // The button, the state line and the size marks as the connection stands.
    void Refresh();

    OnlinePlaySearch* search_ = nullptr;
    std::string searching_;  // the small text's own words, the time goes after them
    Color labelColor_;       // the label's colour while the button takes input
    std::vector<Registration> operations_;
    Registration behaviour_;
};

}  // namespace turfswap
