// The connection overlay over every screen: one per game, on its own screen
// ("overlay"), which stays loaded whatever screen is loaded after it. Its
// progress bar shows, while the overlay is up, how far the connection has got
// (asked each frame of a LoadingProgress that the connection side fills in);
// its update panel announces a newer version of the game with a button to
// the game's store page. The connection side shows and hides both.
#pragma once

#include "meta/StartupData.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Registration.h"
#include "platform/engine/ScreenBindings.h"

#include <string>
#include <vector>

namespace turfswap {

class Engine;
class SceneObject;
class Slider;
class WebPages;

// How far the connection has got, 0 to 1 (a quarter for each step done).
class LoadingProgress {
public:
    virtual ~LoadingProgress() = default;
    virtual float GetPercentage() const = 0;
};

// The overlay as the connection side shows it.
class ConnectionOverlay {
public:
    virtual ~ConnectionOverlay() = default;
    virtual void ActivateLoading(bool onoff) = 0;
    // Shows the panel that announces a newer version.
    virtual void ShowUpdate() = 0;
};

struct LoadingServices {
    WebPages& pages;
    PageLinks links;
    LoadingProgress* progress = nullptr;  // none until the connection side exists
};

class Loading : public Behaviour, public ConnectionOverlay {
public:
    // The live overlay: the first one made, until it goes.
    static Loading* instance;

    SceneObject* updateCanvas = nullptr;   // the newer-version panel
    SceneObject* loadingCanvas = nullptr;  // the connection overlay
    Slider* loadingSlider = nullptr;       // the connection's progress, 0..1
    // The platform whose store page OpenUpdatePage opens ("Android", "iOS"; others have none).
    std::string platform;

    // Binds the overlay on its loaded screen and keeps that screen loaded; a second
    // overlay while one is live stands down at once and does nothing.
    Loading(Engine& engine, LoadingServices services);
    ~Loading() override;
    Loading(const Loading&) = delete;
    Loading& operator=(const Loading&) = delete;

    static const ScreenBindings<Loading>& Declaration();

    // Whether this is the live overlay (a duplicate is not).
    bool Live() const { return instance == this; }
    // Shows or hides the connection overlay.
    void ActivateLoading(bool onoff) override;
    // Shows the newer-version panel.
    void ShowUpdate() override;
    // Opens the game's page in the store of the platform it runs on.
    void OpenUpdatePage();
    // The connection's progress; none leaves the bar where it is.
    void SetProgress(LoadingProgress* progress) { services_.progress = progress; }
    // The progress bar follows the connection while the overlay is up.
    void Update(Engine& engine) override;

private:
    LoadingServices services_;
    std::vector<Registration> operations_;
    Registration behaviour_;
};

}  // namespace turfswap
