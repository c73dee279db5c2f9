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
#include <utility>

namespace fs = std::filesystem;

namespace voltea {

bool Files::validName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return false;
  size_t start = 0;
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
  return bytes;
}

DiskFiles::~DiskFiles() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (writer_.joinable()) writer_.join();  // the loop drains the queue before it stops
}

void DiskFiles::flush() const {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

bool DiskFiles::writeInBackground(const std::string& name, std::string bytes) {
  if (!validName(name)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!writer_.joinable()) writer_ = std::thread([this] { writerLoop(); });
  queue_.emplace_back(name, std::move(bytes));
  changed_.notify_all();
  return true;
}

std::vector<std::string> DiskFiles::takeFailedBackgroundWrites() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(failed_, {});
}

void DiskFiles::writerLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, nothing left
    auto job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    bool written = writeNow(job.first, job.second);
    if (!written) {
      std::error_code ec;
      fs::remove(full(job.first), ec);
    }
    lock.lock();
    if (!written) failed_.push_back(job.first);
    busy_ = false;
    changed_.notify_all();
  }
}

bool DiskFiles::write(const std::string& name, std::string_view bytes) {
  flush();
  return writeNow(name, bytes);
}

bool DiskFiles::writePrivate(const std::string& name, std::string_view bytes) {
  flush();
  return writeNow(name, bytes, /*ownerOnly=*/true);
}

bool DiskFiles::writeNow(const std::string& name, std::string_view bytes, bool ownerOnly) {
  if (!validName(name)) return false;
  std::string target = full(name);
  std::error_code ec;
  fs::create_directories(fs::path(target).parent_path(), ec);
  static std::atomic<unsigned> counter{0};
  std::string temp = target + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(counter++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, ownerOnly ? 0600 : 0644);
  if (fd < 0) return false;
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) { ::close(fd); ::unlink(temp.c_str()); return false; }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // Keep the permissions of a file being replaced (login state is owner-only).
  struct stat old{};
  if (!ownerOnly && ::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  if (::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

bool DiskFiles::remove(const std::string& name) {
  if (!validName(name)) return false;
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
    if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool DiskFiles::makePrivate(const std::string& name) {
  if (!validName(name)) return false;
  flush();
  return ::chmod(full(name).c_str(), 0600) == 0;
}

}  // namespace voltea
