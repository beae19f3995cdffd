// Layer names by index: the flat name index itself, the store's remembered layer position,
// and a DXF whose layer table names layers in another order than its entities use them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dxf_fixture.h"
#include "exchange/NameIndex.h"
#include "exchange/PanelStore.h"
#include "support/TestEnv.h"

namespace {

struct Names {
  std::vector<std::string> names;
  TNameIndex index;
  int32_t Find(const std::string& name) const {
    size_t hash = 0;
    return index.Find(name, [this](int32_t p) -> std::string_view { return names[size_t(p)]; }, hash);
  }
  int32_t FindOrAdd(const std::string& name) {
    size_t hash = 0;
    const int32_t p = index.Find(name, [this](int32_t q) -> std::string_view { return names[size_t(q)]; }, hash);
    if (p >= 0) return p;
    names.push_back(name);
    index.Add(hash, int32_t(names.size() - 1));
    return int32_t(names.size() - 1);
  }
};

TEST(NameIndex, EveryNameFoundAtItsPositionThroughEveryGrowth) {
  // Names that differ only in case, by a trailing byte, the empty name, and enough of them
  // that the table grows many times over.
  Names n;
  std::vector<std::string> given = {"", "A", "a", "A ", "A\0"};
  given[4].push_back('\0');
  for (int k = 0; k < 200000; ++k) given.push_back("L" + std::to_string(k));
  for (size_t k = 0; k < given.size(); ++k) ASSERT_EQ(n.FindOrAdd(given[k]), int32_t(k)) << k;
  EXPECT_EQ(n.index.Size(), given.size());
  for (size_t k = 0; k < given.size(); ++k) ASSERT_EQ(n.Find(given[k]), int32_t(k)) << k;
  for (const std::string& absent : {"L200000", "l0", "B", "L-1"}) EXPECT_EQ(n.Find(absent), -1) << absent;
  n.index.Clear();
  EXPECT_EQ(n.Find("A"), -1);
  EXPECT_EQ(n.index.Size(), 0u);
}

TEST(NameIndex, RoomMadeAheadChangesNoAnswer) {
  Names n;
  n.index.Reserve(1000);
  for (int k = 0; k < 5000; ++k) EXPECT_EQ(n.FindOrAdd("N" + std::to_string(k)), k);
  for (int k = 0; k < 5000; ++k) EXPECT_EQ(n.Find("N" + std::to_string(k)), k);
}

class LayerHintTest : public pvtest::UiTest {};

TEST_F(LayerHintTest, AWrongOrStaleExpectedLayerStillFindsTheRightOne) {
  TPanelStore s;
  ASSERT_EQ(s.FindOrAddLayer("A"), 0);
  ASSERT_EQ(s.FindOrAddLayer("B"), 1);
  struct Case {
    int32_t expected;
    const char* name;
    int32_t position;
  } cases[] = {{1, "B", 1}, {0, "B", 1}, {-5, "A", 0}, {99, "A", 0}, {1, "C", 2}, {0, "C", 2}};
  for (const Case& c : cases) {
    s.ExpectLayer(c.expected);
    EXPECT_EQ(s.FindOrAddLayer(c.name), c.position) << c.expected << " " << c.name;
  }
  EXPECT_EQ(s.GetLayerList(), (std::vector<std::string>{"A", "B", "C"}));
  s.ClearEntities();
  s.ExpectLayer(1);  // nothing left to expect
  EXPECT_EQ(s.FindOrAddLayer("B"), 0);
}

TEST_F(LayerHintTest, EntitiesTakeTheirTableLayerWhateverTheOrder) {
  using namespace dxftest;
  // The table lists W twice (its last colour counts), the entities use the layers in another
  // order, one layer the table does not know, and a colour of their own on one line.
  const std::string dxf =
      Tables({{"V", 3, "CONTINUOUS"}, {"W", 1, "DASHED"}, {"X", 5, "CONTINUOUS"}, {"W", 4, "DASHED"}}) +
      Entities(Lines({"0", "LINE", "8", "X", "10", "0", "20", "0", "11", "1", "21", "0",    //
                      "0", "LINE", "8", "W", "10", "0", "20", "1", "11", "1", "21", "1",    //
                      "0", "LINE", "8", "Z", "10", "0", "20", "2", "11", "1", "21", "2",    //
                      "0", "LINE", "8", "V", "62", "2", "10", "0", "20", "3", "11", "1", "21", "3",  //
                      "0", "LINE", "8", "W", "10", "0", "20", "4", "11", "1", "21", "4"}));
  TPanelStore s;
  ASSERT_EQ(Read(dxf, s), "");
  ASSERT_EQ(s.GetLayerList(), (std::vector<std::string>{"V", "W", "X", "Z"}));
  ASSERT_EQ(s.GetEntityCount(), 5);
  const int32_t layer[] = {2, 1, 3, 0, 1};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(s.Entity(i).LayerIndex, layer[i]) << i;
  // By-layer colours: X is 5, W took 4 the second time, Z is unknown (0), V's line has 2.
  EXPECT_EQ(s.Entity(0).Color, PanelColorFromDxf(5));
  EXPECT_EQ(s.Entity(1).Color, PanelColorFromDxf(4));
  EXPECT_EQ(s.Entity(2).Color, 0);
  EXPECT_EQ(s.Entity(3).Color, PanelColorFromDxf(2));
  EXPECT_EQ(s.Entity(4).Color, s.Entity(1).Color);
  EXPECT_EQ(s.Entity(1).LineType, s.Entity(4).LineType);
}

}  // namespace
