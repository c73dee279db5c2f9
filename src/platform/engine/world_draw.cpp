// The draw pass: every view, its background layers and the visible instances by depth.
#include "platform/engine/world.h"

#include <algorithm>

namespace voltea {

// ---- Drawing ----------------------------------------------------------------------------

void World::draw(DrawTarget& target) {
  target.beginFrame(backgroundColor_);
  std::vector<Instance*> order;
  order.reserve(instances_.size());
  for (auto& p : instances_)
    if (!p->dead_ && p->visible) order.push_back(p.get());
  std::stable_sort(order.begin(), order.end(), [](Instance* a, Instance* b) { return a->depth > b->depth; });

  auto drawView = [&](const ViewState& view) {
    target.beginView(view);
    for (const auto& layer : backgrounds_)
      if (layer.visible && !layer.foreground) target.drawBackground(layer, roomWidth_, roomHeight_);
    // Generous culling margin: a turned view shows more than its rectangle.
    double margin = std::max(view.w, view.h) * (view.angle != 0 ? 0.5 : 0.05) + 64;
    Rect shown{view.x - margin, view.y - margin, view.x + view.w + margin, view.y + view.h + margin};
    for (Instance* i : order) {
      if (i->dead_) continue;
      if (i->sprite >= 0 && !(i->kind_->reactions & kReactDraw) && !bbox(*i).overlaps(shown)) continue;
      i->onDraw(target.renderer());
    }
    for (const auto& layer : backgrounds_)
      if (layer.visible && layer.foreground) target.drawBackground(layer, roomWidth_, roomHeight_);
  };
  if (viewsEnabled_) {
    for (const ViewState& v : views_)
      if (v.visible) drawView(v);
  } else {
    ViewState whole;
    whole.visible = true;
    whole.w = whole.portW = kScreenWidth;
    whole.h = whole.portH = kScreenHeight;
    drawView(whole);
  }
  target.endFrame();
}
}  // namespace voltea
