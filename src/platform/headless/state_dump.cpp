/*
 * Turns the world's state into JSON and assigns single globals from text. Both directions run on
 * the same fields() enumeration: JsonVisitor writes each field it is shown under its name, and
 * SetVisitor compares each name with the wanted one and parses the text into the field that
 * matches. stateDump() gathers globals, live instances, views, background, sounds, events and
 * files into one object, while setGlobal() reads found and error off its visitor after the pass to
 * decide what to report.
 */
#include "platform/headless/state_dump.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/engine/checked_cast.h"

namespace voltea {

namespace {

// Seven characters and the terminator fill buf exactly, for channels of 0 to 255: 255, 128, 0
// gives "#FF8000", a form that SetVisitor reads back.
std::string hexColor(Color c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
  return buf;
}

nlohmann::json number(double d) {
  // Whole values print as integers, which keeps dumps readable and comparable.
  std::optional<int64_t> whole = wholeTo<int64_t>(d);
  // The bound lies just under 2^53, up to which a double holds every integer exactly. 3.0 prints
  // as 3 and 0.5 stays 0.5.
  if (whole && std::abs(d) < 9e15) return *whole;
  return d;  // NaN and the infinities are written as null
}

// Writes into an object that belongs to the caller and must outlive the visitor.
class JsonVisitor final : public FieldVisitor {
 public:
  JsonVisitor(const World& world, nlohmann::json& out) : world_(world), out_(out) {}
  void field(const char* n, double& v) override { out_[n] = number(v); }
  void field(const char* n, int& v) override { out_[n] = v; }
  void field(const char* n, bool& v) override { out_[n] = v; }
  void field(const char* n, std::string& v) override { out_[n] = v; }
  void field(const char* n, std::vector<double>& v) override {
    auto a = nlohmann::json::array();
    for (double d : v) a.push_back(number(d));
    out_[n] = a;
  }
  void field(const char* n, Color& v) override { out_[n] = hexColor(v); }
  void field(const char* n, RoomRef r) override {
    out_[n] = world_.rooms().valid(r.index) ? nlohmann::json(world_.rooms().name(r.index)) : nlohmann::json();
  }
  void field(const char* n, SpriteRef s) override {
    out_[n] = world_.sprites().valid(s.index) ? nlohmann::json(world_.sprites().name(s.index)) : nlohmann::json();
  }
  void field(const char* n, InstanceRef i) override { out_[n] = i.id; }
  // The dump shows whether a secret is set, not what it holds.
  void field(const char* n, Secret s) override { out_[n] = s.text.empty() ? "" : "***"; }

 private:
  const World& world_;
  nlohmann::json& out_;
};

// The whole text must be a number: "12px" stops at the "p" and fails, as do empty text and a
// leading space.
bool parseDouble(const std::string& s, double& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Handles one assignment per object. match() marks the field as found and rejects a cell index on
// fields that are not lists; the list field does its own check because it accepts one.
class SetVisitor final : public FieldVisitor {
 public:
  SetVisitor(const World& world, std::string name, std::string value)
      : world_(world), name_(std::move(name)), value_(std::move(value)) {
    // "nlvl[3]" has its bracket at 4 and size 7, so substr(5, 1) yields "3", cell_ becomes 3 and
    // name_ "nlvl". cell_ is -1 for a name without an index and -2 for an index that does not
    // parse, as in "nlvl[x]".
    size_t br = name_.find('[');
    if (br != std::string::npos && name_.back() == ']') {
      double k = -1;
      std::optional<int> cell;
      if (parseDouble(name_.substr(br + 1, name_.size() - br - 2), k))
        cell = wholeIn(k, 0, std::numeric_limits<int>::max());
      cell_ = cell.value_or(-2);
      name_ = name_.substr(0, br);
    }
  }
  bool found = false;
  std::string error;

  void field(const char* n, double& v) override {
    if (!match(n)) return;
    if (!parseDouble(value_, v)) error = "not a number: " + value_;
  }
  void field(const char* n, int& v) override {
    double d;
    if (!match(n)) return;
    std::optional<int> whole;
    // Going through a double lets "1e3" set 1000. d is read only after a successful parse.
    if (parseDouble(value_, d)) whole = truncatedTo<int>(d);
    if (whole) v = *whole; else error = "not a number in range: " + value_;
  }
  void field(const char* n, bool& v) override {
    if (!match(n)) return;
    // Text other than these two stores false, without an error.
    v = value_ == "1" || value_ == "true";
  }
  void field(const char* n, std::string& v) override {
    if (match(n)) v = value_;
  }
  void field(const char* n, std::vector<double>& v) override {
    if (name_ != n) return;
    found = true;
    if (cell_ == -2) { error = "bad cell index"; return; }
    if (cell_ >= 0) {
      double d;
      if (static_cast<size_t>(cell_) >= v.size()) error = "cell out of range";
      else if (!parseDouble(value_, d)) error = "not a number: " + value_;
      else v[static_cast<size_t>(cell_)] = d;
      return;
    }
    // The list is parsed whole before v changes, so a bad item or too many values leave it as it
    // was. A shorter list sets only the leading cells: "0,1" on five cells changes the first two.
    std::vector<double> list;
    std::stringstream ss(value_);
    for (std::string item; std::getline(ss, item, ',');) {
      double d;
      if (!parseDouble(item, d)) { error = "not a number: " + item; return; }
      list.push_back(d);
    }
    if (list.size() > v.size()) { error = "too many values"; return; }
    for (size_t i = 0; i < list.size(); ++i) v[i] = list[i];
  }
  void field(const char* n, Color& v) override {
    if (!match(n)) return;
    std::string hex = value_[0] == '#' ? value_.substr(1) : value_;
    unsigned int rgb = 0;
    auto r = std::from_chars(hex.data(), hex.data() + hex.size(), rgb, 16);
    if (hex.size() != 6 || r.ec != std::errc()) error = "not a colour: " + value_;
    else v = Color::rgb(rgb);
  }
  void field(const char* n, RoomRef r) override {
    if (!match(n)) return;
    // r comes by value, so the assignment below relies on its index referring to the global
    // itself.
    int room = world_.rooms().find(value_);
    if (room < 0) error = "unknown room '" + value_ + "'";
    else r.index = room;
  }
  void field(const char* n, SpriteRef s) override {
    if (!match(n)) return;
    int sprite = world_.sprites().find(value_);
    if (sprite < 0) error = "unknown sprite '" + value_ + "'";
    else s.index = sprite;
  }
  void field(const char* n, InstanceRef i) override {
    double d;
    if (!match(n)) return;
    std::optional<InstanceId> id;
    if (parseDouble(value_, d)) id = truncatedTo<InstanceId>(d);
    if (id) i.id = *id; else error = "not an id: " + value_;
  }
  void field(const char* n, Secret s) override {
    if (match(n)) s.text = value_;
  }

 private:
  bool match(const char* n) {
    if (name_ != n) return false;
    // Set before the index check, so that a known name with a wrong index is not reported as
    // unknown.
    found = true;
    if (cell_ != -1) error = std::string(n) + " has no cells";
    return error.empty();
  }
  const World& world_;
  std::string name_, value_;
  int cell_ = -1;
};

nlohmann::json viewJson(const ViewState& v) {
  return {{"visible", v.visible}, {"x", number(v.x)}, {"y", number(v.y)}, {"w", number(v.w)},
          {"h", number(v.h)}, {"angle", number(v.angle)},
          {"port", {{"x", number(v.portX)}, {"y", number(v.portY)}, {"w", number(v.portW)}, {"h", number(v.portH)}}}};
}

}  // namespace

nlohmann::json fieldsToJson(World& world, Instance& inst) {
  nlohmann::json j = nlohmann::json::object();
  j["kind"] = inst.kindInfo().name;
  j["kindNumber"] = inst.kind();
  j["id"] = inst.id();
  JsonVisitor v(world, j);
  // Runs after kind and id are set, so a field of either name would replace them; bbox comes later
  // and would win over a field.
  inst.fields(v);
  Rect b = world.bbox(inst);
  j["bbox"] = {number(b.left), number(b.top), number(b.right), number(b.bottom)};
  return j;
}

nlohmann::json globalsToJson(World& world) {
  nlohmann::json j = nlohmann::json::object();
  JsonVisitor v(world, j);
  world.globals().fields(v);
  return j;
}

nlohmann::json timingJson(const FrameTimes& times) {
  // Milliseconds to the microsecond: the clock says no more than that.
  auto ms = [](double v) { return std::round(v * 1000) / 1000; };
  auto frames = nlohmann::json::array();
  double sum = 0, most = 0;
  for (double t : times.all()) {
    frames.push_back(ms(t));
    sum += t;
    most = std::max(most, t);
  }
  size_t n = times.all().size();
  // The mean is taken from the unrounded times, and a run without frames gives 0 instead of
  // dividing by zero.
  return {{"unit", "ms"}, {"frames", std::move(frames)}, {"mean", ms(n ? sum / double(n) : 0)},
          {"p99", ms(percentile99(times.all()))}, {"max", ms(most)}};
}

nlohmann::json stateDump(World& world, const FrameTimes* timing) {
  nlohmann::json d = nlohmann::json::object();
  d["frame"] = world.frame();
  d["room"] = world.roomName();
  d["fps"] = world.frameRate();
  d["globals"] = globalsToJson(world);
  auto instances = nlohmann::json::array();
  for (const auto& inst : world.instances())
    if (inst->alive()) instances.push_back(fieldsToJson(world, *inst));
  d["instances"] = std::move(instances);
  auto views = nlohmann::json::array();
  for (const ViewState& v : world.views()) views.push_back(viewJson(v));
  d["viewsEnabled"] = world.viewsEnabled();
  d["views"] = std::move(views);
  auto layers = nlohmann::json::array();
  for (const BackgroundLayer& b : world.backgrounds())
    layers.push_back({{"sprite", world.sprites().valid(b.sprite) ? nlohmann::json(world.sprites().name(b.sprite)) : nlohmann::json()},
                      {"x", number(b.x)}, {"y", number(b.y)}, {"visible", b.visible},
                      {"blend", hexColor(b.blend)}});
  d["background"] = {{"color", hexColor(world.backgroundColor())}, {"layers", std::move(layers)}};
  auto sounds = nlohmann::json::object();
  // The sound service may be absent; both lists are then empty but still present. The file list
  // below follows the same rule.
  Sound* sound = world.services().sound;
  sounds["playing"] = sound ? sound->playingNames() : std::vector<std::string>{};
  sounds["paused"] = sound ? sound->pausedNames() : std::vector<std::string>{};
  d["sounds"] = std::move(sounds);
  d["events"] = world.log().events();
  std::vector<std::string> files;
  if (Files* f = world.services().files) files = f->list();
  d["files"] = files;
  if (timing) d["timing"] = timingJson(*timing);
  return d;
}

bool setGlobal(World& world, const std::string& name, const std::string& value, std::string& error) {
  SetVisitor v(world, name, value);
  world.globals().fields(v);
  // Checked first, since error stays empty when no field matched. The later message uses the full
  // name, index included, as in "nlvl[99]: cell out of range".
  if (!v.found) {
    error = "unknown global '" + name + "'";
    return false;
  }
  if (!v.error.empty()) {
    error = name + ": " + v.error;
    return false;
  }
  return true;
}

}  // namespace voltea
