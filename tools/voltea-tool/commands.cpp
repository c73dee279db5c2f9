/*
 * Implements the voltea-tool commands on whole files held in memory. runCommand parses the
 * arguments and runs the chosen command through a callback, which leaves its exit status in a
 * local variable. The level and transport encode commands get their text from readLevel, which
 * unscrambles it unless --plain is given; transport decode goes the other way and scrambles before
 * writing. Results go to the out stream and failures to read, write or parse go to err.
 */
#include "commands.h"

#include <CLI/CLI.hpp>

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

// Exit statuses: kProblem is for a file that cannot be read or written or a level that fails its
// check, kUsage for a bad command line.
constexpr int kOk = 0;
constexpr int kProblem = 1;
constexpr int kUsage = 2;

// Returns the status as well as printing, so a caller can report and leave in one statement.
int usageError(std::ostream& err, const std::string& message) {
  err << "voltea-tool: " << message << "\n(see voltea-tool --help)\n";
  return kUsage;
}

// The input is read completely before anything is written, so in and out may be the same path. A
// failed read leaves out untouched.
int transformFile(const std::string& in, const std::string& out, int direction, std::ostream& err) {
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

// The plain level text of a level file, unscrambled unless `plain`; nothing if it cannot be read.
std::optional<std::string> readLevel(const std::string& file, bool plain, std::ostream& err) {
  std::optional<std::string> bytes = readPath(file);
  if (!bytes) {
    err << "voltea-tool: cannot read " << file << "\n";
    // The error is already printed here, so callers only have to return kProblem.
    return std::nullopt;
  }
  if (!plain) scrambleBytes(*bytes, kUnscramble);
  return bytes;
}

// The value in double quotes, control bytes as \xNN.
std::string quoted(const std::string& value) {
  static const char* const hex = "0123456789abcdef";
  std::string out = "\"";
  // The unsigned type matters: as a signed char, a byte from 0x80 up could be negative, pass the
  // control-byte test and index hex out of range. Such bytes are copied unchanged, while 0x1f
  // becomes \x1f from hex[1] and hex[15].
  for (unsigned char c : value) {
    // The backslash is escaped too, so a literal \x in the value can be told from an escaped byte.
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

// Gives an empty label for a line number that is none of the five header lines.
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

// The field counts from 0, "x", to 5, "identifier". showLevel passes a remainder by kRecordLines,
// so a longer record needs more labels here.
const char* recordLabel(int field) {
  static const char* const labels[] = {"x", "y", "x scale", "y scale", "angle", "identifier"};
  return labels[field];
}

// Prints each line decoded, then what the play and edit readers make of the same text, then the
// first problem found. A malformed level still returns kOk; only an unreadable file gives
// kProblem.
int showLevel(const std::string& file, bool plainFile, std::ostream& out, std::ostream& err) {
  std::optional<std::string> plain = readLevel(file, plainFile, err);
  if (!plain) return kProblem;
  // These are views, not copies, so plain has to stay alive and unchanged while they are used.
  std::vector<std::string_view> lines = splitLines(*plain);
  out << file << ": " << lines.size() << " lines\n";
  for (size_t i = 0; i < lines.size(); ++i) {
    int line = static_cast<int>(i + 1);
    std::string label;
    if (line < kFirstRecordLine) {
      label = headerLabel(line);
    } else {
      // Records are numbered from 1 in the output: line kFirstRecordLine gives index 0 and prints
      // "record 1 x", and the line kRecordLines further on prints "record 2 x".
      int index = (line - kFirstRecordLine) / kRecordLines;
      label = "record " + std::to_string(index + 1) + " " + recordLabel((line - kFirstRecordLine) % kRecordLines);
    }
    out << "  " << line << "  " << label << ": ";
    // A line that is not Base64 is shown raw, so a damaged file can still be inspected.
    if (isEncodedLine(lines[i])) out << quoted(decodeLine(lines[i])) << "\n";
    else out << "(not Base64) " << quoted(std::string(lines[i])) << "\n";
  }

  PlayLevel play = readLevelForPlay(*plain);
  EditLevel edit = readLevelForEdit(*plain);
  out << "verified flag: " << formatNumber(readVerifiedFlag(*plain)) << "\n";
  // The end marker is not taken from the pieces; its position is the play width at height 0.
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
  // Only the first line is tested, and the empty check must come before lines[0]. Unscrambling a
  // file that is already plain is one way to get here.
  if (!lines.empty() && !isEncodedLine(lines[0]))
    out << "hint: the lines do not decode; if the file is not scrambled, add --plain\n";
  return kOk;
}

// The problem is the command's result, so it goes to out rather than err, as file:line: message,
// with status kProblem.
int checkLevel(const std::string& file, bool plainFile, std::ostream& out, std::ostream& err) {
  std::optional<std::string> plain = readLevel(file, plainFile, err);
  if (!plain) return kProblem;
  if (std::optional<LevelProblem> problem = checkLevelText(*plain)) {
    out << file << ":" << problem->line << ": " << problem->message << "\n";
    return kProblem;
  }
  out << file << ": ok\n";
  return kOk;
}

int encodeTransport(const std::string& file, bool plainFile, std::ostream& out, std::ostream& err) {
  std::optional<std::string> plain = readLevel(file, plainFile, err);
  if (!plain) return kProblem;
  out << transportForm(*plain) << "\n";
  return kOk;
}

// Takes text by value because "-" replaces it with standard input, read to its end with whitespace
// kept.
int decodeTransport(std::string text, const std::string& file, std::ostream& err) {
  if (text == "-") text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  std::string bytes = levelTextFromTransport(text);
  // The transport form yields plain level text, and level files are kept scrambled.
  scrambleBytes(bytes, kScramble);
  if (!writePath(file, bytes)) {
    err << "voltea-tool: cannot write " << file << "\n";
    return kProblem;
  }
  return kOk;
}

}  // namespace

// Written by hand and shown instead of the parser's generated help, so a change to the commands in
// runCommand has to be repeated here.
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

// Registers every command on one parser, parses, and returns the status left by the callback that
// ran. Parse errors are turned into the tool's own messages with status kUsage.
int runCommand(const Args& args, std::ostream& out, std::ostream& err) {
  // Also guarantees that args[0] exists for the uses below.
  if (args.empty()) {
    printUsage(err);
    return kUsage;
  }
  if (args[0] == "help") {
    printUsage(out);
    return kOk;
  }
  CLI::App app;
  app.name("voltea-tool");
  app.set_help_flag("-h,--help", "this text");
  app.require_subcommand(1);
  // Options of several commands share these variables, which works because one command is chosen
  // per run. The parser and the callbacks hold references to them, so they must outlive the parse.
  std::string in, target, text;
  bool plain = false;
  int status = kOk;
  auto file = [&](CLI::App* command, const char* name) {
    command->add_option(name, in, "the file")->required();
  };
  auto plainFlag = [&](CLI::App* command) {
    command->add_flag("--plain", plain, "read a file that has been unscrambled");
  };

  CLI::App* scramble = app.add_subcommand("scramble", "scramble a file (in place without OUT)");
  CLI::App* unscramble = app.add_subcommand("unscramble", "unscramble a file (in place without OUT)");
  for (CLI::App* c : {scramble, unscramble}) {
    file(c, "IN");
    c->add_option("OUT", target, "where to write (default: IN)");
  }
  // An empty target means OUT was not given, so the file is rewritten in place.
  scramble->callback([&] { status = transformFile(in, target.empty() ? in : target, kScramble, err); });
  unscramble->callback([&] { status = transformFile(in, target.empty() ? in : target, kUnscramble, err); });

  CLI::App* level = app.add_subcommand("level", "show or check a level file");
  level->require_subcommand(1);
  CLI::App* show = level->add_subcommand("show", "the decoded lines and records of a level file");
  CLI::App* check = level->add_subcommand("check", "exit 0 if the file is well formed, else 1");
  // The comma joins both calls into the loop body, so show and check each get FILE and --plain.
  for (CLI::App* c : {show, check}) file(c, "FILE"), plainFlag(c);
  show->callback([&] { status = showLevel(in, plain, out, err); });
  check->callback([&] { status = checkLevel(in, plain, out, err); });

  CLI::App* transport = app.add_subcommand("transport", "the one-line transport form of a level file");
  transport->require_subcommand(1);
  CLI::App* encode = transport->add_subcommand("encode", "print the transport form of a level file");
  file(encode, "FILE");
  plainFlag(encode);
  encode->callback([&] { status = encodeTransport(in, plain, out, err); });
  CLI::App* decode = transport->add_subcommand("decode", "write the level file of a transport form, scrambled");
  // Positional arguments fill in the order they are added, so TEXT must be registered before OUT.
  decode->add_option("TEXT", text, "the transport form (\"-\": standard input)")->required();
  decode->add_option("OUT", target, "the level file to write")->required();
  decode->callback([&] { status = decodeTransport(text, target, err); });

  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  // The callbacks run inside parse and set status. The ParseError handler must stay last, since
  // the other two exceptions derive from it.
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    printUsage(out);
    return kOk;
  } catch (const CLI::ExtrasError& e) {
    auto rest = e.what();
    std::vector<std::string> extras;
    // Leftover arguments are kept by the command that was being parsed, so each one is asked.
    // "level check a b" reports "unexpected argument b".
    for (const CLI::App* c : {&app, level, transport, scramble, unscramble, show, check, encode, decode})
      if (c->parsed() && !c->remaining().empty()) extras = c->remaining();
    return usageError(err, extras.empty() ? std::string(rest) : "unexpected argument " + extras.front());
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    // RequiredError also covers a missing argument such as FILE; only the message text singles out
    // a missing subcommand. The first argument then decides the wording, so "foo" gives "unknown
    // command foo".
    if (dynamic_cast<const CLI::RequiredError*>(&e) && what.find("subcommand") != std::string::npos) {
      if (args[0] == "level") return usageError(err, "expected level show|check FILE [--plain]");
      if (args[0] == "transport") return usageError(err, "expected transport encode|decode");
      return usageError(err, "unknown command " + args[0]);
    }
    return usageError(err, what);
  }
  return status;
}

}  // namespace voltea::tool
