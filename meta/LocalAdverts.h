// The rewarded video of desktop builds, where no advertising service runs: a
// full-screen panel on the menu screen that counts down the advert's length
// (the panel's "seconds" value) and can be closed at any time. Watched to the
// end, it answers finished; closed before, skipped; asked while one is on, or
// for another placement, failed at once. It answers as the advertising
// service would (`AdvertService`).
#pragma once

#include "meta/Advertisements.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Registration.h"
#include "platform/engine/ScreenBindings.h"

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace turfswap {

class Button;
class Engine;
class SceneObject;
class TextLabel;

class LocalAdverts final : public AdvertService, public Behaviour {
public:
    static constexpr const char* kFile = "menu/advert.json";
    static constexpr float kMostSeconds = 120;

    SceneObject* panel = nullptr;      // the whole panel, over everything
    TextLabel* countText = nullptr;    // the seconds left
    SceneObject* bar = nullptr;        // the time watched, filling from the left
    SceneObject* playing = nullptr;    // shown while the advert runs
    SceneObject* rewarded = nullptr;   // shown once it has run to the end
    SceneObject* skipLabel = nullptr;  // the close button's label while it runs
    SceneObject* doneLabel = nullptr;  // and once it has run to the end
    float seconds = 0;                 // the advert's length, from the panel's values
    float left = 0;                    // seconds left of the advert on screen

    // Finds the panel on the menu screen (loaded beside what is loaded) and reads its length;
    // throws DataError naming a missing object or a bad length.
    explicit LocalAdverts(Engine& engine);
    LocalAdverts(const LocalAdverts&) = delete;
    LocalAdverts& operator=(const LocalAdverts&) = delete;

    static const ScreenBindings<LocalAdverts>& Declaration();
    // The length in the panel's values; a problem is appended as "file: entry: message".
    static float ReadSeconds(const nlohmann::json& values, const std::string& file,
                             std::vector<std::string>& problems);
    // The same from the screen file, for the data check.
    static float ReadFile(const std::filesystem::path& assets, std::vector<std::string>& problems);

    // Closes the panel: before the end the advert is skipped.
    void Close();

    // ---- the advertising service ----
    void Initialize(std::string_view gameId) override;
    bool Initialized() const override { return initialized_; }
    bool Ready(std::string_view placement) const override;
    bool Showing() const override;
    void Show(std::string_view placement, Done done) override;

    void Update(Engine& engine) override;

private:
    void Answer(AdvertResult result);
    void Draw();

    std::string placement_;
    Done done_;
    bool initialized_ = false;
    std::vector<Registration> operations_;
    Registration behaviour_;
};

}  // namespace turfswap
