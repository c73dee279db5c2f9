/*
 * Runs one maintenance command on the level database and turns its outcome into an exit code: 0
 * for done, 1 for a failure or problems found, 2 for wrong usage. The database is opened and its
 * schema brought up to date before the command name is looked at, so even an unknown command does
 * that much. Results go to out and complaints to err, and standard exceptions from the store end
 * as code 1.
 */
#include "admin.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "level_store.h"

namespace voltea::server {
namespace {

constexpr std::size_t kMaxNewsBytes = 1024 * 1024;

// Replaces what text held. Empty input counts as read, so set-news can store an empty text.
bool readAll(std::istream& in, std::string& text) {
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int runAdmin(const AdminCommand& command, std::istream& in, std::ostream& out, std::ostream& err) {
  const std::string& name = command.name;
  // Prints the complaint itself; the caller only has to return 2.
  auto wantArgs = [&](std::size_t n) {
    if (command.args.size() != n) {
      err << "admin " << name << " takes " << n << " argument" << (n == 1 ? "" : "s") << "\n";
      return false;
    }
    return true;
  };
  try {
    LevelStore store(openConnection(command.database));
    store.createSchema();
    if (name == "ban" || name == "unban") {
      if (!wantArgs(1)) return 2;
      if (!store.setBanned(command.args[0], name == "ban")) {
        err << "no such user: " << command.args[0] << "\n";
        return 1;
      }
      out << (name == "ban" ? "banned " : "unbanned ") << command.args[0] << "\n";
      return 0;
    }
    if (name == "set-news") {
      if (!wantArgs(1)) return 2;
      std::string text;
      if (command.args[0] == "-") {
        if (!readAll(in, text)) {
          err << "cannot read standard input\n";
          return 1;
        }
      } else {
        // Binary mode keeps line ends as they are in the file.
        std::ifstream file(command.args[0], std::ios::binary);
        if (!file || !readAll(file, text)) {
          err << "cannot read " << command.args[0] << "\n";
          return 1;
        }
      }
      // Checked once the whole text is in memory; exactly 1048576 bytes still pass.
      if (text.size() > kMaxNewsBytes) {
        err << "news text is larger than " << kMaxNewsBytes << " bytes\n";
        return 1;
      }
      store.setNews(text);
      out << "news set (" << text.size() << " bytes)\n";
      return 0;
    }
    if (name == "remove-level") {
      if (!wantArgs(1)) return 2;
      std::int64_t id = 0;
      try {
        std::size_t used = 0;
        id = std::stoll(command.args[0], &used);
        // std::stoll stops at the first character it cannot use: "12abc" gives 12 with used at 3
        // of 6. Throwing here sends that case to the same handler as text without a number and
        // numbers out of range.
        if (used != command.args[0].size()) throw std::invalid_argument("id");
      } catch (const std::logic_error&) {
        err << "level id must be a number\n";
        return 2;
      }
      if (!store.removeLevel(id)) {
        err << "no such level: " << id << "\n";
        return 1;
      }
      out << "removed level " << id << "\n";
      return 0;
    }
    if (name == "list-users") {
      if (!wantArgs(0)) return 2;
      out << "id\tname\temail\tbanned\tlevels\n";
      for (const auto& u : store.listUsers())
        out << u.id << "\t" << u.name << "\t" << u.email << "\t" << (u.banned ? "yes" : "no") << "\t" << u.levels
            << "\n";
      return 0;
    }
    if (name == "list-levels") {
      if (!wantArgs(0)) return 2;
      out << "id\tname\tauthor\n";
      for (const auto& l : store.listLevels()) out << l.id << "\t" << l.name << "\t" << l.author << "\n";
      return 0;
    }
    if (name == "check") {
      if (!wantArgs(0)) return 2;
      auto problems = store.integrityProblems();
      for (const auto& p : problems) out << p << "\n";
      out << (problems.empty() ? "ok" : "problems found") << " (" << store.levelCount() << " levels)\n";
      // Problems give code 1, so a calling script can tell without reading the output.
      return problems.empty() ? 0 : 1;
    }
    err << "unknown admin command: " << name << " (see --help)\n";
    return 2;
  } catch (const std::exception& e) {
    err << "error: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace voltea::server
