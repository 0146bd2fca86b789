#include "ads/register_ads.h"

#include "ads/VistelDemoScript.h"
#include "ads/douga_m.h"

void register_ads(eng::Registry& r) {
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
  r.add<douga_m>("douga_m").op("keisan", &douga_m::keisan);
}
