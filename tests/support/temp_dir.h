#pragma once
// A fresh folder under the system's temporary folder, removed with its content at the end.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace voltea::testing {

class TempDir {
 public:
  // `tag` names the folder after the tests that use it, to tell leftovers apart.
  explicit TempDir(const std::string& tag = "test") {
    std::string pattern = (std::filesystem::temp_directory_path() / ("voltea_" + tag + "_XXXXXX")).string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace voltea::testing
