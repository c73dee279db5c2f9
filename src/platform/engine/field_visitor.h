#pragma once
// One visitor serves every use of an object's fields: snapshot writing and reading, the JSON
// state dump, assignment by name from the command line, and field-by-field comparison.
// Every kind lists its fields once, in `fields(FieldVisitor&)`, after calling its parent's.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/renderer.h"

namespace voltea {

using InstanceId = int64_t;  // 0: no instance
constexpr InstanceId kNoInstance = 0;

// Typed wrappers so that one overload set tells a room or sprite index from a plain number.
struct RoomRef { int& index; };        // -1: none; written by room name
struct SpriteRef { int& index; };      // -1: none; written by sprite name
struct InstanceRef { InstanceId& id; };
struct Secret { std::string& text; };  // never stored in snapshots, never shown in dumps

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void field(const char* name, double& value) = 0;
  virtual void field(const char* name, int& value) = 0;
  virtual void field(const char* name, bool& value) = 0;
  virtual void field(const char* name, std::string& value) = 0;
  virtual void field(const char* name, std::vector<double>& values) = 0;
  virtual void field(const char* name, Color& value) = 0;
  virtual void field(const char* name, RoomRef room) = 0;
  virtual void field(const char* name, SpriteRef sprite) = 0;
  virtual void field(const char* name, InstanceRef instance) = 0;
  virtual void field(const char* name, Secret secret) = 0;
};

// A record of named fields that is not an instance: the global state.
class FieldSet {
 public:
  virtual ~FieldSet() = default;
  virtual void fields(FieldVisitor& v) = 0;
  // Every field back to its start-up value.
  virtual void reset() = 0;
};

}  // namespace voltea
