#pragma once
// The binary whole-state snapshot: versioned, checksummed, every field named. Reading builds
// the whole new state aside; only a snapshot that reads back whole is ever applied.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/instance.h"
#include "platform/engine/room.h"

namespace voltea {

class World;

// A decoded field value, kept for the global record until the snapshot is applied.
struct FieldValue {
  uint8_t tag = 0;
  double number = 0;
  int64_t whole = 0;
  std::string text;
  std::vector<double> list;
};

struct SnapshotRoom {
  int room = -1;
  int width = 0, height = 0;
  bool viewsEnabled = false;
  std::array<ViewState, kViewCount> views{};
  std::vector<std::unique_ptr<Instance>> instances;
};

struct SnapshotState {
  SnapshotRoom current;
  std::vector<SnapshotRoom> stashed;  // persistent rooms kept in memory
  std::vector<BackgroundLayer> backgrounds;
  Color backgroundColor;
  int frameRate = 30;
  InstanceId nextId = 0;
  uint64_t nextOrder = 0;
  std::array<uint64_t, 4> random{};
  std::vector<std::pair<std::string, FieldValue>> globals;
};

// A kind's fields as places in its objects, found by listing the fields of one instance. Only
// kinds whose every field is a plain value inside the object can use it: their instances are
// written and read without a call per field, to the same bytes.
struct FieldPlan {
  struct Slot {
    const char* name;
    uint8_t tag;
    uint32_t offset;  // from the instance's address, or from its chunk of columns
    uint32_t stride;  // 0: in the instance; else the size of one value in its column
  };
  std::vector<Slot> slots;
  bool usable = false;
  // The layout last built to read the kind's blocks, kept for the next snapshot that names
  // its fields alike.
  struct ReadLayout;
  std::shared_ptr<ReadLayout> lastRead;
};

// Where one instance's values lie: the object itself and its slot in its chunk of columns.
// A value's place is `bases[stride] + offset`: [0] is the object, [s] the chunk moved on by the
// slot's place in a column of s-byte values.
struct FieldPlace {
  static constexpr size_t kStrides = 9;
  char* bases[kStrides];
};

class SnapshotCodec {
 public:
  static FieldPlace placeOf(const Instance& inst);
  static std::string write(const World& world);
  static bool read(const World& world, const std::string& bytes, SnapshotState& out,
                   std::string& error);
  static void apply(World& world, SnapshotState state);
  // The file around a payload: magic, version, content signature, length, checksum, as
  // `write` frames its own; `payloadOf` gives back the part between (empty when the frame is
  // broken).
  static std::string seal(const World& world, std::string_view payload);
  static std::string_view payloadOf(std::string_view file);
  // Identifies the kinds, sprites and rooms a snapshot refers to by number.
  static uint64_t contentSignature(const World& world);

 private:
  static FieldPlan& planFor(const World& world, Instance& inst);
};

}  // namespace voltea
