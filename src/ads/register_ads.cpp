/*
 * Ties the two advertising classes and their members to the text names they are reached by.
 */
#include "ads/register_ads.h"

#include "ads/VistelDemoScript.h"
#include "ads/douga_m.h"

void register_ads(eng::Registry& r) {
  // InterstitialShow and rec are also the strings VistelDemoScript passes to invoke(), so a name
  // changed here must change there too. The two waits go through routine() because they return
  // eng::Routine.
  r.add<VistelDemoScript>("VistelDemoScript")
      .op("RequestBanner", &VistelDemoScript::RequestBanner)
      .op("dest", &VistelDemoScript::dest)
      .op("RequestInterstitial", &VistelDemoScript::RequestInterstitial)
      .op("InterstitialShow", &VistelDemoScript::InterstitialShow)
      .op("dest_inter", &VistelDemoScript::dest_inter)
      .op("rec", &VistelDemoScript::rec)
      .op("RequestReward", &VistelDemoScript::RequestReward)
      .op("CreateAndLoadRewardedAd", &VistelDemoScript::CreateAndLoadRewardedAd)
      .op("UserChoseToWatchAd", &VistelDemoScript::UserChoseToWatchAd)
      .op("HandleOnAdLoaded", &VistelDemoScript::HandleOnAdLoaded)
      .op("HandleOnAdOpened", &VistelDemoScript::HandleOnAdOpened)
      .routine("_waitConnect", &VistelDemoScript::_waitConnect)
      .routine("_waitConnectReward", &VistelDemoScript::_waitConnectReward);
  // Only tes_timer7 has a fallback, in douga_m::start(); the other four pointers stay null when
  // the content leaves them unwired.
  r.add<douga_m>("douga_m")
      .op("keisan", &douga_m::keisan)
      .wired("douga_b", &douga_m::douga_b)
      .wired("d_noko_j", &douga_m::d_noko_j)
      .wired("d_noko_e", &douga_m::d_noko_e)
      .wired("tes_timer6", &douga_m::tes_timer6)
      .wired("tes_timer7", &douga_m::tes_timer7);
}
