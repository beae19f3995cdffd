#pragma once
// The copy commands' harness: the editing harness with a second, visible layer (layer 1)
// beside the current layer 0.
#include <set>
#include <string>
#include <vector>

#include "edit_fixture.h"

namespace pvtest {

class CopyTest : public pvtest::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    back = w->AddLayer("");  // layer 1, visible; layer 0 stays current
    w->CurrentLayer = 0;
  }
  // Puts element i on layer `layer` of the current page.
  int32_t OnLayer(int32_t i, int32_t layer) {
    El(i).Layer = int16_t(layer);
    return i;
  }
  int32_t Curve(std::vector<tgDPoint> pts) {
    return Shown(w->AddSpline({0, 0, 1}, {.Points = pts.data(), .Count = int32_t(pts.size()), .Closed = false}, false));
  }
  size_t Boxes() const { return pvtest::Ui().boxes.size(); }
  std::string LastBox() const { return pvtest::Ui().boxes.empty() ? "" : pvtest::Ui().boxes.back().text; }
  // Live elements on layer 0 other than those given.
  std::vector<int32_t> NewOnLayer0(const std::set<int32_t>& old) const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < w->ElementCount; ++i)
      if (!El(i).Deleted && El(i).Layer == 0 && !old.count(i)) out.push_back(i);
    return out;
  }
  void ExpectSameGeometry(int32_t a, int32_t b) const {
    for (int k = 0; k < 9; ++k) EXPECT_EQ(El(a).D(k), El(b).D(k)) << a << " " << b << " " << k;
  }
  int32_t back = -1;
};

}  // namespace pvtest
