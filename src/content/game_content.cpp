/*
 * Wires the game into the engine and starts a run. register_game hands the behaviour classes to
 * the registry, then ties each scene name to the function that builds it, and install_modules
 * fills the engine's module slots. boot creates the long-lived "score" object and asks for a scene
 * by name, so register_game has to come before it.
 */
#include "content/game_content.h"

#include "ads/VistelDemoScript.h"
#include "ads/register_ads.h"
#include "content/add_scene.h"
#include "content/loading/loading.h"
#include "content/preview/tank_preview.h"
#include "content/result/result_scene.h"
#include "content/shop/shop.h"
#include "content/showcase/showcase.h"
#include "content/sukui/sukui_scene.h"
#include "content/tank/tank_scene.h"
#include "content/title/title.h"
#include "content/tsuchinoko/tutinoko_scene.h"
#include "devtools/register_devtools.h"
#include "menus/register_menus.h"
#include "platform/ad_overlay.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "scenes/register_flow.h"
#include "scenes/register_labels.h"
#include "scenes/register_sound.h"
#include "scooping/register_scooping.h"
#include "state/NotificationExample.h"
#include "state/register_state.h"
#include "state/score.h"
#include "tank/register_tank.h"
#include "timers/register_timers.h"
#include "tsuchinoko/register_tsuchinoko.h"
#include "tutorial/register_tutorial.h"

namespace content {

void register_game(eng::Engine& e) {
  eng::Registry& r = e.registry();
  register_state(r);
  register_timers(r);
  register_labels(r);
  register_sound(r);
  register_tank(r);
  register_scooping(r);
  register_menus(r);
  register_flow(r);
  register_ads(r);
  register_tutorial(r);
  register_devtools(r);
  register_tsuchinoko(r);
  // This key has to stay equal to first_scene in the header, odd spelling included, because scenes
  // are requested by this string.
  add_scene(e, "tittle", build_title);
  add_scene(e, "main_s", build_tank);
  add_scene(e, "sukui", build_sukui);
  add_scene(e, "result", build_result);
  add_scene(e, "load", build_loading);
  add_scene(e, "load2", build_loading);
  add_scene(e, "shop_main", build_shop_main);
  add_scene(e, "shop_bg", build_shop_bg);
  add_scene(e, "shop_kurage", build_shop_kurage);
  add_scene(e, "shop_kurage2", build_shop_kurage2);
  add_scene(e, "tutinoko", build_tutinoko);
  register_showcase(e);
  register_tank_preview(e);
}

eng::ScriptInput& install_modules(eng::Engine& e, bool audio_device, std::unique_ptr<eng::SdlInput> live_input) {
  eng::Modules& m = e.modules();
  m.physics = std::make_unique<eng::PhysicsWorld>();
  m.animation = std::make_unique<eng::AnimationSystem>();
  m.ui = std::make_unique<eng::UiSystem>();
  m.audio = eng::AudioSystem::create(audio_device);
  auto input = std::make_unique<eng::ScriptInput>(std::move(live_input));
  // Taken before the move, which empties the local pointer but leaves the object where it is. The
  // returned reference therefore stays valid for as long as m.input owns this module.
  eng::ScriptInput& ref = *input;
  m.input = std::move(input);
  return ref;
}

eng::GameObject& make_score_object(eng::Engine& e) {
  eng::GameObject& o = e.make_object("score");
  o.tag = "score";
  o.add<NotificationExample>();
  o.add<score>();
  o.add<VistelDemoScript>();
  return o;
}

void boot(eng::Engine& e, const std::string& first) {
  // The score object is created and awakened before any scene is requested, so the first scene
  // starts with the game state already in place.
  e.awaken(make_score_object(e));
  eng::AdOverlay::create(e);
  e.load_scene(first);
}

}  // namespace content
