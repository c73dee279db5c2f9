// Room entry, restarts, persistent rooms, snapshot restores: the changes taken between frames.
#include "platform/engine/world.h"

#include <string>
#include <utility>

#include "platform/engine/snapshot_codec.h"
#include "platform/engine/world_pending.h"

namespace voltea {


// ---- Rooms ------------------------------------------------------------------------------

void World::gotoRoom(int room) {
  if (!rooms_.valid(room)) return;
  if (!started_) {
    startRoom_ = room;
    return;
  }
  transition_ = Transition::Goto;
  pendingRoom_ = room;
  pendingRestore_.reset();
  if (!inFrame_ && enteringRoom_ == 0) finishFrame();
}

void World::restartRoom() {
  transition_ = Transition::Restart;
  pendingRestore_.reset();
  if (!inFrame_ && enteringRoom_ == 0) finishFrame();
}

void World::enterRoom(int room, const char* how) {
  if (!rooms_.valid(room)) return;
  // Reactions run here outside any frame; a room change one of them asks for waits until
  // the room has been entered (finishFrame takes it then), never tearing down the caller.
  ++enteringRoom_;
  bool restart = room == room_ && std::string(how) == "restart";
  if (room_ >= 0 && rooms_.at(room_).persistent && !restart) {
    StashedRoom kept;
    sweep(true);
    ++shape_;
    kept.instances = std::move(instances_);
    flags_.clear();
    slots_.clear();
    kept.views = views_;
    kept.viewsEnabled = viewsEnabled_;
    kept.width = roomWidth_;
    kept.height = roomHeight_;
    instances_.clear();
    stash_[room_] = std::move(kept);
  }
  clearInstances();
  if (restart) stash_.erase(room);
  room_ = room;
  const RoomDef& def = rooms_.at(room);
  backgrounds_ = def.backgrounds;
  backgroundColor_ = def.background;
  auto kept = stash_.find(room);
  if (kept != stash_.end()) {
    // A persistent room comes back as it was left, without creation reactions.
    StashedRoom stashed = std::move(kept->second);
    stash_.erase(kept);
    views_ = stashed.views;
    viewsEnabled_ = stashed.viewsEnabled;
    roomWidth_ = stashed.width;
    roomHeight_ = stashed.height;
    for (auto& inst : stashed.instances) {
      InstanceId id = inst->id_;
      uint64_t order = inst->order_;
      adopt(std::move(inst), id, order);
    }
  } else {
    views_ = def.views;
    viewsEnabled_ = def.viewsEnabled;
    roomWidth_ = def.width;
    roomHeight_ = def.height;
    for (const Placement& p : def.placements) {
      auto inst = make(p.kind);
      if (!inst) continue;
      inst->x = inst->xprevious = inst->xstart = p.x;
      inst->y = inst->yprevious = inst->ystart = p.y;
      inst->xscale = p.xscale;
      inst->yscale = p.yscale;
      inst->angle = p.angle;
      inst->blend = p.blend;
      Instance* raw = adopt(std::move(inst), nextId_++, nextOrder_++);
      runCreate(*raw);
    }
  }
  updateMouse();
  log_.add("room", {{"name", def.name}, {"how", how}});
  // Instances made by a room-start reaction (a level loader's pieces) get theirs too.
  for (size_t i = 0; i < instances_.size(); ++i) {
    if ((flags_[i] & (kReactRoomStart | kDeadFlag)) == kReactRoomStart) instances_[i]->onRoomStart();
  }
  --enteringRoom_;
}

void World::finishFrame() {
  // Entering a room may ask for another one (a loader that cannot read its level): each
  // change is taken in turn, a bounded number of times so that two rooms sending the game
  // to each other cannot hang it.
  for (int changes = 0; transition_ != Transition::None && changes < kMaxRoomChangesPerFrame; ++changes) {
    Transition t = transition_;
    transition_ = Transition::None;
    switch (t) {
      case Transition::None:
        break;
      case Transition::Goto:
        failedWrites_.clear();  // they concerned the room left
        enterRoom(pendingRoom_, "goto");
        break;
      case Transition::Restart:
        enterRoom(room_, "restart");
        break;
      case Transition::Restore:
        if (pendingRestore_) {
          auto pending = std::move(pendingRestore_);
          SnapshotCodec::apply(*this, std::move(pending->state));
          log_.add("room", {{"name", roomName()}, {"how", "restore"}});
        }
        break;
    }
  }
  transition_ = Transition::None;
  pendingRoom_ = -1;
  sweep();
}

// ---- Snapshots --------------------------------------------------------------------------

std::string World::snapshot() const { return SnapshotCodec::write(*this); }

bool World::restore(const std::string& bytes, std::string* error) {
  SnapshotState state;
  std::string why;
  if (!SnapshotCodec::read(*this, bytes, state, why)) {
    if (error) *error = why;
    return false;
  }
  pendingRestore_ = std::make_unique<PendingState>();
  pendingRestore_->state = std::move(state);
  transition_ = Transition::Restore;
  if (!inFrame_ && enteringRoom_ == 0) finishFrame();
  return true;
}

bool World::writeSnapshot(const std::string& file) {
  if (!services_.files) return false;
  // Snapshots are written during play: the disk work goes off the frame loop.
  bool ok = services_.files->writeInBackground(file, snapshot());
  if (ok) log_.add("snapshot_write", {{"file", file}});
  return ok;
}

bool World::restoreSnapshot(const std::string& file, std::string* error) {
  if (!services_.files) return false;
  auto bytes = services_.files->read(file);
  if (!bytes) {
    if (error) *error = "cannot read " + file;
    return false;
  }
  return restore(*bytes, error);
}
}  // namespace voltea
