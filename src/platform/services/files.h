#pragma once
// The data folder: the one folder holding every file of the game.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace voltea {

class Files {
 public:
  virtual ~Files() = default;

  // Names are relative to the data folder and may name a subfolder ("downloads/12.cry").
  // A name that is empty, absolute, or has an empty, "." or ".." component is refused:
  // every call with it fails without touching the disk.
  static bool validName(std::string_view name);

  virtual bool exists(const std::string& name) const = 0;
  // The whole file, or nothing when it is missing or unreadable.
  virtual std::optional<std::string> read(const std::string& name) const = 0;
  // Written to a temporary name beside the target, then renamed into place: a crash
  // leaves either the old file or the new one, never a half-written one.
  virtual bool write(const std::string& name, std::string_view bytes) = 0;
  virtual bool remove(const std::string& name) = 0;
  // Regular files directly in the data folder (or in `subfolder`), sorted by name.
  virtual std::vector<std::string> list(const std::string& subfolder = "") const = 0;
};

// Files on disk under one root folder.
class DiskFiles final : public Files {
 public:
  explicit DiskFiles(std::string root);
  const std::string& root() const { return root_; }

  bool exists(const std::string& name) const override;
  std::optional<std::string> read(const std::string& name) const override;
  bool write(const std::string& name, std::string_view bytes) override;
  bool remove(const std::string& name) override;
  std::vector<std::string> list(const std::string& subfolder = "") const override;

  // Restricts a file to its owner (login state); false where unsupported.
  bool makePrivate(const std::string& name);

 private:
  std::string full(const std::string& name) const;
  std::string root_;
};

}  // namespace voltea
