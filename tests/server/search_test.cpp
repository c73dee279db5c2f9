// Search through the trigram index on each backend: the same answers as a plain substring scan,
// and databases made before the index get it when a server opens them.
#include <gtest/gtest.h>

#include "level_store.h"
#include "test_support.h"

using namespace voltea::server;
using namespace voltea::server::testing;

namespace {

class Search : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    store.createSchema();
    ASSERT_TRUE(store.createUser("Ana", "a@b.c", "hash", 1));
    user = store.findUser("Ana")->id;
  }
  std::string found(const std::string& text, int limit = 100) {
    std::string out;
    for (const auto& e : store.searchLevels(text, limit)) out += std::to_string(e.id) + ",";
    return out;
  }

  TestDatabase db{GetParam()};
  LevelStore store{openConnection(db.url())};
  std::int64_t user = 0;
};

TEST_P(Search, FindsWhatASubstringScanFinds) {
  const char* names[] = {"Nivel Uno",  "NIVEL dos", "Castillo", "100% puro", "a_b",  "dijo \"hola\"",
                         "Ñandú rojo", "x",         "níVel",    "Castillo 2", "12",  "ab"};
  for (const char* n : names) store.addLevel(n, "MA==", user, 2);
  store.removeLevel(10);
  struct Case {
    const char* text;
    const char* ids;  // newest first
  } cases[] = {
      {"nivel", "2,1,"},          // case ignored, three characters and more go through the index
      {"VEL", "9,2,1,"},          // "níVel" holds "vel" after the accent
      {"castillo", "3,"},         // the removed "Castillo 2" is gone from the index too
      {"%", "4,"},                // pattern characters are plain text
      {"_", "5,"},
      {"a_b", "5,"},
      {"% p", "4,"},
      {"\"hola\"", "6,"},         // quotes too
      {"ñandú", "7,"},            // letters of every script fold, as names do
      {"ÑANDÚ", "7,"},
      {"ｘ", "8,"},               // full width is the same letter
      {"x", "8,"},                // one and two characters: a scan of the newest levels
      {"ab", "12,"},
      {"12", "12,11,"},           // the level whose id is the text, beside the names holding it
      {"zzzzzz", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(found(c.text), c.ids) << c.text;
  for (std::string withNul : {std::string("niv\0el", 6), std::string("\0", 1), std::string("ab\0", 3)})
    EXPECT_EQ(found(withNul), "");
  EXPECT_EQ(found("nivel", 1), "2,");
}

TEST_P(Search, ADatabaseWithoutTheIndexGetsItWhenOpened) {
  // The tables as the first servers made them, with levels in them.
  TestDatabase old{GetParam()};
  auto conn = openConnection(old.url());
  std::string id = GetParam() == "sqlite" ? "INTEGER PRIMARY KEY" : "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY";
  conn->execScript(
      "CREATE TABLE users (id " + id + ", name TEXT NOT NULL, name_key TEXT NOT NULL UNIQUE, "
      "email TEXT NOT NULL, password_hash TEXT NOT NULL, banned INTEGER NOT NULL DEFAULT 0, created_at BIGINT NOT NULL);"
      "CREATE TABLE levels (id " + id + ", name TEXT NOT NULL, name_key TEXT NOT NULL, "
      "content TEXT NOT NULL, user_id BIGINT NOT NULL REFERENCES users(id), created_at BIGINT NOT NULL);"
      "INSERT INTO users (name, name_key, email, password_hash, created_at) VALUES ('Ana', 'ana', 'e', 'h', 1);"
      "INSERT INTO levels (name, name_key, content, user_id, created_at) VALUES "
      "('Viejo Castillo', 'viejo castillo', 'MA==', 1, 1), ('Otro', 'otro', 'MA==', 1, 1);");
  LevelStore reopened{std::move(conn)};
  reopened.createSchema();
  reopened.createSchema();  // a second start finds everything in place
  auto hits = reopened.searchLevels("castillo", 10);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].name, "Viejo Castillo");
  EXPECT_EQ(reopened.addLevel("Castillo Nuevo", "MA==", 1, 2), 3);
  EXPECT_EQ(reopened.searchLevels("castillo", 10).size(), 2u);
  EXPECT_TRUE(reopened.integrityProblems().empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, Search, ::testing::ValuesIn(backends()), BackendName());

}  // namespace
