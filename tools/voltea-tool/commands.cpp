#include "commands.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <optional>

#include "path_io.h"
#include "storage/level_check.h"
#include "storage/level_file.h"
#include "storage/level_ids.h"
#include "storage/level_line.h"
#include "storage/scrambler.h"
#include "storage/transport.h"

namespace voltea::tool {
namespace {

constexpr int kOk = 0;
constexpr int kProblem = 1;
constexpr int kUsage = 2;

int usageError(std::ostream& err, const std::string& message) {
  err << "voltea-tool: " << message << "\n(see voltea-tool --help)\n";
  return kUsage;
}

int transformFile(const Args& args, int direction, std::ostream& err) {
  if (args.size() < 2 || args.size() > 3) return usageError(err, "expected IN [OUT]");
  const std::string& in = args[1];
  const std::string& out = args.size() == 3 ? args[2] : args[1];
  std::optional<std::string> bytes = readPath(in);
  if (!bytes) {
    err << "voltea-tool: cannot read " << in << "\n";
    return kProblem;
  }
  scrambleBytes(*bytes, direction);
  if (!writePath(out, *bytes)) {
    err << "voltea-tool: cannot write " << out << "\n";
    return kProblem;
  }
  return kOk;
}

// FILE [--plain]: the plain level text of a level file, scrambled unless --plain.
// On failure `status` says why: a usage error or a file that cannot be read.
std::optional<std::string> readLevel(const Args& args, size_t first, std::ostream& err,
                                     int& status, std::string* fileOut = nullptr) {
  status = kUsage;
  std::optional<std::string> file;
  bool plain = false;
  for (size_t i = first; i < args.size(); ++i) {
    if (args[i] == "--plain") {
      plain = true;
    } else if (!file) {
      file = args[i];
    } else {
      usageError(err, "unexpected argument " + args[i]);
      return std::nullopt;
    }
  }
  if (!file) {
    usageError(err, "expected FILE");
    return std::nullopt;
  }
  std::optional<std::string> bytes = readPath(*file);
  if (!bytes) {
    err << "voltea-tool: cannot read " << *file << "\n";
    status = kProblem;
    return std::nullopt;
  }
  if (!plain) scrambleBytes(*bytes, kUnscramble);
  if (fileOut) *fileOut = *file;
  return bytes;
}

// The value in double quotes, control bytes as \xNN.
std::string quoted(const std::string& value) {
  static const char* const hex = "0123456789abcdef";
  std::string out = "\"";
  for (unsigned char c : value) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

const char* headerLabel(int line) {
  switch (line) {
    case kFlagLine: return "verified flag";
    case kWidthLine: return "level width";
    case kCountLine: return "record count";
    case kMusicTypeLine: return "music type";
    case kSongLine: return "song";
  }
  return "";
}

const char* recordLabel(int field) {
  static const char* const labels[] = {"x", "y", "x scale", "y scale", "angle", "identifier"};
  return labels[field];
}

int showLevel(const Args& args, std::ostream& out, std::ostream& err) {
  std::string file;
  int status = kOk;
  std::optional<std::string> plain = readLevel(args, 2, err, status, &file);
  if (!plain) return status;
  std::vector<std::string_view> lines = splitLines(*plain);
  out << file << ": " << lines.size() << " lines\n";
  for (size_t i = 0; i < lines.size(); ++i) {
    int line = static_cast<int>(i + 1);
    std::string label;
    if (line < kFirstRecordLine) {
      label = headerLabel(line);
    } else {
      int index = (line - kFirstRecordLine) / kRecordLines;
      label = "record " + std::to_string(index + 1) + " " + recordLabel((line - kFirstRecordLine) % kRecordLines);
    }
    out << "  " << line << "  " << label << ": ";
    if (isEncodedLine(lines[i])) out << quoted(decodeLine(lines[i])) << "\n";
    else out << "(not Base64) " << quoted(std::string(lines[i])) << "\n";
  }

  PlayLevel play = readLevelForPlay(*plain);
  EditLevel edit = readLevelForEdit(*plain);
  out << "verified flag: " << formatNumber(readVerifiedFlag(*plain)) << "\n";
  out << "play: width " << formatNumber(play.width) << ", song "
      << (play.song ? std::string(play.song->song) : std::string("none")) << ", "
      << play.pieces.size() << " pieces, end marker at (" << formatNumber(play.width) << ", 0)\n";
  for (const LevelPiece& piece : play.pieces) {
    out << "  " << piece.kind.name << " (kind " << piece.kind.number << ") at ("
        << formatNumber(piece.x) << ", " << formatNumber(piece.y) << ") scale "
        << formatNumber(piece.xscale) << " x " << formatNumber(piece.yscale) << " angle "
        << formatNumber(piece.angle) << "\n";
  }
  out << "edit: " << edit.pieces.size() << " pieces\n";
  if (std::optional<LevelProblem> problem = checkLevelText(*plain))
    out << "problem: line " << problem->line << ": " << problem->message << "\n";
  if (!lines.empty() && !isEncodedLine(lines[0]))
    out << "hint: the lines do not decode; if the file is not scrambled, add --plain\n";
  return kOk;
}

int checkLevel(const Args& args, std::ostream& out, std::ostream& err) {
  std::string file;
  int status = kOk;
  std::optional<std::string> plain = readLevel(args, 2, err, status, &file);
  if (!plain) return status;
  if (std::optional<LevelProblem> problem = checkLevelText(*plain)) {
    out << file << ":" << problem->line << ": " << problem->message << "\n";
    return kProblem;
  }
  out << file << ": ok\n";
  return kOk;
}

int transport(const Args& args, std::ostream& out, std::ostream& err) {
  if (args.size() < 2) return usageError(err, "expected transport encode|decode");
  if (args[1] == "encode") {
    int status = kOk;
    std::optional<std::string> plain = readLevel(args, 2, err, status);
    if (!plain) return status;
    out << transportForm(*plain) << "\n";
    return kOk;
  }
  if (args[1] == "decode") {
    if (args.size() != 4) return usageError(err, "expected transport decode TEXT OUT");
    std::string text = args[2];
    if (text == "-") text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    std::string bytes = levelTextFromTransport(text);
    scrambleBytes(bytes, kScramble);
    if (!writePath(args[3], bytes)) {
      err << "voltea-tool: cannot write " << args[3] << "\n";
      return kProblem;
    }
    return kOk;
  }
  return usageError(err, "unknown transport command " + args[1]);
}

}  // namespace

void printUsage(std::ostream& out) {
  out << "usage: voltea-tool COMMAND ...\n"
         "\n"
         "  scramble IN [OUT]          scramble a file (in place without OUT)\n"
         "  unscramble IN [OUT]        unscramble a file (in place without OUT)\n"
         "  level show FILE [--plain]  the decoded lines and records of a level file\n"
         "  level check FILE [--plain] exit 0 if the file is well formed, else 1 with the\n"
         "                             first problem and its line\n"
         "  transport encode FILE [--plain]\n"
         "                             print the one-line transport form of a level file\n"
         "  transport decode TEXT OUT  write the level file of a transport form (TEXT \"-\"\n"
         "                             reads it from standard input), scrambled\n"
         "  --help                     this text\n"
         "\n"
         "Level files are read scrambled, as the game keeps them; --plain reads one that\n"
         "has been unscrambled.\n";
}

int runCommand(const Args& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    printUsage(err);
    return kUsage;
  }
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    printUsage(out);
    return kOk;
  }
  if (command == "scramble") return transformFile(args, kScramble, err);
  if (command == "unscramble") return transformFile(args, kUnscramble, err);
  if (command == "level" && args.size() >= 2 && args[1] == "show") return showLevel(args, out, err);
  if (command == "level" && args.size() >= 2 && args[1] == "check") return checkLevel(args, out, err);
  if (command == "transport") return transport(args, out, err);
  return usageError(err, "unknown command " + command);
}

}  // namespace voltea::tool
