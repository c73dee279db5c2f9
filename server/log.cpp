/*
 * Formats each message as one complete line, stamped in UTC to the millisecond, and sends it to
 * standard error or to the access file. Everything logged ends in Log::write, where a null File
 * pointer selects standard error. One mutex shared by all Log objects guards standard error; an
 * access file has its own, which reopen also takes to swap the descriptor. Log::write escapes
 * nothing, so callers pass player-chosen text through logText before building the line.
 */
#include "log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <stdexcept>

namespace voltea::server {
namespace {
std::mutex logMutex;

int openAppend(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
}
}  // namespace

struct Log::File {
  std::string path;
  std::mutex mutex;
  int fd = -1;
};

Log::Log(bool accessLines) : accessLines_(accessLines) {}

Log::Log(const std::string& accessFile) : accessLines_(true), accessFile_(std::make_unique<File>()) {
  accessFile_->path = accessFile;
  accessFile_->fd = openAppend(accessFile);
  if (accessFile_->fd < 0)
    throw std::runtime_error("cannot open access log " + accessFile + ": " + std::strerror(errno));
}

Log::~Log() {
  if (accessFile_ && accessFile_->fd >= 0) ::close(accessFile_->fd);
}

bool Log::reopen() const {
  if (!accessFile_) return true;
  int fd = openAppend(accessFile_->path);
  if (fd < 0) {
    warn("cannot reopen access log " + accessFile_->path + ": " + std::strerror(errno) + "; writing on to the old file");
    return false;
  }
  // The new file is already open, so writers wait only for the swap. Under the lock, none of them
  // can use the descriptor between its close and its replacement.
  std::lock_guard lock(accessFile_->mutex);
  ::close(accessFile_->fd);
  accessFile_->fd = fd;
  return true;
}

void Log::write(File* file, std::string_view level, std::string_view line) const {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  std::string out;
  out.reserve(line.size() + 64);
  out.append(stamp).append(" ").append(level).append(" ").append(line).append("\n");
  if (file) {
    // One write per line with O_APPEND: whole lines even beside other writers of the file.
    std::lock_guard lock(file->mutex);
    [[maybe_unused]] auto written = ::write(file->fd, out.data(), out.size());
    return;
  }
  std::lock_guard lock(logMutex);
  std::fwrite(out.data(), 1, out.size(), stderr);
}

std::string logText(std::string_view text) {
  constexpr std::size_t kMax = 80;
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < kMax; ++i) {
    // Where char is signed, bytes from 0x80 up would be negative and fall into the c < 0x20
    // branch; the cast lets UTF-8 through unchanged.
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  // The limit counts input bytes, not output: 80 control bytes become 320 characters before the
  // dots and quotes.
  if (text.size() > kMax) out += "...";
  return out + "\"";
}

}  // namespace voltea::server
