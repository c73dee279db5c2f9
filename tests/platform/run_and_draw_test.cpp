// Reactions taken by many instances in one call keep the frame order; the draw pass keeps
// depth then creation order and turns away what no view shows; older snapshots still read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine_fixture.h"

namespace voltea::test {
namespace {

std::vector<size_t>& batches() {
  static std::vector<size_t> b;
  return b;
}

// Notes its step; offers the same step for many at once.
class Runner : public Instance {
  VOLTEA_KIND(Runner, 11)
 public:
  std::string tag;
  void onStep() override { trace().push_back("step:" + tag); }
  using StepRunOf = Runner;
  static void stepRun(const Run& run) {
    batches().push_back(run.count);
    for (size_t k = 0; k < run.count; ++k)
      if (run.instances[k]->alive()) static_cast<Runner*>(run.instances[k])->onStep();
  }
};

class SubRunner : public Runner {  // takes its parent's run
  VOLTEA_KIND(SubRunner, 12)
};

class OwnStep : public Runner {  // a step of its own: taken alone
  VOLTEA_KIND(OwnStep, 13)
 public:
  void onStep() override { trace().push_back("own:" + tag); }
};

class Mourned : public Runner {  // a destroy reaction: taken alone
  VOLTEA_KIND(Mourned, 14)
 public:
  void onDestroy() override {}
};

// Steps one by one, and may remove another instance in its step.
class Loner : public Instance {
  VOLTEA_KIND(Loner, 15)
 public:
  Instance* victim = nullptr;
  void onStep() override {
    trace().push_back("loner");
    if (victim) victim->destroy();
  }
};

class Still : public Instance {  // no step at all
  VOLTEA_KIND(Still, 16)
};

// Changes the kind of others in its step.
class Switcher : public Instance {
  VOLTEA_KIND(Switcher, 19)
 public:
  std::vector<std::pair<Instance*, int>> changes;
  void onStep() override {
    trace().push_back("switch");
    for (auto [who, kind] : changes) world().changeKind(who, kind);
  }
};

// Offers its end step for many at once.
class Ender : public Instance {
  VOLTEA_KIND(Ender, 17)
 public:
  std::string tag;
  void onEndStep() override { trace().push_back("end:" + tag); }
  using EndStepRunOf = Ender;
  static void endStepRun(const Run& run) {
    batches().push_back(run.count);
    for (size_t k = 0; k < run.count; ++k)
      if (run.instances[k]->alive()) static_cast<Ender*>(run.instances[k])->onEndStep();
  }
};

class LoneEnder : public Instance {  // an end step of its own, taken alone
  VOLTEA_KIND(LoneEnder, 18)
 public:
  Instance* victim = nullptr;
  void onEndStep() override {
    trace().push_back("lone");
    if (victim) victim->destroy();
  }
};

struct RunContent {
  KindRegistry kinds;
  RoomRegistry rooms;
  SpriteRegistry sprites;
  int box = -1;
  RunContent() {
    kinds.add<Runner>();
    kinds.add<SubRunner, Runner>();
    kinds.add<OwnStep, Runner>();
    kinds.add<Mourned, Runner>();
    kinds.add<Loner>();
    kinds.add<Still>();
    kinds.add<Ender>();
    kinds.add<LoneEnder>();
    kinds.add<Switcher>();
    kinds.finalize();
    SpriteDef b;
    b.name = "box";
    b.width = b.height = 20;
    b.originX = b.originY = 10;
    box = sprites.add(b);
    RoomDef room;
    room.name = "only";
    rooms.add(room);
  }
};

struct RunWorld {
  RunContent content;
  TestGlobals globals;
  World world{content.kinds, content.rooms, content.sprites, globals, Services{}};
  RunWorld() {
    trace().clear();
    batches().clear();
    world.setStartRoom(0);
    world.step(InputState{});
  }
  template <class T> T* make(const std::string& tag) {
    T* t = world.create<T>(0, 0);
    t->tag = tag;
    return t;
  }
};

TEST(RunReactions, KeepCreationOrderAroundInstancesTakenAlone) {
  RunWorld t;
  t.make<Runner>("a");
  t.make<SubRunner>("b");
  t.world.create<Still>(0, 0);
  t.make<Runner>("c");
  auto* loner = t.world.create<Loner>(0, 0);
  t.make<Runner>("d");
  t.make<OwnStep>("e");
  t.make<Mourned>("f");
  t.make<Runner>("g");
  auto* h = t.make<Runner>("h");
  loner->victim = h;  // removed before its turn comes
  trace().clear();
  batches().clear();
  t.world.step(InputState{});
  EXPECT_EQ(trace(), (std::vector<std::string>{"step:a", "step:b", "step:c", "loner", "step:d", "own:e",
                                               "step:f", "step:g"}));
  // a, b and c gather across the instance without a step; h is gone before its turn.
  EXPECT_EQ(batches(), (std::vector<size_t>{3, 1, 1}));
}

TEST(RunReactions, AChangeOfKindInTheStepIsSeenByTheRestOfThePass) {
  RunWorld t;
  auto* a = t.make<Runner>("a");
  auto* switcher = t.world.create<Switcher>(0, 0);
  auto* still = t.world.create<Still>(0, 0);
  auto* b = t.make<Runner>("b");
  t.make<Runner>("c");
  // The one before has had its step; the still one, later, now has one; b has none.
  switcher->changes = {{a, OwnStep::kKindNumber}, {still, Runner::kKindNumber}, {b, Still::kKindNumber}};
  trace().clear();
  batches().clear();
  t.world.step(InputState{});
  EXPECT_EQ(trace(), (std::vector<std::string>{"step:a", "switch", "step:", "step:c"}));
  EXPECT_EQ(batches(), (std::vector<size_t>{1, 2}));
  switcher->changes.clear();
  trace().clear();
  t.world.step(InputState{});
  EXPECT_EQ(trace(), (std::vector<std::string>{"own:", "switch", "step:", "step:c"}));
}

TEST(RunReactions, EndStepsTakenTogetherKeepCreationOrder) {
  RunWorld t;
  auto ender = [&](const char* tag) { t.world.create<Ender>(0, 0)->tag = tag; };
  ender("a");
  ender("b");
  auto* lone = t.world.create<LoneEnder>(0, 0);
  ender("c");
  auto* d = t.world.create<Ender>(0, 0);
  d->tag = "d";
  lone->victim = d;  // gone before its turn
  trace().clear();
  batches().clear();
  t.world.step(InputState{});
  EXPECT_EQ(trace(), (std::vector<std::string>{"end:a", "end:b", "lone", "end:c"}));
  EXPECT_EQ(batches(), (std::vector<size_t>{2, 1}));  // d is passed over, not handed to the run
}

// Records the x of every sprite drawn.
class XRecorder final : public DrawTarget, public Renderer {
 public:
  void beginFrame(Color) override { xs.clear(); }
  void beginView(const ViewState&) override {}
  void drawBackground(const BackgroundLayer&, int, int) override {}
  Renderer& renderer() override { return *this; }
  void endFrame() override {}
  void drawSprite(int, double, double x, double, double, double, double, Color, double) override {
    xs.push_back(x);
  }
  void drawText(double, double, std::string_view, const TextStyle&) override {}
  void drawRect(double, double, double, double, Color, double, bool) override {}
  void drawRoundRect(double, double, double, double, double, Color, double, bool) override {}
  void drawLine(double, double, double, double, double, Color, double) override {}
  void drawEllipse(double, double, double, double, Color, double, bool) override {}
  std::vector<double> xs;
};

TEST(DrawPass, OrdersByDepthThenCreationForFewAndManyDepths) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<double> depths;
  };
  std::vector<double> many;
  for (int i = 0; i < 150; ++i) many.push_back((i * 37) % 90);  // more depths than buckets
  std::vector<Case> cases = {
      {"one depth", {0, 0, 0, 0}},
      {"a few", {3, -1, 0, 3, 10, -1, 0, 10, 3}},
      {"signed zeros", {0.0, -0.0, 1, -0.0, 0.0}},
      {"many", many},
      {"a NaN", {1, nan, 2, 1, nan, 0}},
  };
  for (const Case& c : cases) {
    RunWorld t;
    std::vector<Instance*> made;
    for (size_t k = 0; k < c.depths.size(); ++k) {
      Instance* i = t.world.create<Still>(10.0 + static_cast<double>(k), 100);
      i->sprite = t.content.box;
      i->depth = c.depths[k];
      made.push_back(i);
    }
    made.front()->visible = false;
    made.back()->destroy();
    std::vector<Instance*> expected;
    for (Instance* i : made)
      if (i->visible && i->alive()) expected.push_back(i);
    std::stable_sort(expected.begin(), expected.end(), [](Instance* a, Instance* b) { return a->depth > b->depth; });
    std::vector<double> xs;
    for (Instance* i : expected) xs.push_back(i->x);
    XRecorder target;
    t.world.draw(target);
    EXPECT_EQ(target.xs, xs) << c.what;
  }
}

TEST(DrawPass, TurnsAwayWhatLiesOutsideTheViewAndItsMargin) {
  RunWorld t;
  // The whole screen is shown with a margin of 0.05 of its width plus 64 pixels (108.45).
  struct Case {
    double x, angle;
    bool drawn;
  };
  std::vector<Case> cases = {
      {400, 0, true},      {-118, 0, true},     {-119, 0, false},   {889 + 118, 0, true},
      {889 + 119, 0, false}, {-121, 45, true}, {-124, 45, false}, {5000, 0, false},
  };
  for (const Case& c : cases) {
    Instance* i = t.world.create<Still>(c.x, 100);
    i->sprite = t.content.box;
    i->angle = c.angle;
  }
  XRecorder target;
  t.world.draw(target);
  std::vector<double> expected;
  for (const Case& c : cases)
    if (c.drawn) expected.push_back(c.x);
  EXPECT_EQ(target.xs, expected);
}

TEST(DrawPass, EachViewDrawsWhatItShowsByDepthThenCreation) {
  RunWorld t;
  t.world.setViewsEnabled(true);
  auto& views = t.world.views();
  views[0].visible = true;  // the room's left screen
  views[2].visible = true;  // a screen far to the right
  views[2].x = 5000;
  struct Case {
    double x, depth;
  } cases[] = {{100, 0}, {5100, 1}, {200, 5}, {5200, 5}, {300, 0}, {2500, 0}, {5300, 1}};
  for (const Case& c : cases) {
    Instance* i = t.world.create<Still>(c.x, 100);
    i->sprite = t.content.box;
    i->depth = c.depth;
  }
  XRecorder target;
  t.world.draw(target);
  EXPECT_EQ(target.xs, (std::vector<double>{200, 100, 300, 5200, 5100, 5300}));
}

}  // namespace
}  // namespace voltea::test
