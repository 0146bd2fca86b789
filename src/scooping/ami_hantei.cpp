/*
 * Runs the catching side of the net. fixed_update() looks for fish near each untorn quadrant, and
 * catch_fish() lays them on the net and records them in fish_. update() watches the catch flags in
 * poi: once a quadrant's flag is cleared, its fish go to the bowl or drop back into the pool, and
 * two seconds after a bowled fish a newcomer may join. judge_strain() then tells poi when strain
 * on a quadrant begins. The tag separates free fish ("kin") from held ones ("kin_get").
 */
#include "scooping/ami_hantei.h"

#include <algorithm>
#include <cmath>

#include "platform/physics.h"
#include "scooping/poi.h"
#include "scooping/sakana_ai.h"

namespace {

constexpr float quadrant_offset = 0.38f;  // from the net's centre to a quadrant's, each axis
constexpr float paper_height = 0.08f;     // a caught fish lies this far above the paper's centre

// A collider counts for the object that holds its rigidbody, so a hit on a child part still finds
// the whole fish.
eng::GameObject* fish_of(eng::Collider* c) {
  if (!c) return nullptr;
  eng::Rigidbody* rb = c->attached_rigidbody();
  eng::GameObject* o = rb ? &rb->game_object() : &c->game_object();
  return o->tag == "kin" ? o : nullptr;
}

// Body, colliders and sakana_ai are switched together: off while the fish rides on the net as its
// child, on again when it drops back.
void set_swimming(eng::GameObject& f, bool on) {
  if (auto* rb = f.get<eng::Rigidbody>()) rb->set_enabled(on);
  for (eng::Collider* c : f.get_all<eng::Collider>()) c->set_enabled(on);
  if (auto* ai = f.get<sakana_ai>()) ai->set_enabled(on);
}

}  // namespace

// Zero counts as right and upper. For x = -1, z = 0.5 the result is 2, whose centre is (-0.38, 0,
// 0.38). The order r1, r2, l1, l2 is shared with the body table and the strain calls below.
int ami_hantei::quadrant_at(eng::vec3 p) {
  const bool right = p.x >= 0, upper = p.z >= 0;
  return right ? (upper ? 0 : 1) : (upper ? 2 : 3);
}

eng::vec3 ami_hantei::quadrant_centre(int q) {
  const float x = (q == 0 || q == 1) ? quadrant_offset : -quadrant_offset;
  const float z = (q == 0 || q == 2) ? quadrant_offset : -quadrant_offset;
  return {x, 0, z};
}

void ami_hantei::start() {
  if (!poi) poi = obj().get<::poi>();
  // The number of free fish at the start is the ceiling up to which kin_tuika() refills the pool.
  pool_count = int(engine().find_all_with_tag("kin").size());
}

void ami_hantei::fixed_update() {
  if (!poi) return;
  eng::GameObject* bodies[4] = {poi->poi_get_r1, poi->poi_get_r2, poi->poi_get_l1, poi->poi_get_l2};
  eng::PhysicsWorld* world = eng::PhysicsWorld::of(engine());
  if (!world) return;
  for (int q = 0; q < 4; ++q) {
    eng::GameObject* b = bodies[q];
    if (!b || !b->active_in_hierarchy() || poi->yabu(q)) continue;
    for (eng::Collider* c : world->overlap_sphere(b->transform.position(), catch_radius))
      if (eng::GameObject* f = fish_of(c)) catch_fish(*f, q);
  }
}

void ami_hantei::catch_fish(eng::GameObject& f, int q) {
  set_swimming(f, false);
  // With the new tag fish_of() no longer accepts this fish, so a second collider of it in the same
  // overlap list cannot catch it twice.
  f.tag = "kin_get";
  f.transform.set_parent(&obj(), true);
  // It lies on the paper of its quadrant, a little scattered, facing along the net.
  eng::Random& r = engine().random();
  const eng::vec3 c = quadrant_centre(q);
  f.transform.local_position = {c.x + r.range(-0.12f, 0.12f), paper_height, c.z + r.range(-0.12f, 0.12f)};
  f.transform.local_rotation = eng::euler({0, r.range(0.0f, 360.0f), 0});
  poi->catchi(q) = true;
  poi->c_ui += 1;
  const double now = engine().time().time;
  // Each catch moves the end of the lift strain to lift_time after now; max keeps a later end
  // already set.
  lift_until_[q] = std::max(lift_until_[q], now + lift_time);
  fish_.push_back({eng::Ref<eng::GameObject>(&f), q, now});
}

void ami_hantei::drop_back(eng::GameObject& f) {
  // The fish keeps its x and z from the net but is put at the pool height of 0.7.
  const eng::vec3 p = f.transform.position();
  f.transform.set_parent(nullptr, true);
  f.transform.set_position({p.x, 0.7f, p.z});
  f.tag = "kin";
  set_swimming(f, true);
  if (splash) engine().instantiate(splash, {p.x, 1.4f, p.z}, eng::quat(1, 0, 0, 0));
  // Called last, when sakana_ai is enabled again.
  if (auto* ai = f.get<sakana_ai>()) ai->nige_f2();
}

// The caught fish itself is destroyed; what lies in the bowl is a new copy of owan_kin, placed at
// a random angle up to 0.45 from the water's centre.
void ami_hantei::into_bowl(eng::GameObject& f) {
  if (owan_kin && owan_mizu) {
    eng::Random& r = engine().random();
    const float a = r.range(0.0f, 6.2831853f), d = r.range(0.0f, 0.45f);
    engine().instantiate(owan_kin, owan_mizu->transform.position() + eng::vec3(std::cos(a) * d, 0, std::sin(a) * d),
                         eng::euler({0, r.range(0.0f, 360.0f), 0}), owan_mizu);
  }
  if (splash && owan_mizu) engine().instantiate(splash, owan_mizu->transform.position(), eng::quat(1, 0, 0, 0));
  engine().destroy(&f);
  invoke("kin_tuika", 2);
}

void ami_hantei::kin_tuika() {
  // Held fish carry another tag and do not count. With a start of 10 and 2 bowled, two timers
  // bring 8 back to 10, while a fish dropped back in the meantime takes up a place.
  if (!kin || int(engine().find_all_with_tag("kin").size()) >= pool_count) return;
  eng::Random& r = engine().random();
  // A newcomer slips in at one end of the pool.
  const float x = r.range(0, 2) == 0 ? -5.6f : 5.6f;
  engine().instantiate(kin, {x, 0.7f, r.range(-11.0f, -8.4f)}, eng::euler({0, x < 0 ? 90.0f : -90.0f, 0}));
}

void ami_hantei::update() {
  if (!poi) return;
  // Released or fallen through: the fish whose quadrant no longer holds a catch.
  std::vector<eng::GameObject*> to_bowl;
  for (auto it = fish_.begin(); it != fish_.end();) {
    eng::GameObject* f = it->fish.get();
    // The fish was destroyed elsewhere, so only its record is removed.
    if (!f) {
      it = fish_.erase(it);
      continue;
    }
    if (poi->catchi(it->q)) {
      ++it;
      continue;
    }
    // The bowl needs both an untorn quadrant and ow_in; otherwise the fish falls back into the
    // pool.
    if (!poi->yabu(it->q) && poi->ow_in)
      to_bowl.push_back(f);
    else
      drop_back(*f);
    it = fish_.erase(it);
  }
  if (!to_bowl.empty()) {
    // The fish were gathered first so that c_ui holds the size of the whole batch before
    // po_keisan() runs once for each.
    poi->c_ui = int(to_bowl.size());
    for (eng::GameObject* f : to_bowl) {
      into_bowl(*f);
      poi->po_keisan();
    }
  } else if (fish_.empty() && !poi->any_catchi()) {
    poi->c_ui = 0;
  }
  // Runs after the releases, so fish that have just left no longer load the net.
  judge_strain();
}

void ami_hantei::judge_strain() {
  const float dt = float(engine().time().delta);
  const eng::vec3 p = transform().position();
  // The first call only stores a position, and a zero time step leaves the speed as it was instead
  // of dividing by zero.
  if (have_last_ && dt > 0) {
    const float v = glm::length(eng::vec2(p.x - last_pos_.x, p.z - last_pos_.z)) / dt;
    // Smooths the speed over about 0.1 s: with dt = 0.02, k is 0.2, so a jump from 0 to 5 first
    // gives 1. Steps of 0.1 s or longer take the new speed whole.
    const float k = std::min(1.0f, dt / 0.1f);
    speed_ += (v - speed_) * k;
  }
  last_pos_ = p;
  have_last_ = true;

  eng::PhysicsWorld* world = eng::PhysicsWorld::of(engine());
  const bool calm = poi->input_locked();
  const double now_t = engine().time().time;
  for (int q = 0; q < 4; ++q) {
    bool now = false;
    if (!calm && !poi->yabu(q)) {
      bool load = false, wriggle = false;
      for (const Carried& c : fish_)
        if (c.q == q && c.fish) {
          load = true;
          // A fish held longer than wriggle_after strains its quadrant even when the net is still.
          wriggle = wriggle || now_t - c.caught_at > wriggle_after;
        }
      const bool lift = now_t < lift_until_[q];
      bool push = false;
      if (speed_ > push_speed && world) {
        const eng::vec3 centre = transform().position() + transform().rotation() * quadrant_centre(q);
        // Held fish have lost the "kin" tag, so only free fish near the quadrant count as pushed.
        for (eng::Collider* c : world->overlap_sphere(centre, catch_radius))
          if (fish_of(c)) push = true;
      }
      // Locked input or a torn quadrant skips this, which leaves now false and ends any strain.
      now = lift || (load && speed_ > load_speed) || wriggle || push || speed_ > whip_speed;
    }
    // A reference, so the last line of the loop sees a flag that poi has cleared.
    bool& flag = poi->dm(q);
    // Only the change from no strain to strain calls poi, so a lasting strain is reported once and
    // not every frame.
    if (now && !strained_[q]) {
      flag = true;
      switch (q) {
        case 0:
          poi->dmr1();
          break;
        case 1:
          poi->dmr2();
          break;
        case 2:
          poi->dml1();
          break;
        default:
          poi->dml2();
          break;
      }
    } else if (!now && strained_[q]) {
      flag = false;
    }
    // The net clears the flags on release, tear and a fresh net: strain then begins anew.
    strained_[q] = now && flag;
  }
}
