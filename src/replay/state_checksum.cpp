/*
 * Folds the world into one running hash: the room first, then the globals, then the kind, id and
 * fields of each live instance, passed through a FieldVisitor that reduces values to bytes. The
 * hash depends on order, so reordering the fields a kind visits changes the checksum, while
 * renaming them does not.
 */
#include "replay/state_checksum.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/engine/world.h"
#include "replay/level_hash.h"

namespace voltea {

namespace {

class HashingVisitor final : public FieldVisitor {
 public:
  uint64_t h = fnv1a64("state:");

  void bytes(const void* p, size_t n) { h = fnv1a64(std::string_view(static_cast<const char*>(p), n), h); }
  // Narrower values are widened first, so an int or a bool also adds eight bytes.
  void integer(int64_t v) { bytes(&v, sizeof v); }
  void number(double v) {
    // One pattern for every NaN; the sign of zero counts, as the game may read it.
    if (std::isnan(v)) v = std::numeric_limits<double>::quiet_NaN();
    // The bits are hashed, not a rounded value: 0.1 + 0.2 and 0.3 give different checksums.
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    integer(static_cast<int64_t>(bits));
  }
  void text(const std::string& s) {
    // The length goes first so that neighbouring texts cannot run together: "ab", "c" differs from
    // "a", "bc".
    integer(static_cast<int64_t>(s.size()));
    bytes(s.data(), s.size());
  }

  void field(const char*, double& v) override { number(v); }
  void field(const char*, int& v) override { integer(v); }
  void field(const char*, bool& v) override { integer(v ? 1 : 0); }
  void field(const char*, std::string& v) override { text(v); }
  void field(const char*, std::vector<double>& v) override {
    integer(static_cast<int64_t>(v.size()));
    for (double d : v) number(d);
  }
  void field(const char*, Color& c) override { integer(c.hex()); }
  void field(const char*, RoomRef r) override { integer(r.index); }
  void field(const char*, SpriteRef s) override { integer(s.index); }
  void field(const char*, InstanceRef i) override { integer(i.id); }
  // Secrets are no part of play.
  void field(const char*, Secret) override {}
};

}  // namespace

uint64_t stateChecksum(World& world) {
  HashingVisitor v;
  v.integer(world.room());
  world.globals().fields(v);
  for (const auto& inst : world.instances()) {
    // Instances no longer alive can still be in the list and must not count.
    if (!inst->alive()) continue;
    v.integer(inst->kind());
    v.integer(inst->id());
    inst->fields(v);
  }
  return v.h;
}

}  // namespace voltea
