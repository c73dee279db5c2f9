#pragma once
// A data folder held in memory: for replay runs, which must leave no file behind and never
// see the player's own files.
#include <map>
#include <string>

#include "platform/services/files.h"

namespace voltea {

class MemoryFiles final : public Files {
 public:
  bool exists(const std::string& name) const override { return files_.count(name) > 0; }
  std::optional<std::string> read(const std::string& name) const override {
    auto it = files_.find(name);
    if (it == files_.end()) return std::nullopt;
    return it->second;
  }
  bool write(const std::string& name, std::string_view bytes) override {
    if (!validName(name)) return false;
    files_[name] = std::string(bytes);
    return true;
  }
  bool remove(const std::string& name) override { return files_.erase(name) > 0; }
  std::vector<std::string> list(const std::string& subfolder = "") const override {
    std::vector<std::string> out;
    std::string prefix = subfolder.empty() ? "" : subfolder + "/";
    for (const auto& [name, bytes] : files_) {
      if (name.compare(0, prefix.size(), prefix) != 0) continue;
      std::string rest = name.substr(prefix.size());
      if (rest.find('/') == std::string::npos) out.push_back(rest);
    }
    return out;
  }

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace voltea
