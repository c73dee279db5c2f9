/*
 * Stores files under one root folder and lets slow writes run off the caller's thread. Direct and
 * background writes both go through writeNow, which fills a temporary file, syncs it and renames
 * it over the target. Background jobs pass through a queue guarded by mutex_ to one worker thread,
 * and busy_ stands for the job the worker has taken out. Reads, direct writes, listings, renames
 * and removals first wait until queue and worker are idle, so they see what was queued before
 * them. Names of failed background writes gather in a list until they are collected.
 */
#include "platform/services/files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <fcntl.h>
#include <sys/random.h>
#include <ctime>
#include <utility>

namespace fs = std::filesystem;

namespace voltea {

bool Files::validName(std::string_view name) {
  // A NUL has to be refused because the system calls take c_str() and would stop at it, reaching a
  // different file than the one named.
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return false;
  size_t start = 0;
  // The test is <= so that a trailing slash is caught: for "a/" the second round starts at 2, the
  // size, and finds an empty part.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

DiskFiles::DiskFiles(std::string root) : root_(std::move(root)) {
  std::error_code ec;
  // An error is not reported here; if the folder cannot be made, later reads and writes fail
  // instead.
  fs::create_directories(root_, ec);
}

std::string DiskFiles::full(const std::string& name) const { return root_ + "/" + name; }

bool DiskFiles::exists(const std::string& name) const {
  if (!validName(name)) return false;
  flush();
  std::error_code ec;
  return fs::is_regular_file(full(name), ec);
}

std::optional<std::string> DiskFiles::read(const std::string& name) const {
  if (!validName(name)) return std::nullopt;
  flush();
  int fd = ::open(full(name).c_str(), O_RDONLY);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  struct stat st {};
  // The size only saves reallocations. The loop below reads until end of file, whatever fstat
  // said.
  if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  // An existing empty file gives an empty string, which callers can tell from the nullopt of a
  // failure.
  return bytes;
}

DiskFiles::~DiskFiles() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex, so the worker cannot miss it between testing its condition and going to
    // sleep.
    stopping_ = true;
  }
  changed_.notify_all();
  if (writer_.joinable()) writer_.join();  // the loop drains the queue before it stops
}

void DiskFiles::flush() const {
  std::unique_lock<std::mutex> lock(mutex_);
  // An empty queue is not enough, as the job being written has already left it. The worker itself
  // must not come here: busy_ would stay true and it would wait for itself.
  changed_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

// True means the job was accepted, not that it is on disk; a later failure shows up only in
// takeFailedBackgroundWrites.
bool DiskFiles::enqueue(Job job) {
  if (!validName(job.name)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  // The new thread needs mutex_ first, so it cannot look at the queue before this call has added
  // its job.
  if (!writer_.joinable()) writer_ = std::thread([this] { writerLoop(); });
  // Only the newest bytes of a file matter: a waiting write of the same kind is replaced.
  for (Job& waiting : queue_) {
    if (waiting.name == job.name && waiting.keepOnFailure == job.keepOnFailure) {
      waiting.bytes = std::move(job.bytes);
      return true;
    }
  }
  queue_.push_back(std::move(job));
  // Flushing callers and the worker wait on the same condition variable, so all are woken; waking
  // just one could pick a thread that cannot go on.
  changed_.notify_all();
  return true;
}

bool DiskFiles::writeInBackground(const std::string& name, std::string bytes) {
  return enqueue(Job{name, std::move(bytes), false});
}

bool DiskFiles::replaceInBackground(const std::string& name, std::string bytes) {
  return enqueue(Job{name, std::move(bytes), true});
}

std::vector<std::string> DiskFiles::takeFailedBackgroundWrites() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(failed_, {});
}

void DiskFiles::writerLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Work is tested along with stopping_, and the loop returns only on an empty queue, so jobs
    // still waiting at shutdown are written first.
    changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, nothing left
    Job job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    // The disk work runs unlocked, so other threads can queue more writes meanwhile.
    lock.unlock();
    bool written = writeNow(job.name, job.bytes);
    if (!written && !job.keepOnFailure) {
      std::error_code ec;
      fs::remove(full(job.name), ec);
    }
    lock.lock();
    // Recorded before busy_ is cleared, so a caller returning from flush already finds the failure
    // in the list.
    if (!written) failed_.push_back(job.name);
    busy_ = false;
    changed_.notify_all();
  }
}

bool DiskFiles::write(const std::string& name, std::string_view bytes) {
  flush();
  // The flush keeps an older queued write of this name from landing after the new bytes and
  // undoing them.
  return writeNow(name, bytes);
}

bool DiskFiles::writePrivate(const std::string& name, std::string_view bytes) {
  flush();
  return writeNow(name, bytes, /*ownerOnly=*/true);
}

namespace {

constexpr std::string_view kTempMark = ".tmp-";
constexpr size_t kTempRandomDigits = 16;

// 64 unpredictable bits, spelled in hex: a temporary name nobody can plant a link at ahead.
std::string randomSuffix() {
  uint64_t value = 0;
  if (::getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
    static std::atomic<uint64_t> fallback{0};
    value = (static_cast<uint64_t>(::getpid()) << 32) ^ static_cast<uint64_t>(::time(nullptr)) ^
            (fallback.fetch_add(0x9E3779B97F4A7C15ull) + reinterpret_cast<uintptr_t>(&value));
  }
  static const char digits[] = "0123456789abcdef";
  std::string out(kTempRandomDigits, '0');
  // Takes four bits at a time, lowest first: a value of 0x1a gives "a1" followed by fourteen
  // zeros.
  for (size_t i = 0; i < kTempRandomDigits; ++i) out[i] = digits[(value >> (4 * i)) & 15];
  return out;
}

bool writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    // One write may take only part of the bytes, so pointer and count move on by what was
    // accepted. A result of 0 counts as failure, or the loop might never end.
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Makes a rename in `folder` last through a power loss.
bool syncFolder(const std::string& folder) {
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  bool ok = ::fsync(dir) == 0 || errno == EINVAL;  // some file systems cannot sync folders
  ::close(dir);
  return ok;
}

}  // namespace

bool DiskFiles::isTemporaryName(std::string_view fileName) {
  // ".<target>.tmp-<16 hex digits>", the form written now.
  if (fileName.size() > 1 + kTempMark.size() + kTempRandomDigits && fileName.front() == '.') {
    std::string_view tail = fileName.substr(fileName.size() - kTempRandomDigits - kTempMark.size());
    if (tail.substr(0, kTempMark.size()) == kTempMark &&
        std::all_of(tail.begin() + kTempMark.size(), tail.end(),
                    [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
      return true;
  }
  // "<target>.tmp<pid>.<counter>", the form older versions wrote.
  size_t mark = fileName.rfind(".tmp");
  if (mark == std::string_view::npos || mark == 0) return false;
  std::string_view rest = fileName.substr(mark + 4);
  size_t dot = rest.find('.');
  // Both numbers must be there: "save.tmp12.3" leaves "12.3" and passes, while "save.tmp12." and
  // "save.tmp.3" do not.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) return false;
  auto digitsOnly = [](std::string_view t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return digitsOnly(rest.substr(0, dot)) && digitsOnly(rest.substr(dot + 1));
}

int DiskFiles::removeStaleTemporaries() {
  // Waits first, so that the temporary file of a background write in progress is not taken for a
  // leftover.
  flush();
  int removed = 0;
  std::error_code ec;
  fs::recursive_directory_iterator it(root_, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    // Depth 0 is the root itself, so files up to two subfolders down are looked at and nothing
    // deeper is entered.
    if (it.depth() > 2) {
      it.disable_recursion_pending();
      continue;
    }
    std::error_code kindError;
    // is_regular_file follows links, hence the separate test that leaves symbolic links alone.
    if (!it->is_regular_file(kindError) || it->is_symlink(kindError)) continue;
    if (!isTemporaryName(it->path().filename().string())) continue;
    std::error_code removeError;
    if (fs::remove(it->path(), removeError)) ++removed;
  }
  return removed;
}

bool DiskFiles::writeNow(const std::string& name, std::string_view bytes, bool ownerOnly) {
  if (!validName(name)) return false;
  std::string target = full(name);
  fs::path targetPath(target);
  std::string folder = targetPath.parent_path().string();
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Keep the permissions of a file being replaced (login state is owner-only).
  mode_t mode = ownerOnly ? 0600 : 0644;
  struct stat old {};
  // lstat looks at the name itself: a symbolic link is not a regular file, so its target's
  // permissions are not copied, and the rename replaces the link.
  bool replacing = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (replacing && !ownerOnly) mode = old.st_mode & 0777;
  std::string temp;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 8; ++tries) {
    // The temporary file lies in the target's own folder because a rename is atomic only within
    // one file system.
    temp = folder + "/." + targetPath.filename().string() + std::string(kTempMark) + randomSuffix();
    // O_EXCL refuses a name that already exists; only that case is tried again, with a new suffix.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  // The umask may have taken bits away; the file gets exactly the mode it should have.
  ::fchmod(fd, mode);
  // The bytes must be on disk before the rename, or a power loss could leave the target's name on
  // incomplete data.
  if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  if (::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  // The new file is already in place, so the result of this sync does not change the answer.
  syncFolder(folder);
  return true;
}

bool DiskFiles::remove(const std::string& name) {
  if (!validName(name)) return false;
  // Without the wait, a queued write could bring the file back after its removal.
  flush();
  std::error_code ec;
  return fs::remove(full(name), ec);
}

std::vector<std::string> DiskFiles::list(const std::string& subfolder) const {
  std::vector<std::string> names;
  if (!subfolder.empty() && !validName(subfolder)) return names;
  flush();
  std::error_code ec;
  fs::path dir = subfolder.empty() ? fs::path(root_) : fs::path(full(subfolder));
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // Only the last part of the path is returned, so names from a subfolder need its prefix before
    // they go to read or remove.
    if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool DiskFiles::rename(const std::string& from, const std::string& to) {
  if (!validName(from) || !validName(to)) return false;
  flush();
  std::string target = full(to);
  std::error_code ec;
  fs::create_directories(fs::path(target).parent_path(), ec);
  if (::rename(full(from).c_str(), target.c_str()) != 0) return false;
  syncFolder(fs::path(target).parent_path().string());
  return true;
}


}  // namespace voltea
