// The scooping game, "sukui": camera, pool and pen, the net, the bowl, the fish and the pen's
// creature templates, and the HUD, whose panels (one file each) make every label, gauge and
// control the scene's behaviours look up and wire them into their fields.
#include "content/sukui/sukui_scene.h"

#include "content/looks/pool_look.h"
#include "content/looks/tank_look.h"
#include "content/sounds/sounds.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "scenes/sound_onoff.h"
#include "scooping/ami_hantei.h"
#include "scooping/ene_all.h"
#include "scooping/poi.h"
#include "scooping/poi2.h"
#include "scooping/poi3.h"
#include "scooping/poi4.h"

namespace content {

namespace {

// Assembles the whole scene in order of dependence: camera and pool, fish, net, bowl, pen, and the
// HUD last. The behaviours on the net and the pen are created early and filled with pictures,
// bodies, sounds and templates as those become available. They are then bundled into a SukuiScene,
// through which the panel builders add their labels and buttons. Fish and creatures are passed on
// as templates, so the behaviours can build more of them during play.
constexpr int pool_fish = 24;

// Scatters n fish at random places and headings within a box of the pool. A build that yields null
// is skipped, not retried, so fewer than n may appear.
void place_fish(eng::Engine& e, const eng::Template& kin, int n) {
  eng::Random& r = e.random();
  for (int i = 0; i < n; ++i) {
    const eng::vec3 p{r.range(-6.0f, 6.0f), r.range(0.4f, 1.1f), r.range(-12.0f, -7.2f)};
    if (eng::GameObject* f = kin.build(e)) {
      f->transform.local_position = p;
      f->transform.local_rotation = eng::euler({0, r.range(0.0f, 360.0f), 0});
    }
  }
}

}  // namespace

void build_sukui(eng::Engine& e) {
  eng::GameObject& cam = e.make_object("Main Camera");
  cam.tag = "MainCamera";
  cam.transform.local_position = pool_camera_position;
  cam.transform.local_rotation = eng::look_rotation(pool_camera_target - pool_camera_position);
  auto& camera = cam.add<eng::Camera>();
  camera.field_of_view = pool_camera_fov;
  camera.near_clip = 0.5f;
  camera.far_clip = 80;
  camera.clear_color = {0.55f, 0.78f, 0.72f, 1};
  cam.add<sound_onoff>();
  make_music_player(e);

  build_pool(e);
  const TankFx fx = make_tank_fx();

  // The fish: a mix of the four colours.
  const eng::Template kin{"kin", [](eng::Engine& en) {
                            // The draw happens at each build, so every fish gets its own colour: 0
                            // to 3 gives colour 0, 4 to 6 gives 1, 7 and 8 give 2, and anything
                            // higher gives 3.
                            const int v = en.random().range(0, 10);
                            return build_kin(en, v < 4 ? 0 : v < 7 ? 1 : v < 9 ? 2 : 3);
                          }};
  place_fish(e, kin, pool_fish);

  // The net.
  NetParts net = build_net(e);
  poi& p = net.root->add<poi>();
  auto& judge = net.root->add<ami_hantei>();
  judge.poi = &p;
  judge.kin = kin;
  judge.splash = fx.touch;
  // The order must match net.pictures. The w_1 entries r1, r2, l1 and l2 sit at 1, 2, 4 and 8, and
  // combinations at their sums: w_2_r is at 1 + 2 = 3 and w_4 at 15.
  eng::GameObject** pics[16] = {&p.w_0,    &p.w_1_r1, &p.w_1_r2, &p.w_2_r, &p.w_1_l1, &p.w_2_o, &p.w_22_l, &p.w_3_3,
                                &p.w_1_l2, &p.w_22_r, &p.w_2_u,  &p.w_3_4, &p.w_2_l,  &p.w_3_2, &p.w_3_1,  &p.w_4};
  for (int i = 0; i < 16; ++i) *pics[i] = net.pictures[i];
  p.poi_get_r1 = net.catch_body[0];
  p.poi_get_r2 = net.catch_body[1];
  p.poi_get_l1 = net.catch_body[2];
  p.poi_get_l2 = net.catch_body[3];
  net.triggers[0]->add<poi2>().poi = &p;
  net.triggers[1]->add<poi3>().poi = &p;
  net.triggers[2]->add<poi4>().poi = &p;
  p.se = sound_template(sound_scoop);
  p.tear_se = sound_template(sound_tear);
  p.tuch_Eff = fx.touch;

  // The bowl.
  BowlParts bowl = build_bowl(e);
  p.owan = bowl.root;
  judge.owan_mizu = bowl.water;
  judge.owan_kin = {"owan_kin", [](eng::Engine& en) { return build_owan_kin(en, en.random().range(0, 4)); }};

  // The live-food pen.
  eng::GameObject& pen_obj = e.make_object("ene_all");
  ene_all& pen = pen_obj.add<ene_all>();
  // These numbers select the creature's look and are not the food kinds of the stock table: koaka
  // is 1 here but kind 2 there.
  pen.koaka = {"koaka", [](eng::Engine& en) { return build_pen_creature(en, 1); }};
  pen.kaeru = {"kaeru", [](eng::Engine& en) { return build_pen_creature(en, 2); }};
  pen.miru = {"miru", [](eng::Engine& en) { return build_pen_creature(en, 4); }};
  pen.ebi = {"ebi", [](eng::Engine& en) { return build_pen_creature(en, 5); }};
  pen.zari = {"zari", [](eng::Engine& en) { return build_pen_creature(en, 6); }};
  pen.kaihuku_eff = fx.hearts;
  pen.se = sound_template(sound_collect);

  eng::GameObject& hud = ui::canvas(e, {.name = "hud"});
  // Only references are bundled, so the panels may keep the addresses of p and pen although s
  // itself ends with this function.
  const SukuiScene s{e, hud, p, pen};
  build_catch_plate(s);
  build_net_gauges(s);
  build_food_stocks(s);
  build_pause(s);
  build_offer(s);
  build_multi_catch(s);
  build_hint(s);
}

}  // namespace content
