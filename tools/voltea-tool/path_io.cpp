/*
 * Reads and writes whole files through DiskFiles, which works on names inside a folder, so each
 * path is first split in two.
 */
#include "path_io.h"

#include <filesystem>

#include "platform/services/files.h"

namespace voltea::tool {
namespace {

struct Split {
  std::string folder;
  std::string name;
};

Split split(const std::string& path) {
  std::filesystem::path p(path);
  std::string folder = p.parent_path().string();
  // "levels/a.dat" gives "levels" and "a.dat"; a bare "a.dat" has no parent, so its folder becomes
  // ".".
  return {folder.empty() ? "." : folder, p.filename().string()};
}

}  // namespace

std::optional<std::string> readPath(const std::string& path) {
  Split where = split(path);
  std::error_code ec;
  // A missing folder gives nothing before DiskFiles is constructed; passing ec keeps the test from
  // throwing.
  if (!std::filesystem::is_directory(where.folder, ec)) return std::nullopt;
  return DiskFiles(where.folder).read(where.name);
}

bool writePath(const std::string& path, std::string_view bytes) {
  Split where = split(path);
  return DiskFiles(where.folder).write(where.name, bytes);
}

}  // namespace voltea::tool
