// The menus' pop-up registry: a pop-up counts while it is shown with all its
// parents and until its handle goes; a swipe between windows waits for a
// window, and is held while the connection overlay is up, a pop-up is shown
// or the customizer is the window shown.
#include "meta/MenuSwiper.h"
#include "meta/Notifications.h"
#include "platform/engine/SceneObject.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/RecordingLog.h"

#include <gtest/gtest.h>

namespace turfswap::test {
namespace {

struct MenuSwiperTest : ::testing::Test {
    MemoryStore store;
    RecordingLog log;
    Notifications badges{NotificationsServices{store, log}};
    SceneObject menus{"Menus"};
    SceneObject& shop = menus.AddChild(std::make_unique<SceneObject>("ShopPopup"));
    SceneObject& info = menus.AddChild(std::make_unique<SceneObject>("InfoPopup"));
    SceneObject overlay{"Connecting"};
    MenuSwiper swiper{MenuSwiperServices{badges, &overlay}};
};

TEST_F(MenuSwiperTest, APopupCountsWhileShownAndUntilItsHandleGoes) {
    shop.activeSelf = false;
    info.activeSelf = false;
    Registration shopHandle = swiper.Register(shop);
    Registration infoHandle = swiper.Register(info);
    EXPECT_EQ(swiper.popups(), (std::vector<SceneObject*>{&shop, &info}));
    EXPECT_FALSE(swiper.AnyPopupActive());
    info.activeSelf = true;
    EXPECT_TRUE(swiper.AnyPopupActive());
    menus.activeSelf = false;
    EXPECT_FALSE(swiper.AnyPopupActive()) << "a pop-up under a hidden window is not shown";
    menus.activeSelf = true;
    infoHandle.Release();
    EXPECT_FALSE(swiper.AnyPopupActive());
    EXPECT_EQ(swiper.popups(), (std::vector<SceneObject*>{&shop}));
}

TEST_F(MenuSwiperTest, ASwipeWaitsForAWindowAndIsHeldByTheOverlayAPopupOrTheCustomizer) {
    overlay.activeSelf = false;
    shop.activeSelf = false;
    Registration handle = swiper.Register(shop);
    EXPECT_FALSE(swiper.CanSwipe()) << "no window shown yet";
    const struct {
        int32_t window;
        bool overlayUp, popupUp, can;
    } cases[] = {
        {2, false, false, true}, {0, false, false, true}, {4, false, false, false},
        {2, true, false, false}, {2, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        badges.ViewChanged(c.window, -1, -1);
        overlay.activeSelf = c.overlayUp;
        shop.activeSelf = c.popupUp;
        EXPECT_EQ(swiper.CanSwipe(), c.can) << c.overlayUp << c.popupUp;
    }
}

}  // namespace
}  // namespace turfswap::test
