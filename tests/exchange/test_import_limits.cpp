// What a drawing file cannot hold is dealt with when a foreign drawing is imported, with a
// message, so that saving and opening the drawing again loses nothing: layers past what a
// page holds are folded onto its last layer, layer names and texts longer than the file keeps
// are cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/MainFormState.h"
#include "document/DocumentTexts.h"
#include "document/Soundness.h"
#include "document/ZU8.h"
#include "dxf_fixture.h"
#include "exchange/KitImport.h"
#include "exchange/PanelImport.h"
#include "exchange/PanelStore.h"
#include "import_window_fixture.h"

namespace {

using dxftest::Entities;
using dxftest::Lines;

class ImportLimitTest : public pvtest::ImportWindowTest {
 protected:
  void SetUp() override {
    ImportWindowTest::SetUp();
    w->Messages = [this](const TReportMessage& m) { said.push_back(m); };
  }
  int32_t LiveElements(const TDocument& d) const {
    int32_t n = 0;
    for (int32_t i = 0; i < d.ElementCount; ++i) n += d.Elements[size_t(i)].Deleted ? 0 : 1;
    return n;
  }
  // Saves the window's drawing and reads it back.
  void Reopen(TDocument& back) {
    const std::string bytes = WriteZU8Bytes(*w);
    std::vector<TReportMessage> backSaid;
    // Boxes only: the element count goes to the status bar.
    back.Messages = [&](const TReportMessage& m) {
      if (m.StatusPanel < 0) backSaid.push_back(m);
    };
    ASSERT_TRUE(ReadZU8Bytes(back, bytes).Ok);
    EXPECT_TRUE(backSaid.empty()) << backSaid.front().Text;
  }
  std::vector<TReportMessage> said;
  TPanelStore panel;
};

TEST_F(ImportLimitTest, LayersPastWhatAPageHoldsAreFoldedAndReopeningKeepsEveryElement) {
  const int32_t layers = kZu8MaxLayers + 232;
  for (int32_t k = 0; k < layers; ++k) panel.AddPoint(2, "L" + std::to_string(k), double(k), 0);
  TImportReport report;
  ImportPanelDrawing(*w, panel, "many.dxf", true, MainForm().FontComboBox.GetValue(), &report);
  ASSERT_EQ(w->Pages[0].Layers.size(), size_t(kZu8MaxLayers));
  EXPECT_EQ(w->Pages[0].Layers.back().Name, "L" + std::to_string(kZu8MaxLayers - 1));
  EXPECT_EQ(report.FoldedLayers, 232);
  EXPECT_EQ(report.FirstFoldedLayer, "L" + std::to_string(kZu8MaxLayers));
  EXPECT_NE(report.LayerText().find("232"), std::string::npos);
  ASSERT_EQ(LiveElements(*w), layers);
  EXPECT_EQ(w->Elements[size_t(layers - 1)].Layer, kZu8MaxLayers - 1);
  EXPECT_TRUE(DocumentIsSound(*w));

  TDocument back;
  Reopen(back);
  EXPECT_EQ(LiveElements(back), layers);
  EXPECT_EQ(back.Pages[0].Layers.size(), size_t(kZu8MaxLayers));
}

TEST_F(ImportLimitTest, EqualNamesFindTheirLayerWhereverTheyComeAgain) {
  // Names seen again after many others, and a name the page held before the import.
  for (int32_t k = 0; k < 3000; ++k) panel.AddPoint(2, "L" + std::to_string(k % 1000), double(k), 0);
  TImportReport report;
  ImportPanelDrawing(*w, panel, "again.dxf", true, MainForm().FontComboBox.GetValue(), &report);
  ASSERT_EQ(w->Pages[0].Layers.size(), 1000u);
  for (int32_t k = 0; k < 3000; ++k) EXPECT_EQ(w->Elements[size_t(k)].Layer, k % 1000) << k;
  EXPECT_EQ(report.FoldedLayers, 0);
  EXPECT_TRUE(report.LayerText().empty());
}

TEST_F(ImportLimitTest, LayerNamesLongerThanTheFileKeepsAreCutAtTheImport) {
  const std::string longName(300, 'N');
  panel.AddPoint(2, longName, 0, 0);
  panel.AddPoint(2, longName, 1, 0);
  panel.AddPoint(2, "short", 2, 0);
  TImportReport report;
  ImportPanelDrawing(*w, panel, "names.dxf", true, MainForm().FontComboBox.GetValue(), &report);
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{std::string(size_t(kZu8MaxNameBytes), 'N'), "short"}));
  EXPECT_EQ(report.CutLayerNames, 1);
  EXPECT_FALSE(report.LayerText().empty());
  TDocument back;
  Reopen(back);
  EXPECT_EQ(back.Pages[0].Layers[0].Name, w->Pages[0].Layers[0].Name);
}

TEST_F(ImportLimitTest, ALongDxfTextIsCutAtTheImportWithAMessageNamingIt) {
  const std::string text = "TITLE" + std::string(40000 - 5, 'x');
  const std::string dxf = Entities(Lines({"0", "TEXT", "8", "0", "10", "1", "20", "2", "40", "3", "1", text}));
  ASSERT_EQ(dxftest::Read(dxf, panel), "");
  ImportPanelDrawing(*w, panel, "long.dxf", false, MainForm().FontComboBox.GetValue());
  ASSERT_EQ(w->ElementCount, 1);
  EXPECT_EQ(w->ElementString(w->Elements[0].Str1), text.substr(0, size_t(kZu8MaxStringBytes)));
  const auto cut = std::find_if(said.begin(), said.end(), [](const TReportMessage& m) { return m.TextId == kMsgTextCut; });
  ASSERT_NE(cut, said.end());
  EXPECT_NE(cut->Text.find("TITLE"), std::string::npos);
  TDocument back;
  Reopen(back);
  EXPECT_EQ(back.ElementString(back.Elements[0].Str1), w->ElementString(w->Elements[0].Str1));
}

}  // namespace
