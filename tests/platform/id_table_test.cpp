// Instances by id: the open-addressed table against a reference map through many insertions
// and removals, so that removal by backward shift never loses a neighbour.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <unordered_map>
#include <vector>

#include "platform/engine/world_id_table.h"

namespace voltea {
namespace {

TEST(IdTable, AgreesWithAMapThroughInsertionsRemovalsAndGrowth) {
  // Stand-ins for instances: only their addresses are kept.
  std::vector<char> objects(4096);
  auto object = [&](int64_t id) { return reinterpret_cast<Instance*>(&objects[static_cast<size_t>(id) % objects.size()]); };
  std::mt19937_64 random(17);
  // Sequential ids (as a room hands them out), a narrow range (crowded clusters), and ids of
  // any size including zero and negatives (as a damaged snapshot may hold).
  std::vector<std::function<int64_t()>> sources = {
      [n = int64_t(100000)]() mutable { return n++; },
      [&] { return static_cast<int64_t>(random() % 64); },
      [&] { return static_cast<int64_t>(random()); },
  };
  for (auto& next : sources) {
    IdTable table;
    std::unordered_map<int64_t, Instance*> reference;
    std::vector<int64_t> seen;
    for (int op = 0; op < 20000; ++op) {
      if (seen.empty() || random() % 3 != 0) {
        int64_t id = next();
        table.set(id, object(id));
        reference[id] = object(id);
        seen.push_back(id);
      } else {
        int64_t id = seen[random() % seen.size()];
        table.erase(id);
        reference.erase(id);
      }
      if (op % 997 == 0) {
        ASSERT_EQ(table.size(), reference.size());
        for (int64_t id : seen) {
          auto it = reference.find(id);
          ASSERT_EQ(table.find(id), it == reference.end() ? nullptr : it->second) << id;
        }
      }
    }
    table.clear();
    EXPECT_EQ(table.size(), 0u);
    for (int64_t id : seen) EXPECT_EQ(table.find(id), nullptr);
  }
}

}  // namespace
}  // namespace voltea
