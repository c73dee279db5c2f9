// The world's construction: masks and collision tables prepared once per set of content.
#include "platform/engine/world.h"

#include <stdexcept>

#include "platform/engine/snapshot_codec.h"
#include "platform/engine/world_pending.h"

namespace voltea {

// The registries and globals are held by reference and must outlive the world. The sprite tables
// are filled once here, so a sprite registered later would have no entry.
World::World(const KindRegistry& kinds, const RoomRegistry& rooms, const SpriteRegistry& sprites,
             FieldSet& globals, Services services)
    : kinds_(kinds), rooms_(rooms), sprites_(sprites), globals_(globals), services_(services) {
  if (!kinds_.finalized()) throw std::logic_error("kind registry not finalized");
  masks_.reserve(sprites_.size());
  for (size_t i = 0; i < sprites_.size(); ++i) {
    masks_.push_back(prepareMask(sprites_.at(int(i))));
    reach_.push_back(masks_.back().reach);
    frames_.push_back(sprites_.at(int(i)).frames);
    origins_.push_back({sprites_.at(int(i)).originX, sprites_.at(int(i)).originY});
  }
  // Indexed directly by kind number, so a highest number of 4 needs 5 entries, gaps included.
  byKind_.resize(static_cast<size_t>(kinds_.maxNumber() + 1));
  isTarget_.assign(byKind_.size(), false);
  kindFlags_.assign(byKind_.size(), 0);
  // Kinds with the same run reaction share one place in `runs_`; 0 stands for none.
  auto runIndex = [&](RunReaction r) -> uint32_t {
    if (!r) return 0;
    for (size_t i = 1; i < runs_.size(); ++i)
      if (runs_[i] == r) return static_cast<uint32_t>(i);
    // Each place gets four bits of the flags, so 15 is the last that fits.
    if (runs_.size() > kRunMask) return 0;  // no room left: taken one by one
    runs_.push_back(r);
    return static_cast<uint32_t>(runs_.size() - 1);
  };
  for (int k = 0; k <= kinds_.maxNumber(); ++k) {
    const KindInfo* info = kinds_.byNumber(k);
    if (!info) continue;
    // Places 1, 2 and 0 add 1 << 16 | 2 << 20; the reactions must stay below bit 16.
    kindFlags_[static_cast<size_t>(k)] = info->reactions | runIndex(info->beginStepRun) << kBeginStepRunShift |
                                         runIndex(info->stepRun) << kStepRunShift |
                                         runIndex(info->endStepRun) << kEndStepRunShift;
    if (!info->collisions.empty()) colliderKinds_.push_back(k);
    for (const auto& entry : info->collisions)
      if (const KindInfo* other = kinds_.byNumber(entry.other))
        for (int member : other->family) isTarget_[static_cast<size_t>(member)] = true;
  }
}

// Defined here because the unique_ptr members need PendingState and FieldPlan complete to delete
// them.
World::~World() = default;

}  // namespace voltea
