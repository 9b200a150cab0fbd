// What the connection side asks of matchmaking: connecting to the region once
// signed in, and leaving and resuming the search when the game loses and
// regains focus. Matchmaking (RpsDemoConnect) answers it.
#pragma once

namespace turfswap {

class OnlineSearch {
public:
    virtual ~OnlineSearch() = default;
    // Signed in: the room service's name and properties, the connection to
    // the region, the display name and avatar to the backend. Once connected,
    // the matchmaker calls ConnectionHandler::RegionConnect and asks the
    // leaderboards for the window around the player.
    virtual void ApplyUserId() = 0;
    // A room creation is under way (counted as being in a room).
    virtual bool CreatingRoom() const = 0;
    // A match (online, filler or offline) is being played.
    virtual bool MatchStarted() const = 0;
    // Leaves the search room; false when that could not be done.
    virtual bool Disconnect() = 0;
    // Searches again for the board size last asked for.
    virtual void ResumeSearch() = 0;
};

}  // namespace turfswap
