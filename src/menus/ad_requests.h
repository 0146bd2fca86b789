// ad_requests: what the menu buttons ask of the ad controller (VistelDemoScript, on the object
// "score" next to the game state), which implements this interface. The menus sit below the
// ads in the build, so they know the controller only through it.
//
// The controller owns the "ad on screen" flag `koukoku` of `score` for what it shows: it sets
// the flag when an advertisement really goes on screen and clears it when that advertisement
// closes or the controller gives up showing it (no connection, retries run out).
#pragma once

class score;

class ad_requests {
 public:
  virtual ~ad_requests() = default;
  // Replaces the bottom banner with a newly requested one.
  virtual void RequestBanner() = 0;
  // Shows the points video (`douga_syurui` 0 has been set), retrying while it loads; offline,
  // shows the tank's no-connection panel instead.
  virtual void UserChoseToWatchAd() = 0;
};

// The ad controller on the object "score", or nullptr while there is none.
ad_requests* find_ad_requests(const score* s);
