// The draw pass: every view, its background layers and the visible instances by depth.
#include "platform/engine/world.h"

#include <algorithm>
#include <cmath>

namespace voltea {

namespace {
// Beyond this many distinct depths the order is sorted instead of bucketed.
constexpr size_t kMaxDepthBuckets = 64;
}  // namespace

void World::drawOrder(std::vector<Instance*>& order) {
  // Higher depth first, creation order within one depth. A room has a handful of depths, so
  // the order is a stable distribution into one bucket per depth: linear in the instances.
  order.clear();
  depthOf_.clear();
  bucketOf_.clear();
  size_t last = 0;
  bool bucketed = true;
  for (auto& p : instances_) {
    Instance* i = p.get();
    if (i->dead_ || !i->visible) continue;
    double d = i->depth;
    if (std::isnan(d)) bucketed = false;
    if (bucketed && (depthOf_.empty() || depthOf_[last] != d)) {
      auto at = std::find(depthOf_.begin(), depthOf_.end(), d);
      if (at == depthOf_.end()) {
        if (depthOf_.size() == kMaxDepthBuckets) {
          bucketed = false;
        } else {
          depthOf_.push_back(d);
          at = depthOf_.end() - 1;
        }
      }
      last = static_cast<size_t>(at - depthOf_.begin());
    }
    order.push_back(i);
    bucketOf_.push_back(static_cast<uint8_t>(last));
  }
  if (!bucketed) {
    std::stable_sort(order.begin(), order.end(), [](Instance* a, Instance* b) { return a->depth > b->depth; });
    return;
  }
  // Rank the depths, count each bucket, then place every instance after its bucket's start.
  size_t nb = depthOf_.size();
  std::vector<size_t> rank(nb), start(nb + 1, 0);
  for (size_t b = 0; b < nb; ++b) rank[b] = b;
  std::sort(rank.begin(), rank.end(), [&](size_t a, size_t b) { return depthOf_[a] > depthOf_[b]; });
  std::vector<size_t> position(nb);
  for (size_t r = 0; r < nb; ++r) position[rank[r]] = r;
  for (uint8_t b : bucketOf_) ++start[position[b] + 1];
  for (size_t r = 0; r < nb; ++r) start[r + 1] += start[r];
  drawScratch_.resize(order.size());
  for (size_t k = 0; k < order.size(); ++k) drawScratch_[start[position[bucketOf_[k]]]++] = order[k];
  order.swap(drawScratch_);
}

namespace {
// What a view shows, with a generous margin: a turned view shows more than its rectangle.
Rect shownBy(const ViewState& view) {
  double margin = std::max(view.w, view.h) * (view.angle != 0 ? 0.5 : 0.05) + 64;
  return Rect{view.x - margin, view.y - margin, view.x + view.w + margin, view.y + view.h + margin};
}
}  // namespace

bool World::mayShow(const Instance& i, const Rect& shown) const {
  return mayShowAt(*i.chunk_, InstanceColumns::at(i.slot_), (i.kind_->reactions & kReactDraw) != 0, shown);
}

bool World::mayShowAt(const InstanceColumns::Chunk& c, uint32_t j, bool drawsItself, const Rect& shown) const {
  const int sprite = c.sprite[j];
  if (sprite < 0 || drawsItself) return true;
  const double x = c.x[j], y = c.y[j];
  if (static_cast<size_t>(sprite) >= masks_.size()) return Rect{x, y, x, y}.overlaps(shown);  // no mask
  // The reach of the mask first: most of a long level is turned away without its box. One
  // pixel more than the reach, so that rounding in the box never decides.
  double r = reachAt(c, j, static_cast<size_t>(sprite)) + 1;
  if (x + r <= shown.left || x - r >= shown.right || y + r <= shown.top || y - r >= shown.bottom) return false;
  return placedBox(masks_[static_cast<size_t>(sprite)], poseAt(c, j)).overlaps(shown);
}

bool World::gatherShown(const Rect& shown, std::vector<std::pair<double, Instance*>>& out) {
  // Creation order as gathered; then higher depth first, creation order within one depth.
  // The view turns away most of a long level by the columns alone, before any instance is read.
  out.clear();
  const size_t n = instances_.size();
  for (size_t k = 0; k < n; ++k) {
    const Slot s = slots_[k];
    const InstanceColumns::Chunk& c = columns_.chunk(s);
    const uint32_t j = InstanceColumns::at(s);
    if (c.dead[j] || !c.visible[j]) continue;
    const double depth = c.depth[j];
    if (std::isnan(depth)) return false;
    if (mayShowAt(c, j, (flags_[k] & kReactDraw) != 0, shown)) out.emplace_back(depth, instances_[k].get());
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  return true;
}

void World::draw(DrawTarget& target) {
  target.beginFrame(backgroundColor_);
  std::array<ViewState, kViewCount> drawn;
  size_t views = 0;
  if (viewsEnabled_) {
    for (const ViewState& v : views_)
      if (v.visible) drawn[views++] = v;
  } else {
    ViewState& whole = drawn[views++];
    whole = ViewState{};
    whole.visible = true;
    whole.w = whole.portW = kScreenWidth;
    whole.h = whole.portH = kScreenHeight;
  }
  // Each view's instances are picked and ordered before anything is drawn: culling by the view
  // comes before any work on an instance it does not show. Depths that are not numbers have
  // no order that a part of the instances would keep: then every instance is ordered at once.
  if (shownLists_.size() < views) shownLists_.resize(views);
  bool picked = true;
  for (size_t v = 0; v < views && picked; ++v) picked = gatherShown(shownBy(drawn[v]), shownLists_[v]);
  if (!picked) drawOrder(drawList_);

  for (size_t v = 0; v < views; ++v) {
    const ViewState& view = drawn[v];
    target.beginView(view);
    for (const auto& layer : backgrounds_)
      if (layer.visible && !layer.foreground) target.drawBackground(layer, roomWidth_, roomHeight_);
    Rect shown = shownBy(view);
    // Asked again when drawn: an instance drawn earlier may have changed this one.
    auto drawOne = [&](Instance* i) {
      if (!i->dead_ && mayShow(*i, shown)) i->onDraw(target.renderer());
    };
    if (picked) {
      for (const auto& [depth, i] : shownLists_[v]) drawOne(i);
    } else {
      for (Instance* i : drawList_) drawOne(i);
    }
    for (const auto& layer : backgrounds_)
      if (layer.visible && layer.foreground) target.drawBackground(layer, roomWidth_, roomHeight_);
  }
  target.endFrame();
}

}  // namespace voltea
