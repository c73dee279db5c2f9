/*
 * Keeps files in a sorted map from full name to bytes, so a subfolder is only a prefix of the key.
 * A name that validName refuses reads as missing and cannot be written. Tests set failWrites or
 * failName to force errors.
 */
#pragma once
// An in-memory data folder for storage tests; can be told to fail writes.
#include <map>

#include "platform/services/files.h"

namespace voltea::testing {

class MemoryFiles final : public Files {
 public:
  bool exists(const std::string& name) const override {
    return validName(name) && files_.count(name) > 0;
  }
  std::optional<std::string> read(const std::string& name) const override {
    auto it = files_.find(name);
    if (!validName(name) || it == files_.end()) return std::nullopt;
    return it->second;
  }
  bool write(const std::string& name, std::string_view bytes) override {
    // Counted before the checks, so refused and failed attempts count too. A count that has not
    // moved means that no write was even tried.
    ++writes;
    if (!validName(name) || failWrites || name == failName) return false;
    files_[name] = std::string(bytes);
    return true;
  }
  bool remove(const std::string& name) override {
    return validName(name) && files_.erase(name) > 0;
  }
  std::vector<std::string> list(const std::string& subfolder = "") const override {
    std::vector<std::string> names;
    std::string prefix = subfolder.empty() ? "" : subfolder + "/";
    for (const auto& [name, bytes] : files_) {
      if (name.compare(0, prefix.size(), prefix) != 0) continue;
      std::string rest = name.substr(prefix.size());
      // Only direct children are listed: downloads/77.cry shows as 77.cry under downloads and is
      // left out at the top.
      if (rest.find('/') == std::string::npos) names.push_back(rest);
    }
    return names;
  }

  bool failWrites = false;
  std::string failName;  // writes of this one name fail
  int writes = 0;

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace voltea::testing
