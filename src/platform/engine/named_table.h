#pragma once
// Definitions kept by index and found by name (rooms, sprites); adding a name again replaces
// its definition in place, so indices handed out stay valid.
#include <string>
#include <unordered_map>
#include <vector>

namespace voltea {

template <class Def>
class NamedTable {
 public:
  int add(Def def) {
    auto it = byName_.find(def.name);
    if (it != byName_.end()) {
      defs_[static_cast<size_t>(it->second)] = std::move(def);
      return it->second;
    }
    int index = static_cast<int>(defs_.size());
    byName_.emplace(def.name, index);
    defs_.push_back(std::move(def));
    return index;
  }
  int find(const std::string& name) const {  // -1 if unknown
    auto it = byName_.find(name);
    return it == byName_.end() ? -1 : it->second;
  }
  const Def& at(int index) const { return defs_[static_cast<size_t>(index)]; }
  Def& at(int index) { return defs_[static_cast<size_t>(index)]; }
  bool valid(int index) const { return index >= 0 && static_cast<size_t>(index) < defs_.size(); }
  size_t size() const { return defs_.size(); }
  const std::string& name(int index) const {
    static const std::string none;
    return valid(index) ? defs_[static_cast<size_t>(index)].name : none;
  }

 private:
  std::vector<Def> defs_;
  std::unordered_map<std::string, int> byName_;
};

}  // namespace voltea
