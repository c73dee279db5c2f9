#pragma once
// The data folder: the one folder holding every file of the game.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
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
  // As write, but the file is readable by its owner only from its first byte (login state).
  virtual bool writePrivate(const std::string& name, std::string_view bytes) { return write(name, bytes); }
  // As write, but the disk work may finish later, off the caller's thread: for large files
  // written during play. Every other call waits for it first, so readers see the new file;
  // a write that fails removes the target, so no older file of that name stays behind.
  virtual bool writeInBackground(const std::string& name, std::string bytes) { return write(name, bytes); }
  // The names of background writes that failed since the last call (oldest first).
  virtual std::vector<std::string> takeFailedBackgroundWrites() { return {}; }
  // As writeInBackground, but a write that fails leaves the old file as it was: for files
  // whose older version is still worth keeping (the player's profile). A newer queued write
  // of the same name takes the place of an older one that has not started.
  virtual bool replaceInBackground(const std::string& name, std::string bytes) { return write(name, bytes); }
  virtual bool remove(const std::string& name) = 0;
  // Renames a file within the data folder, replacing `to`.
  virtual bool rename(const std::string& from, const std::string& to) {
    std::optional<std::string> bytes = read(from);
    return bytes && write(to, *bytes) && remove(from);
  }
  // Regular files directly in the data folder (or in `subfolder`), sorted by name.
  virtual std::vector<std::string> list(const std::string& subfolder = "") const = 0;
};

// Files on disk under one root folder.
class DiskFiles final : public Files {
 public:
  explicit DiskFiles(std::string root);
  ~DiskFiles() override;
  DiskFiles(const DiskFiles&) = delete;
  DiskFiles& operator=(const DiskFiles&) = delete;
  const std::string& root() const { return root_; }

  bool exists(const std::string& name) const override;
  std::optional<std::string> read(const std::string& name) const override;
  bool write(const std::string& name, std::string_view bytes) override;
  bool writePrivate(const std::string& name, std::string_view bytes) override;
  bool writeInBackground(const std::string& name, std::string bytes) override;
  bool replaceInBackground(const std::string& name, std::string bytes) override;
  std::vector<std::string> takeFailedBackgroundWrites() override;
  bool remove(const std::string& name) override;
  bool rename(const std::string& from, const std::string& to) override;
  std::vector<std::string> list(const std::string& subfolder = "") const override;
  // Waits until every background write has reached the disk.
  void flush() const;


  // Temporary files of writes that a kill or a power loss cut short, in the data folder and
  // its subfolders: removed at start-up. Returns how many went.
  int removeStaleTemporaries();
  // Whether `fileName` is the name of one of those temporary files.
  static bool isTemporaryName(std::string_view fileName);

 private:
  struct Job {
    std::string name, bytes;
    bool keepOnFailure = false;
  };
  std::string full(const std::string& name) const;
  bool writeNow(const std::string& name, std::string_view bytes, bool ownerOnly = false);
  bool enqueue(Job job);
  void writerLoop();
  std::string root_;
  // Background writes, one worker thread started on first use.
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<Job> queue_;
  std::vector<std::string> failed_;  // background writes that did not reach the disk
  bool busy_ = false, stopping_ = false;
  std::thread writer_;
};

}  // namespace voltea
