// The simulated second network's interstitial covers the game until the player closes it.
#include "platform/ad_overlay.h"

#include "game_fixture.h"
#include "platform/ui.h"

namespace {

TEST(AdOverlay, ShownWhileTheInterstitialIsOnScreenAndClosedByItsButton) {
  GameHarness g;
  g.boot();
  g.run_for(1.5);  // score has started the network and the interstitial has loaded
  ASSERT_TRUE(g.morvo.interstitial_loaded());
  auto* ui = dynamic_cast<eng::UiSystem*>(g.engine->modules().ui.get());
  EXPECT_FALSE(g.engine->find("ad_sheet"));
  EXPECT_FALSE(ui->click_by_name(*g.engine, "ad_close"));  // nothing to close
  g.morvo.show_interstitial();
  g.frames(2);
  EXPECT_TRUE(g.engine->find("ad_sheet"));
  EXPECT_TRUE(ui->over_ui_at(*g.engine, {640, 360}));  // the game under it hears no taps
  ASSERT_TRUE(ui->click_by_name(*g.engine, "ad_close"));
  g.frames(2);
  EXPECT_FALSE(g.morvo.interstitial_on_screen());
  EXPECT_FALSE(g.engine->find("ad_sheet"));
}

}  // namespace
