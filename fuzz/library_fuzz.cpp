// The local library's files as any bytes: the level list, the count and both id files of
// the login state. Then what the game does with them: list a level, delete one, read the
// ids, unlink (which clears the library).
#include <climits>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "fuzz_game.h"
#include "memory_files.h"
#include "online/login_state.h"
#include "storage/library.h"
#include "storage/scrambler.h"

using namespace voltea;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // list \n--\n count \n--\n account id (plain) \n--\n user id (plain) \n--\n logged?
  std::vector<std::string> p = fuzz::parts(data, size, 5);
  p.resize(5);
  testing::MemoryFiles files;
  files.write(kLevelListFile, p[0]);
  files.write(kLevelAmountFile, p[1]);
  writeScrambled(files, kAccountIdFile, p[2]);
  writeScrambled(files, kUserIdFile, p[3]);
  if (!p[4].empty()) files.write(kLoggedFile, "");

  std::vector<std::string> names = readLevelList(files);
  FUZZ_CHECK(readLevelAmount(files) >= 0);  // a count that is not one reads as 0
  for (const std::string& n : names) FUZZ_CHECK(!n.empty() && n.find('\n') == std::string::npos);

  if (std::optional<LinkedIds> ids = readLinkedIds(files)) {
    FUZZ_CHECK(isDecimalId(ids->accountId) && isDecimalId(ids->userId));
    testing::MemoryFiles again;
    FUZZ_CHECK(linkAccount(again, *ids));
    std::optional<LinkedIds> back = readLinkedIds(again);
    FUZZ_CHECK(back && back->accountId == ids->accountId && back->userId == ids->userId);
  }

  // A line ending in a stray "\r" reads back changed once rewritten (the "\r" joins the line
  // break); the exact checks hold for lists without one.
  bool plain = p[0].find('\r') == std::string::npos;
  if (addLevel(files, "fuzzed")) {
    std::vector<std::string> after = readLevelList(files);
    FUZZ_CHECK(!after.empty() && after.back() == "fuzzed");
    if (plain) {
      names.push_back("fuzzed");
      FUZZ_CHECK(after == names);
    }
    // The count written always follows the list, whatever the count file said before.
    if (plain) FUZZ_CHECK(readLevelAmount(files) == static_cast<long long>(after.size()));
  }
  if (!names.empty()) {
    std::string gone = names.front();
    if (scr_deleter(files, gone) && plain)
      for (const std::string& n : readLevelList(files)) FUZZ_CHECK(n != gone);
  }
  bool linked = isLinked(files);
  unlinkAccount(files);
  FUZZ_CHECK(!isLinked(files));
  if (linked) FUZZ_CHECK(!files.exists(kLevelListFile) && !readLinkedIds(files));
  return 0;
}
