// The tank's look: the templates carry the names, tags, components and wiring the game relies
// on; their meshes are sound; the visual motion stays below the root; effects remove themselves.
#include "content/looks/tank_look.h"

#include <algorithm>
#include <cmath>

#include "content/looks/swim_motion.h"
#include "content/preview/tank_preview.h"
#include "game_fixture.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "scenes/Particle_destroy.h"
#include "scenes/ScoreTextScript.h"
#include "tank/k_ai1.h"
#include "tank/kurage_col.h"

namespace {

using eng::vec3;
using eng::vec4;

// Builds creatures, food, backgrounds and effects through the content builders and inspects the
// object trees that come back. Each fixture test gets a fresh game, and one set of effect
// templates that it hands to the creature and food builders. Tests that only read fields use a
// tree as built; those that need behaviours to run wake it first and then advance frames or the
// animator. The mesh and creature checks are shared helpers, so fish and companions are held to
// the same basics. The swimming wave is also tested by itself, without the fixture, against its
// own formula.
struct TankLook : ::testing::Test {
  GameHarness g;
  // Must stay declared after g: members are initialised in declaration order, and this binds to
  // the engine g holds.
  eng::Engine& e = *g.engine;
  content::TankFx fx = content::make_tank_fx();

  // Runs before each test body, so the animation system is in place before a test wakes a creature
  // or advances a frame.
  TankLook() { e.modules().animation = std::make_unique<eng::AnimationSystem>(); }

  // Returns its argument so that a builder call can be wrapped in it. A null root passes through,
  // leaving the caller's own checks to report it.
  eng::GameObject* wake(eng::GameObject* root) {
    if (root) e.awaken(*root);
    return root;
  }
};

// Searches depth first and returns the first match, at whatever depth it lies. The starting
// object's own name is not compared, and a null start gives null.
eng::GameObject* descendant(eng::GameObject* o, const std::string& name) {
  if (!o) return nullptr;
  for (eng::GameObject* c : o->transform.children()) {
    if (c->name == name) return c;
    if (eng::GameObject* d = descendant(c, name)) return d;
  }
  return nullptr;
}

// Strict: the walk starts at the parent, so an object is not below itself. A null object gives
// false, which lets one check catch both an unset field and one pointing outside the tree.
bool is_below(const eng::GameObject* o, const eng::GameObject* root) {
  for (const eng::GameObject* p = o ? o->transform.parent() : nullptr; p; p = p->transform.parent())
    if (p == root) return true;
  return false;
}

// The food colour test pairs two of these lists by index, so the order must not change between
// calls on an unchanged tree.
std::vector<eng::MeshRenderer*> renderers(eng::GameObject* root) {
  std::vector<eng::MeshRenderer*> out;
  root->get_all_in_children(out, true);
  return out;
}

// Every mesh of a subtree draws something and indexes only its own vertices.
void expect_sound_meshes(eng::GameObject* root) {
  const auto parts = renderers(root);
  // A fatal check in a helper ends only the helper; the calling test carries on after it.
  ASSERT_FALSE(parts.empty()) << root->name;
  for (eng::MeshRenderer* r : parts) {
    ASSERT_TRUE(r->mesh) << root->name << "/" << r->game_object().name;
    const eng::Mesh& m = *r->mesh;
    EXPECT_GE(m.indices.size(), 3u) << r->game_object().name;
    EXPECT_EQ(m.indices.size() % 3, 0u) << r->game_object().name;
    EXPECT_EQ(m.normals.size(), m.positions.size()) << r->game_object().name;
    EXPECT_TRUE(m.colors.empty() || m.colors.size() == m.positions.size()) << r->game_object().name;
    const auto top = *std::max_element(m.indices.begin(), m.indices.end());
    // The largest index stands for all of them: with 8 vertices it may be 7 at most.
    EXPECT_LT(top, m.positions.size()) << r->game_object().name;
    // One sum covers three coordinates, since an infinity or a NaN in any of them leaves the sum
    // not finite.
    for (const vec3& p : m.positions) ASSERT_TRUE(std::isfinite(p.x + p.y + p.z)) << r->game_object().name;
  }
}

// What the oarfish and the companions have in common; only the largest collider radius allowed
// differs, 2.2 for the fish and 2.0 for companions. Motion comes from code, so gravity and drag
// must be off, and the collider has to be solid, not a trigger.
void expect_creature_basics(eng::GameObject* root, float max_radius) {
  auto* rb = root->get<eng::Rigidbody>();
  ASSERT_NE(rb, nullptr) << root->name;
  EXPECT_FLOAT_EQ(rb->mass, 1);
  EXPECT_FALSE(rb->use_gravity);
  EXPECT_FLOAT_EQ(rb->drag, 0);
  EXPECT_FALSE(rb->freeze_rotation);
  auto* col = root->get<eng::SphereCollider>();
  ASSERT_NE(col, nullptr) << root->name;
  EXPECT_FALSE(col->is_trigger);
  EXPECT_GT(col->radius, 0.3f);
  EXPECT_LE(col->radius, max_radius);
  auto* anim = root->get<eng::Animator>();
  ASSERT_NE(anim, nullptr);
  ASSERT_TRUE(anim->controller);
  for (const char* p : {"mot1", "mot2", "mot3"}) {
    const auto& ps = anim->controller->parameters;
    EXPECT_TRUE(std::any_of(ps.begin(), ps.end(), [&](const auto& kv) { return kv.first == p; })) << p;
  }
  // Every track of every state reaches an object below the root, never the root itself.
  for (const auto& s : anim->controller->states)
    for (const auto& t : s.clip.tracks) {
      // Needs its own check: an empty path would skip the walk below and leave o at the root,
      // which is not null and would pass.
      EXPECT_FALSE(t.path.empty()) << s.name;
      eng::GameObject* o = root;
      std::string rest = t.path;
      // Takes one name off the path per turn. For "a/b" the first turn finds child a and leaves
      // "b", the second finds b under a and leaves nothing. A missing link makes o null and ends
      // the walk.
      while (o && !rest.empty()) {
        const auto cut = rest.find('/');
        o = o->transform.find_child(rest.substr(0, cut));
        rest = cut == std::string::npos ? "" : rest.substr(cut + 1);
      }
      EXPECT_NE(o, nullptr) << s.name << ": " << t.path;
    }
  auto* ai = root->get<k_ai1>();
  ASSERT_NE(ai, nullptr);
  EXPECT_TRUE(ai->start_eff);
  EXPECT_TRUE(ai->hart_eff);
  EXPECT_TRUE(ai->scoreTextTemplate);
  EXPECT_TRUE(is_below(ai->eff_pos, root));
}

// ------------------------------------------------------------------ the oarfish

TEST_F(TankLook, OarfishTemplatesCarryTheirNamesWiringAndProportions) {
  struct Case {
    content::Growth growth;
    const char* name;
    // The body's length once scaled: the extent of its mesh along z times the scale of "body", to
    // within half a unit.
    float length;
    // Whether a "tama" object must exist with ai->tama pointing at it. When false, both must be
    // null.
    bool yolk;
  };
  for (const Case c :
       {Case{content::Growth::young, "k_01", 12, true}, Case{content::Growth::grown, "k_02", 12, false}}) {
    SCOPED_TRACE(c.name);
    eng::GameObject* f = content::build_oarfish(e, c.growth, fx);
    EXPECT_EQ(f->name, c.name);
    EXPECT_EQ(content::oarfish_name(c.growth), c.name);
    EXPECT_EQ(f->tag, "Player");
    expect_creature_basics(f, 2.2f);
    // The body's scale is how big one of the fish's units looks.
    eng::GameObject* body = f->transform.find_child("body");
    ASSERT_NE(body, nullptr);
    const float size = body->transform.local_scale.x;
    // The collider sits on the unscaled root, so its radius has to follow the body's scale by
    // hand. At a scale of 2 it must lie between 1.7 and 1.9.
    EXPECT_NEAR(f->get<eng::SphereCollider>()->radius, 0.9f * size, 0.1f);
    // The collider sits at the head end, the effects point at the head: the head is +Z.
    EXPECT_GT(f->get<eng::SphereCollider>()->center.z, 0);
    auto* ai = f->get<k_ai1>();
    // For a length of 12 the effects have to appear more than 3.6 units ahead of the root.
    EXPECT_GT(ai->eff_pos->transform.local_position.z * size, c.length * 0.3f);
    // The companions must carry this component, the oarfish must not.
    EXPECT_FALSE(f->get<kurage_col>());
    expect_sound_meshes(f);

    // mat1 holds only the body: the colour the game sets never reaches the fins.
    ASSERT_TRUE(is_below(ai->mat1, f));
    const auto tinted = renderers(ai->mat1);
    // Fatal, since the next line reads the first entry.
    ASSERT_EQ(tinted.size(), 1u);
    eng::MeshRenderer* skin = tinted[0];
    EXPECT_NEAR(skin->color.r, 0.4f, 1e-6f);
    EXPECT_NEAR(skin->emission.r, 0.25f, 0.05f);
    EXPECT_NEAR(skin->emission.b, 0.30f, 0.05f);
    // Compares two truths, so it fails both for an opaque young fish and for a see-through grown
    // one.
    EXPECT_EQ(skin->color.a < 1, c.growth == content::Growth::young) << "the young one is see-through";
    float zmin = 1e9f, zmax = -1e9f;
    for (const vec3& p : skin->mesh->positions) zmin = std::min(zmin, p.z), zmax = std::max(zmax, p.z);
    EXPECT_NEAR((zmax - zmin) * size, c.length, 0.5f);
    // Measured in mesh units, before scaling. With the tail at -6 the head must reach past 5.5, so
    // the body may not trail behind the root.
    EXPECT_GT(zmax, -zmin - 0.5f) << "centred on the root";
    const auto all = renderers(f);
    EXPECT_GE(all.size(), 3u) << "fins and eyes are parts of their own";

    eng::GameObject* tama = descendant(f, "tama");
    EXPECT_EQ(tama != nullptr, c.yolk);
    EXPECT_EQ(ai->tama, tama);
    if (tama) {
      EXPECT_LT(tama->transform.local_position.y, 0) << "under the belly";
    }
  }
}

TEST_F(TankLook, FoodColourTintsTheBodyButNotTheFins) {
  // The game state has to exist before the first frame, or k_ai1 would have none to find when it
  // starts.
  e.awaken(content::make_score_object(e));
  score* s = find_score(e);
  ASSERT_NE(s, nullptr);
  eng::GameObject* f = wake(content::build_oarfish(e, content::Growth::grown, fx));
  g.frames(1);  // k_ai1 finds the game state when it starts
  auto* ai = f->get<k_ai1>();
  eng::MeshRenderer* body = renderers(ai->mat1)[0];
  std::vector<vec4> before;
  // Copies the colours, because the renderers themselves are about to change.
  for (auto* r : renderers(f)) before.push_back(r->color);
  // The amounts are in hundredths: 100 becomes a red of 1.0 and 40 a green of 0.4.
  s->rf = 100, s->gf = 40, s->bf = 40;
  ai->apply_colour();
  EXPECT_NEAR(body->color.r, 1.0f, 1e-5f);
  EXPECT_NEAR(body->color.g, 0.4f, 1e-5f);
  const auto after = renderers(f);
  for (std::size_t i = 0; i < after.size(); ++i)
    if (after[i] != body) {
      EXPECT_EQ(after[i]->color, before[i]) << after[i]->game_object().name;
    }
}

TEST_F(TankLook, SwimmingBendsTheMeshesNotTheRoot) {
  eng::GameObject* f = wake(content::build_oarfish(e, content::Growth::grown, fx));
  // A place and a heading away from the defaults, so that a clip or behaviour that reset the root
  // would be noticed.
  f->transform.local_position = {1, 2, -9.6f};
  f->transform.local_rotation = eng::euler(0, 90, 0);
  const vec3 pos = f->transform.local_position;
  const eng::quat rot = f->transform.local_rotation;
  auto* wave = f->get<content::swim_motion>();
  ASSERT_NE(wave, nullptr);
  wave->bend_when_not_drawn = true;  // nothing draws in this test
  ASSERT_GE(wave->parts.size(), 2u);
  const content::swim_motion::Part& body = wave->parts[0];
  // A copy: the mesh's own positions are overwritten as it bends, and the distances below are
  // measured from the shape at rest.
  const std::vector<vec3> base = body.base_positions;
  const std::uint64_t version = body.renderer->mesh->version;
  auto* anim = f->get<eng::Animator>();
  eng::GameObject* body_obj = f->transform.find_child("body");
  ASSERT_NE(body_obj, nullptr);

  float head_move = 0, tail_move = 0, surge = 0;
  const float head = wave->head_z, tail = wave->tail_z, len = head - tail;
  for (const char* mot : {"mot1", "mot2", "mot3"}) {
    // The flag is up for two frames and then cleared, so each motion is started in turn and no two
    // flags are up together. The 90 frames that follow are the ones measured.
    anim->set_bool(mot, true);
    g.frames(2);
    anim->set_bool(mot, false);
    for (int i = 0; i < 90; ++i) {
      g.frames(1);
      const auto& now = body.renderer->mesh->positions;
      ASSERT_EQ(now.size(), base.size());
      for (std::size_t k = 0; k < base.size(); ++k) {
        const float d = glm::length(now[k] - base[k]);
        // Only the outer tenth at either end counts. With the head at 4 and the tail at -4 that is
        // z above 3.2 and z below -3.2.
        if (base[k].z > head - 0.1f * len) head_move = std::max(head_move, d);
        if (base[k].z < tail + 0.1f * len) tail_move = std::max(tail_move, d);
      }
      surge = std::max(surge, std::abs(body_obj->transform.local_position.z));
    }
    EXPECT_LT(glm::length(f->transform.local_position - pos), 1e-5f) << mot;
    // A quaternion and its negative are the same rotation, hence the absolute value; a result of 1
    // means the heading has not changed.
    EXPECT_GT(std::abs(glm::dot(f->transform.local_rotation, rot)), 1 - 1e-6f) << mot;
  }
  EXPECT_GT(body.renderer->mesh->version, version) << "the renderer is told the mesh changed";
  EXPECT_GT(tail_move, 0.15f);
  // If the head moved by 0.05, the tail would have to move by more than 0.2.
  EXPECT_GT(tail_move, 4 * head_move) << "the wave grows toward the tail";
  EXPECT_GT(surge, 0.05f) << "the lunge surges the body child";
}

TEST(SwimMotion, CrestsTravelFromHeadToTail) {
  content::swim_motion w;
  // Equal amplitudes at both ends, so growth along the body cannot shift the highest point and the
  // crest shows the phase alone.
  w.head_z = 4, w.tail_z = -4, w.amplitude_head = 0.2f, w.amplitude_tail = 0.2f, w.wavelength = 4;
  // Finds the z of the highest offset at time t by sampling every 0.01. The window is one
  // wavelength long, so as a crest leaves at 0 the next enters at 4. The two times compared must
  // therefore fall within one crossing, or the position would jump back up.
  const auto crest = [&](float t) {
    float best = -1e9f, at = 0;
    for (float z = 0; z < 4; z += 0.01f)  // one wavelength
      if (w.offset_at(z, t) > best) best = w.offset_at(z, t), at = z;
    return at;
  };
  const float z0 = crest(3.2f), z1 = crest(3.6f);
  EXPECT_LT(z1, z0);
  w.amplitude_head = 0.01f, w.amplitude_tail = 0.5f;
  float head = 0, tail = 0;
  // Takes the largest swing at each end over many moments; the tolerances below leave room for a
  // peak that falls between two samples.
  for (float t = 0; t < 6.3f; t += 0.1f) {
    head = std::max(head, std::abs(w.offset_at(4, t)));
    tail = std::max(tail, std::abs(w.offset_at(-4, t)));
  }
  EXPECT_NEAR(head, 0.01f, 1e-3f);
  EXPECT_NEAR(tail, 0.5f, 0.01f);
}

// The bent mesh follows the wave formula vertex by vertex, with its normals turned by the
// slope, also after the settings change between frames.
TEST(SwimMotion, BendsEachVertexByTheWaveAndTurnsItsNormal) {
  // A bare engine is enough, because the test calls apply itself and runs no frames.
  eng::Engine e;
  eng::GameObject& o = e.make_object("ribbon");
  auto& mr = o.add<eng::MeshRenderer>();
  mr.mesh = std::make_shared<eng::Mesh>();
  for (float z = -5; z <= 5; z += 0.5f) {  // past the head and the tail too
    mr.mesh->positions.push_back({0.1f, 0.2f, z});
    mr.mesh->normals.push_back({1, 0, 0});
  }
  auto& w = o.add<content::swim_motion>();
  w.head_z = 4, w.tail_z = -4, w.amplitude_head = 0.05f, w.amplitude_tail = 0.6f, w.wavelength = 3;
  // As the expected value below shows, 0.7 is added to the time, the vector is the side the mesh
  // bends to, and 1.5 multiplies the offset.
  w.add(mr, 0.7f, {1, 0, 0}, 1.5f);
  struct Case {
    float t, amplitude_scale, tail_amplitude;
  };
  // The second case halves the overall scale and the third doubles the tail's amplitude. The same
  // mesh is bent each time, so apply has to start from the base positions; building on the last
  // bend would fail from the second case on.
  for (const Case c : {Case{0.3f, 1, 0.6f}, Case{2.9f, 0.5f, 0.6f}, Case{5.1f, 1, 1.2f}}) {
    w.amplitude_tail = c.tail_amplitude;
    w.apply(c.t, c.amplitude_scale);
    const auto& m = *mr.mesh;
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
      const float z = w.parts[0].base_positions[i].z;
      const float want = 1.5f * c.amplitude_scale * w.offset_at(z, c.t + 0.7f);
      EXPECT_NEAR(m.positions[i].x - 0.1f, want, 1e-4f) << "t " << c.t << " z " << z;
      EXPECT_FLOAT_EQ(m.positions[i].y, 0.2f);
      // A normal along the bend side tilts against the slope of the curve x(z) (which has
      // no slope at the kinks where the amplitude stops growing).
      if (std::abs(z - w.head_z) < 0.01f || std::abs(z - w.tail_z) < 0.01f) continue;
      const float h = 1e-3f;
      // The slope by central difference: the change in offset between z - 0.001 and z + 0.001,
      // divided by the 0.002 between them.
      const float slope =
          1.5f * c.amplitude_scale * (w.offset_at(z + h, c.t + 0.7f) - w.offset_at(z - h, c.t + 0.7f)) / (2 * h);
      // On a curve with slope s, the normal (1, 0, 0) turns to the direction (1, 0, -s), so a
      // slope of 0.2 gives a ratio of -0.2. Using the ratio makes the normal's length irrelevant.
      EXPECT_NEAR(m.normals[i].z / m.normals[i].x, -slope, 2e-2f) << "t " << c.t << " z " << z;
    }
  }
}

// ------------------------------------------------------------------ companions

TEST_F(TankLook, CompanionsCarryTheirNamesAndSizeClasses) {
  // The minimums start far too high and the maximum at zero, so the first real radius replaces
  // them.
  float small = 0, medium_min = 1e9f, medium_max = 0, large_min = 1e9f;
  for (int kind = 1; kind <= 8; ++kind) {
    SCOPED_TRACE(kind);
    eng::GameObject* c = content::build_companion(e, kind, fx);
    const std::string prefix = "k_" + std::to_string(kind);
    EXPECT_EQ(c->name.rfind(prefix, 0), 0u) << c->name;
    EXPECT_EQ(c->name, content::companion_name(kind));
    EXPECT_EQ(c->tag, "tomo" + std::to_string(kind));
    expect_creature_basics(c, 2.0f);
    EXPECT_NE(c->get<kurage_col>(), nullptr);
    auto* ai = c->get<k_ai1>();
    // Companions have no separate body part to tint; their colours come from the kura_c states
    // checked below.
    EXPECT_EQ(ai->mat1, nullptr);
    EXPECT_EQ(ai->tama, nullptr);
    auto* anim = c->get<eng::Animator>();
    for (int n = 0; n <= 8; ++n) EXPECT_NE(anim->controller->find("kura_c" + std::to_string(n)), nullptr) << n;
    expect_sound_meshes(c);
    // Translucent bells, a glow part.
    bool bell = false, glow = false;
    for (auto* r : renderers(c)) {
      // Looks for at least one part of each sort: alpha blended without casting depth for the
      // bell, additive for the glow.
      bell |= r->blend == eng::BlendMode::alpha && !r->cast_depth;
      glow |= r->blend == eng::BlendMode::additive;
    }
    EXPECT_TRUE(bell);
    EXPECT_TRUE(glow);
    const float r = c->get<eng::SphereCollider>()->radius;
    // Kind 2 alone is small, kinds 5, 6 and 8 are large, and 1, 3, 4 and 7 fall in between. The
    // checks after the loop demand a gap between the classes, not exact radii.
    if (kind == 2)
      small = r;
    else if (kind == 5 || kind == 6 || kind == 8)
      large_min = std::min(large_min, r);
    else
      medium_min = std::min(medium_min, r), medium_max = std::max(medium_max, r);
  }
  EXPECT_LT(small, medium_min);
  EXPECT_LT(medium_max, large_min);
}

TEST_F(TankLook, ColourStatesGiveEachCompanionDistinctGlowTones) {
  for (int kind : {1, 5}) {
    SCOPED_TRACE(kind);
    eng::GameObject* c = wake(content::build_companion(e, kind, fx));
    auto* anim = c->get<eng::Animator>();
    eng::GameObject* glow = descendant(c, "glow");
    ASSERT_NE(glow, nullptr);
    std::vector<vec4> tones;
    for (int n = 0; n <= 8; ++n) {
      anim->play("kura_c" + std::to_string(n));
      // A short step, enough for the state to set the colour while it is still playing.
      anim->advance(0.05f);
      tones.push_back(glow->get<eng::MeshRenderer>()->color);
      // The colour stays after the state hands back to swimming.
      anim->advance(0.5f);
      anim->advance(0.5f);
      EXPECT_EQ(anim->current_state(), "swim");
      EXPECT_EQ(glow->get<eng::MeshRenderer>()->color, tones.back());
    }
    // Compares each pair once: nine tones make 36 pairs.
    for (std::size_t i = 0; i < tones.size(); ++i)
      for (std::size_t j = i + 1; j < tones.size(); ++j) EXPECT_NE(tones[i], tones[j]) << i << " " << j;
    // Coral pink is warm, deep-sea cyan is cold.
    EXPECT_GT(tones[2].r, tones[2].b);
    EXPECT_GT(tones[4].b, tones[4].r);
  }
}

TEST_F(TankLook, BellsBeatAndComeBack) {
  eng::GameObject* c = wake(content::build_companion(e, 3, fx));
  auto* pulse = c->get<content::bell_pulse>();
  ASSERT_NE(pulse, nullptr);
  ASSERT_NE(pulse->bell, nullptr);
  float lo = 1e9f, hi = 0;
  for (int i = 0; i < 240; ++i) {
    g.frames(1);
    lo = std::min(lo, pulse->bell->transform.local_scale.x);
    hi = std::max(hi, pulse->bell->transform.local_scale.x);
  }
  // With a depth of 0.2, the narrowest scale seen must be below 0.84 but no less than 0.7, and the
  // widest must be back near 1.
  EXPECT_LT(lo, 1 - pulse->depth * 0.8f);
  EXPECT_NEAR(hi, 1, 0.02f);
  EXPECT_GE(lo, 1 - pulse->depth * 1.5f - 1e-4f);
  // A beat starts and ends at zero, so the bell is at its resting size where one beat meets the
  // next.
  EXPECT_FLOAT_EQ(content::bell_pulse::beat_shape(0), 0);
  EXPECT_FLOAT_EQ(content::bell_pulse::beat_shape(1), 0);
}

// ------------------------------------------------------------------ food

TEST_F(TankLook, FoodPiecesAreNamedByTheirColourWord) {
  const char* words[] = {"white", "red", "blue", "yellow", "green"};
  for (int kind = 1; kind <= 5; ++kind) {
    SCOPED_TRACE(kind);
    eng::GameObject* f = content::build_food(e, kind, fx);
    // Matches the start of the name only; kinds count from 1, so kind 3 must begin with "blue".
    EXPECT_EQ(f->name.rfind(words[kind - 1], 0), 0u) << f->name;
    EXPECT_EQ(content::food_name(kind), f->name);
    EXPECT_EQ(f->tag, "esa");
    auto* rb = f->get<eng::Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FALSE(rb->use_gravity);
    ASSERT_NE(f->get<eng::SphereCollider>(), nullptr);
    EXPECT_NEAR(f->get<eng::SphereCollider>()->radius, 0.35f, 0.05f);
    ASSERT_NE(f->get<eng::Animator>(), nullptr);
    ASSERT_NE(f->get<k_ai1>(), nullptr);
    EXPECT_TRUE(f->get<k_ai1>()->start_eff);
    expect_sound_meshes(f);
  }
}

// ------------------------------------------------------------------ backgrounds

TEST_F(TankLook, BackgroundsStandBehindTheTankAndFillTheView) {
  for (int n = 0; n <= 9; ++n) {
    SCOPED_TRACE(n);
    eng::GameObject* bg = content::build_background(e, n);
    // Backgrounds count from 0 but their names from 01: 0 gives bg01, 8 gives bg09 and 9 gives
    // bg10.
    const std::string want = n < 9 ? "bg0" + std::to_string(n + 1) : "bg10";
    EXPECT_EQ(bg->name, want);
    EXPECT_EQ(content::background_name(n), want);
    EXPECT_EQ(bg->tag, "bg");
    std::vector<eng::Collider*> cols;
    bg->get_all_in_children(cols, true);
    // Scenery must stay out of the physics, children included, so that creatures and food cannot
    // bump into it.
    EXPECT_TRUE(cols.empty());
    std::vector<eng::Rigidbody*> bodies;
    bg->get_all_in_children(bodies, true);
    EXPECT_TRUE(bodies.empty());
    expect_sound_meshes(bg);
    vec3 lo(1e9f), hi(-1e9f);
    for (auto* r : renderers(bg)) {
      // Takes the vertices to world space, so the limits below hold for what is placed in the tank
      // and not for each mesh's own coordinates.
      const glm::mat4 m = r->game_object().transform.local_to_world();
      for (const vec3& p : r->mesh->positions) {
        const vec3 w = vec3(m * eng::vec4(p, 1));
        lo = glm::min(lo, w), hi = glm::max(hi, w);
      }
    }
    // Drifting particles start behind the food too.
    std::vector<eng::ParticleSystem*> drifts;
    bg->get_all_in_children(drifts, true);
    for (auto* p : drifts) {
      const float z = p->game_object().transform.position().z;
      // Counts the whole emitting radius: a source at z 8 with radius 3 spans 5 to 11 and fits.
      EXPECT_GE(z - p->shape_radius, 3.9f) << p->game_object().name;
      EXPECT_LE(z + p->shape_radius, 14.5f) << p->game_object().name;
      EXPECT_TRUE(p->looping) << p->game_object().name;
    }
    // Nothing reaches toward the swimming plane or the food.
    EXPECT_GE(lo.z, 3.9f);
    EXPECT_LE(hi.z, 15.5f);
    // The tank camera's view at z 14 (16:9 and wider).
    EXPECT_LE(lo.x, -42);
    EXPECT_GE(hi.x, 42);
    EXPECT_LE(lo.y, -14);
    EXPECT_GE(hi.y, 25);
  }
}

TEST_F(TankLook, EveryBackgroundHasLightAndPlantsThatSway) {
  // Each keeps a still picture for what does not move, and moves something: its light shafts
  // (or the light on its floor), and its plants where it has any. Weights stay where a sway
  // reads as gentle: nothing moves more than a couple of units.
  for (int n = 0; n <= 9; ++n) {
    SCOPED_TRACE(n);
    eng::GameObject* bg = content::build_background(e, n);
    int moving = 0, still = 0;
    bool light_moves = false;
    for (auto* r : renderers(bg)) {
      if (!r->sway.moves()) {
        ++still;
        continue;
      }
      ++moving;
      EXPECT_FALSE(r->texture) << r->game_object().name;
      ASSERT_EQ(r->mesh->uvs.size(), r->mesh->positions.size()) << r->game_object().name;
      for (const eng::vec2& uv : r->mesh->uvs) {
        EXPECT_GE(uv.x, 0) << r->game_object().name;
        // For a part that sways, uv.x is the weight of each vertex, which is why such a part has
        // no texture. Weight times offset length is how far it travels: an offset of length 2 at
        // weight 1.5 just meets the limit of 3.
        EXPECT_LE(uv.x * glm::length(r->sway.offset), 3.0f) << r->game_object().name;
      }
      const std::string& name = r->game_object().name;
      light_moves = light_moves || name == "rays" || name == "floor_light";
    }
    EXPECT_TRUE(light_moves);
    EXPECT_GE(moving, 2);
    EXPECT_GE(still, 4);  // the wall, the floor and its shapes stay in the picture
  }
  // The kelp forest's kelp sways.
  eng::GameObject* kelp = content::build_background(e, 2);
  eng::GameObject* plants = kelp->transform.find_child("plants");
  ASSERT_NE(plants, nullptr);
  EXPECT_TRUE(plants->get<eng::MeshRenderer>()->sway.moves());
}

TEST_F(TankLook, BackgroundsDiffer) {
  std::vector<vec4> walls;
  for (int n = 0; n <= 9; ++n) {
    eng::GameObject* bg = content::build_background(e, n);
    eng::GameObject* wall = bg->transform.find_child("wall");
    ASSERT_NE(wall, nullptr);
    const auto& m = *wall->get<eng::MeshRenderer>()->mesh;
    vec4 sum(0);
    for (const vec4& c : m.colors) sum += c;
    // The mean vertex colour stands for the whole wall, so the wall's mesh must have vertex
    // colours to divide by.
    walls.push_back(sum / float(m.colors.size()));
  }
  for (std::size_t i = 0; i < walls.size(); ++i)
    for (std::size_t j = i + 1; j < walls.size(); ++j)
      EXPECT_GT(glm::length(walls[i] - walls[j]), 0.03f) << i << " and " << j << " look alike";
}

// ------------------------------------------------------------------ effects

TEST_F(TankLook, EffectsCarryTheirPartsAndRemoveThemselves) {
  // The templates are instantiated below, so an unset one has to stop the test here.
  ASSERT_TRUE(fx.splash && fx.hearts && fx.score_text && fx.touch);
  struct Case {
    const eng::Template* t;
    bool particles;
  };
  for (const Case c :
       {Case{&fx.splash, true}, Case{&fx.hearts, true}, Case{&fx.touch, true}, Case{&fx.score_text, false}}) {
    SCOPED_TRACE(c.t->name);
    eng::GameObject* o = e.instantiate(*c.t, vec3(0, 6, 0), eng::quat(1, 0, 0, 0));
    ASSERT_NE(o, nullptr);
    // Tells whether the object still exists; the raw pointer could not be used for that once the
    // effect has removed itself.
    eng::Ref<eng::GameObject> ref(o);
    if (c.particles) {
      auto* ps = o->get<eng::ParticleSystem>();
      ASSERT_NE(ps, nullptr);
      EXPECT_FALSE(ps->looping);
      EXPECT_NE(o->get<Particle_destroy>(), nullptr);
      std::vector<eng::ParticleSystem*> all;
      o->get_all_in_children(all, true);
      for (auto* p : all) EXPECT_FALSE(p->looping);
    } else {
      auto* t = o->get<eng::TextMesh>();
      ASSERT_NE(t, nullptr);
      EXPECT_TRUE(t->outline);
      // Readable once k_ai1 scales it to its score scale.
      EXPECT_GT(t->character_size * 0.3f, 0.5f);
      EXPECT_EQ(t->color, vec4(1));
      EXPECT_NE(o->get<ScoreTextScript>(), nullptr);
    }
    g.frames(2);
    EXPECT_TRUE(ref) << "still showing just after it began";
    g.run_for(3);
    EXPECT_FALSE(ref) << "gone after it played";
  }
}

TEST_F(TankLook, PreviewScenesBuild) {
  content::register_tank_preview(e);
  for (const char* s : {"tank_look", "tank_look_bg7"}) {
    SCOPED_TRACE(s);
    ASSERT_TRUE(e.has_scene(s));
    e.load_scene(s);
    g.frames(3);
    EXPECT_EQ(e.scene_name(), s);
    EXPECT_NE(e.find_with_tag("Player"), nullptr);
    EXPECT_NE(e.find_with_tag("bg"), nullptr);
  }
  // The loop ends in tank_look_bg7, which has no food; tank_look is loaded again to count its five
  // pieces and find all eight companions.
  EXPECT_EQ(e.find_all_with_tag("esa").size(), 0u);
  e.load_scene("tank_look");
  g.frames(2);
  EXPECT_EQ(e.find_all_with_tag("esa").size(), 5u);
  for (int k = 1; k <= 8; ++k) EXPECT_NE(e.find_with_tag("tomo" + std::to_string(k)), nullptr) << k;
}

}  // namespace
