// voltea-populate DATABASE COUNT: adds COUNT levels by one user "populate", in one statement
// run by the database itself, so that a million levels take seconds. Names are a word and a
// number ("rojo 123"); exactly ten of them, spread over the ids, also hold the rare word
// "zafiro", so that a search for it finds as much at any size.
#include <charconv>
#include <iostream>
#include <string>

#include "level_store.h"

using namespace voltea::server;

int main(int argc, char** argv) {
  long long count = 0;
  if (argc != 3 || std::from_chars(argv[2], argv[2] + std::string(argv[2]).size(), count).ec != std::errc() ||
      count < 10) {
    std::cerr << "usage: voltea-populate DATABASE COUNT (at least 10)\n";
    return 2;
  }
  try {
    LevelStore store(openConnection(argv[1]));
    store.createSchema();
    store.createUser("populate", "p@example.invalid", "not a password hash", 1);
    std::int64_t user = store.findUser("populate")->id;
    auto db = openConnection(argv[1]);
    std::string n = std::to_string(count), every = std::to_string(count / 10), who = std::to_string(user);
    // Both dialects understand this but for the row source.
    std::string name =
        "(CASE i % 7 WHEN 0 THEN 'rojo' WHEN 1 THEN 'azul' WHEN 2 THEN 'verde' WHEN 3 THEN 'salto' "
        "WHEN 4 THEN 'neon' WHEN 5 THEN 'ritmo' ELSE 'luz' END) || ' ' || i || "
        "(CASE WHEN i % " + every + " = 0 THEN ' zafiro' ELSE '' END)";
    std::string insert = "INSERT INTO levels (name, name_key, content, user_id, created_at) SELECT " + name +
                         ", " + name + ", 'MQ==;MjAwMA==;MA==;MA==', " + who + ", 1 FROM ";
    const bool pg = db->dialect() == Dialect::Postgres;
    // A bulk load fills the trigram index faster through its pending list, merged once at the end.
    if (pg) db->execScript("ALTER INDEX levels_name_trgm SET (fastupdate = on)");
    db->beginWrite();
    if (!pg)
      db->execScript("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n + ") " +
                     insert + "n");
    else
      db->execScript(insert + "generate_series(1, " + n + ") AS n(i)");
    db->commit();
    // Merge the index into one piece, as it would be after a long life of merges.
    if (db->dialect() == Dialect::Sqlite) db->execScript("INSERT INTO levels_search (levels_search) VALUES ('optimize')");
    if (pg)
      db->execScript("SELECT gin_clean_pending_list('levels_name_trgm'); ALTER INDEX levels_name_trgm SET (fastupdate = off)");
    // Statistics for the planner now, not whenever autovacuum gets to it.
    db->execScript("ANALYZE");
    std::cout << "levels now: " << store.levelCount() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "voltea-populate: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
