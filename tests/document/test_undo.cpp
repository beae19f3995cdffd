// Undo and redo of added, deleted and changed elements, with the step counters, the growth
// of the logs and the records that no longer match the element store.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "document/Document.h"
#include "document/Edit.h"
#include "support/TestEnv.h"

namespace {

// A document that remembers what undo asked the upper layers to do.
class RecordingDoc : public TDocument, public TElementPainter {
 public:
  std::vector<std::pair<int32_t, int32_t>> draws;  // (element, colour index)
  int restarts = 0;
  RecordingDoc() {
    Painter = this;
    ChangeListener = [this](const TChangeList& c) {
      if (c.UndoRedo) ++restarts;
    };
  }
  void UndoDrawElement(int32_t index, int32_t color) override { draws.emplace_back(index, color); }
};

constexpr int32_t kErase = 17;

// A line on the current page and layer, written straight into a new slot.
int32_t NewLine(TDocument& d, uint8_t color, double x1, double y1, double x2, double y2) {
  if (d.ElementCount >= static_cast<int32_t>(d.Elements.size())) d.Elements.resize(d.Elements.size() + 64);
  const int32_t i = d.ElementCount++;
  tgDrawBase e{};
  e.Kind = kLine;
  e.Color = color;
  e.Width = 1;
  e.Page = static_cast<int16_t>(d.CurrentPage);
  e.Layer = static_cast<int16_t>(d.CurrentLayer);
  e.Str1 = e.Str2 = e.Str3 = -1;
  e.SetD(0, x1);
  e.SetD(1, y1);
  e.SetD(2, x2);
  e.SetD(3, y2);
  d.Elements[i] = e;
  return i;
}

// What a drawing command does in its last step: add, record, close.
int32_t DrawLineStep(TDocument& d, double x = 0.0) {
  const int32_t i = NewLine(d, 1, x, 0.0, x + 10.0, 0.0);
  if (d.RecordUndo(TDocument::kUndoAdded, i)) d.CloseUndoStep();
  return i;
}

class UndoTest : public pvtest::UiTest {
 protected:
  RecordingDoc doc;
  platform::ScriptedUi& ui = pvtest::Ui();
};

TEST_F(UndoTest, LineIsUndoneAndRedoneWithTheStepCounters) {
  const int32_t a = DrawLineStep(doc);
  EXPECT_EQ(doc.UndoStep, 1);
  EXPECT_EQ(doc.Modified, 1);

  doc.Modified = 0;
  doc.Undo();
  EXPECT_EQ(doc.Elements[a].Deleted, 1);
  EXPECT_EQ(doc.ElementCount, 1);
  EXPECT_EQ(doc.UndoStep, 0);
  EXPECT_EQ(doc.UndoCount, 0);
  EXPECT_EQ(doc.RedoStep, 1);
  EXPECT_EQ(doc.RedoCount, 1);
  EXPECT_EQ(doc.RedoList[0].Op, TDocument::kUndoDeleted);
  EXPECT_EQ(doc.Modified, 1);
  EXPECT_EQ(doc.restarts, 1);
  EXPECT_EQ(doc.draws, (std::vector<std::pair<int32_t, int32_t>>{{a, kErase}}));
  EXPECT_EQ(ui.beeps, 0);

  // Nothing left to undo: a beep and nothing else.
  doc.Undo();
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(doc.restarts, 1);
  EXPECT_EQ(doc.RedoStep, 1);

  doc.Redo();
  EXPECT_EQ(doc.Elements[a].Deleted, 0);
  EXPECT_EQ(doc.UndoStep, 1);
  EXPECT_EQ(doc.RedoStep, 0);
  EXPECT_EQ(doc.RedoCount, 0);
  ASSERT_EQ(doc.UndoCount, 1);
  EXPECT_EQ(doc.UndoList[0].Op, TDocument::kUndoAdded);
  EXPECT_EQ(doc.draws.back(), std::make_pair(a, 1));  // drawn in its own colour
  EXPECT_EQ(doc.restarts, 2);

  doc.Redo();
  EXPECT_EQ(ui.beeps, 2);
}

TEST_F(UndoTest, FourLinesOfOneStepGoAndComeBackTogether) {
  std::vector<int32_t> rect;
  bool recorded = false;
  for (int k = 0; k < 4; ++k) {
    rect.push_back(NewLine(doc, 2, k, 0, k, 10));
    recorded |= doc.RecordUndo(TDocument::kUndoAddedMany, rect.back());
  }
  ASSERT_TRUE(recorded);
  doc.CloseUndoStep();
  EXPECT_EQ(doc.UndoStep, 1);
  EXPECT_EQ(doc.UndoCount, 4);

  doc.Undo();
  for (int32_t i : rect) EXPECT_EQ(doc.Elements[i].Deleted, 1);
  EXPECT_EQ(doc.UndoStep, 0);
  EXPECT_EQ(doc.UndoCount, 0);
  EXPECT_EQ(doc.RedoStep, 1);
  ASSERT_EQ(doc.RedoCount, 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(doc.RedoList[k].Op, TDocument::kUndoDeletedMany);
    EXPECT_EQ(doc.RedoList[k].Step, 0);
    EXPECT_EQ(doc.RedoList[k].Index, rect[k]);  // in the order recorded
  }

  doc.Redo();
  for (int32_t i : rect) EXPECT_EQ(doc.Elements[i].Deleted, 0);
  EXPECT_EQ(doc.UndoStep, 1);
  EXPECT_EQ(doc.RedoStep, 0);
  ASSERT_EQ(doc.UndoCount, 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(doc.UndoList[k].Op, TDocument::kUndoAddedMany);
    EXPECT_EQ(doc.UndoList[k].Step, 0);  // one step again
  }
}

TEST_F(UndoTest, ColourChangeIsUndoneAndRedone) {
  const int32_t a = DrawLineStep(doc);  // colour 1
  ASSERT_TRUE(doc.RecordUndo(TDocument::kUndoChanged, a));
  doc.Elements[a].Color = 5;
  doc.CloseUndoStep();
  doc.draws.clear();

  doc.Undo();
  EXPECT_EQ(doc.Elements[a].Color, 1);
  EXPECT_EQ(doc.UndoStep, 1);
  EXPECT_EQ(doc.RedoStep, 1);
  // Erased in its changed state, drawn again in the restored colour.
  EXPECT_EQ(doc.draws, (std::vector<std::pair<int32_t, int32_t>>{{a, kErase}, {a, 1}}));
  ASSERT_EQ(doc.RedoCount, 1);
  EXPECT_EQ(doc.RedoList[0].Image.Color, 5);

  doc.Redo();
  EXPECT_EQ(doc.Elements[a].Color, 5);
  EXPECT_EQ(doc.UndoStep, 2);
  EXPECT_EQ(doc.RedoStep, 0);

  doc.Undo();
  EXPECT_EQ(doc.Elements[a].Color, 1);
  doc.Undo();
  EXPECT_EQ(doc.Elements[a].Deleted, 1);
  EXPECT_EQ(doc.UndoStep, 0);
}

TEST_F(UndoTest, ChangesOfSeveralElementsAndACopiedImage) {
  const int32_t a = DrawLineStep(doc, 0);
  const int32_t b = DrawLineStep(doc, 20);
  // A trim keeps its copies first and records them after changing the elements.
  const tgDrawBase keptA = doc.Elements[a];
  const tgDrawBase keptB = doc.Elements[b];
  doc.Elements[a].SetD(2, 5.0);
  doc.Elements[b].SetD(2, 25.0);
  EXPECT_TRUE(doc.RecordUndoFromCopy(TDocument::kUndoChangedMany, a, keptA));
  EXPECT_TRUE(doc.RecordUndoFromCopy(TDocument::kUndoChangedMany, b, keptB));
  doc.CloseUndoStep();

  doc.Undo();
  EXPECT_EQ(doc.Elements[a].D(2), 10.0);
  EXPECT_EQ(doc.Elements[b].D(2), 30.0);
  EXPECT_EQ(doc.RedoCount, 2);
  doc.Redo();
  EXPECT_EQ(doc.Elements[a].D(2), 5.0);
  EXPECT_EQ(doc.Elements[b].D(2), 25.0);
  EXPECT_EQ(doc.UndoStep, 3);
}

TEST_F(UndoTest, TwoChangesOfOneElementInAStepEndWithTheLaterImage) {
  const int32_t a = DrawLineStep(doc);
  ASSERT_TRUE(doc.RecordUndo(TDocument::kUndoChangedMany, a));  // colour 1
  doc.Elements[a].Color = 4;
  ASSERT_TRUE(doc.RecordUndo(TDocument::kUndoChangedMany, a));  // colour 4
  doc.Elements[a].Color = 9;
  doc.CloseUndoStep();
  doc.Undo();
  EXPECT_EQ(doc.Elements[a].Color, 4);
}

TEST_F(UndoTest, DeletionIsUndoneAndRedone) {
  const int32_t a = DrawLineStep(doc);
  ASSERT_TRUE(doc.RecordUndo(TDocument::kUndoDeleted, a));
  doc.Elements[a].Deleted = 1;
  doc.CloseUndoStep();
  doc.Undo();
  EXPECT_EQ(doc.Elements[a].Deleted, 0);
  doc.Redo();
  EXPECT_EQ(doc.Elements[a].Deleted, 1);
  EXPECT_EQ(doc.UndoList[doc.UndoCount - 1].Op, TDocument::kUndoDeleted);
}

TEST_F(UndoTest, NewWorkLeavesTheRedoLogAlone) {
  const int32_t a = DrawLineStep(doc, 0);
  doc.Undo();
  EXPECT_EQ(doc.Elements[a].Deleted, 1);
  const int32_t b = DrawLineStep(doc, 20);
  EXPECT_EQ(doc.RedoStep, 1);
  EXPECT_EQ(doc.RedoCount, 1);

  doc.Redo();  // A returns on top of B
  EXPECT_EQ(doc.Elements[a].Deleted, 0);
  EXPECT_EQ(doc.Elements[b].Deleted, 0);
  EXPECT_EQ(doc.UndoStep, 2);

  doc.Undo();  // A's return is taken back first
  EXPECT_EQ(doc.Elements[a].Deleted, 1);
  EXPECT_EQ(doc.Elements[b].Deleted, 0);
  doc.Undo();
  EXPECT_EQ(doc.Elements[b].Deleted, 1);
  EXPECT_EQ(doc.UndoStep, 0);
}

TEST_F(UndoTest, LogGrowsByBlocksAndEveryStepCanBeUndone) {
  for (int k = 0; k < 1000; ++k) DrawLineStep(doc, k * 20.0);
  EXPECT_EQ(doc.UndoList.size(), 1000u);
  DrawLineStep(doc, 1000 * 20.0);
  EXPECT_EQ(doc.UndoList.size(), 2000u);
  EXPECT_EQ(doc.UndoStep, 1001);

  for (int k = 0; k < 1001; ++k) doc.Undo();
  EXPECT_EQ(ui.beeps, 0);
  for (int32_t i = 0; i < doc.ElementCount; ++i) EXPECT_EQ(doc.Elements[i].Deleted, 1) << i;
  EXPECT_EQ(doc.UndoStep, 0);
  EXPECT_EQ(doc.RedoStep, 1001);
  EXPECT_EQ(doc.RedoList.size(), 2000u);
  doc.Undo();
  EXPECT_EQ(ui.beeps, 1);

  for (int k = 0; k < 1001; ++k) doc.Redo();
  for (int32_t i = 0; i < doc.ElementCount; ++i) EXPECT_EQ(doc.Elements[i].Deleted, 0) << i;
  EXPECT_EQ(ui.beeps, 1);
}

TEST_F(UndoTest, FailedAdditionMakesNoRecord) {
  EXPECT_FALSE(doc.RecordUndo(TDocument::kUndoAdded, -1));
  EXPECT_FALSE(doc.RecordRedo(TDocument::kUndoAdded, -1));
  EXPECT_EQ(doc.UndoCount, 0);
  EXPECT_EQ(doc.RedoCount, 0);
  // An index the store never handed out cannot be copied either.
  EXPECT_FALSE(doc.RecordUndo(TDocument::kUndoChanged, 0));
  EXPECT_FALSE(doc.RecordUndo(TDocument::kUndoChanged, -7));
  // The log still grew first, as it always has.
  EXPECT_EQ(doc.UndoList.size(), 1000u);
}

TEST_F(UndoTest, RecordsOutsideTheStoreAreSkipped) {
  // Logs that outlived a change of the store (they should have been reset): undo and redo
  // must leave memory outside the store alone and still get past the step.
  const int32_t a = DrawLineStep(doc, 0);
  ASSERT_TRUE(doc.RecordUndo(TDocument::kUndoAddedMany, a));
  ASSERT_TRUE(doc.RecordUndo(TDocument::kUndoAddedMany, a));
  doc.UndoList[doc.UndoCount - 1].Index = doc.ElementCount + 100;
  doc.CloseUndoStep();

  doc.Undo();
  EXPECT_EQ(doc.Elements[a].Deleted, 1);
  EXPECT_EQ(doc.UndoStep, 1);
  EXPECT_EQ(doc.RedoCount, 1);  // only the valid record has an inverse
  EXPECT_EQ(doc.RedoStep, 1);

  // A single record pointing nowhere: the step goes, nothing is touched, no inverse.
  doc.UndoList[0].Index = doc.ElementCount;
  doc.Undo();
  EXPECT_EQ(doc.UndoStep, 0);
  EXPECT_EQ(doc.UndoCount, 0);
  EXPECT_EQ(doc.RedoStep, 1);
  EXPECT_EQ(doc.RedoCount, 1);

  // The same on the redo side.
  doc.RedoList[0].Index = -3;
  doc.Redo();
  EXPECT_EQ(doc.RedoStep, 0);
  EXPECT_EQ(doc.UndoStep, 0);
  EXPECT_EQ(doc.Elements[a].Deleted, 1);
}

TEST_F(UndoTest, ResetEmptiesBothLogs) {
  DrawLineStep(doc);
  DrawLineStep(doc, 20);
  doc.Undo();
  doc.ResetUndo();
  EXPECT_EQ(doc.UndoStep, 0);
  EXPECT_EQ(doc.RedoStep, 0);
  EXPECT_EQ(doc.UndoCount, 0);
  EXPECT_EQ(doc.RedoCount, 0);
  EXPECT_TRUE(doc.UndoList.empty());
  EXPECT_TRUE(doc.RedoList.empty());
  doc.Undo();
  doc.Redo();
  EXPECT_EQ(ui.beeps, 2);
}

TEST_F(UndoTest, UnknownOperationTouchesNothing) {
  const int32_t a = DrawLineStep(doc);
  doc.UndoList[0].Op = 7;
  doc.Undo();
  EXPECT_EQ(doc.Elements[a].Deleted, 0);
  EXPECT_EQ(doc.UndoStep, 1);
  EXPECT_EQ(doc.RedoStep, 0);
}

}  // namespace

namespace {

TEST_F(UndoTest, UndoTellsTheListenerWhatItTookBackAndRedoWhatItBroughtBack) {
  TDocument d;
  std::vector<TChangeList> told;
  d.ChangeListener = [&](const TChangeList& c) { told.push_back(c); };
  const int32_t a = DrawLineStep(d);
  d.Undo();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].UndoRedo);
  EXPECT_EQ(told[0].Deleted, std::vector<int32_t>{a});
  EXPECT_TRUE(told[0].Added.empty());
  d.Redo();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[1].Added, std::vector<int32_t>{a});
  EXPECT_TRUE(told[1].Deleted.empty());
}

TEST_F(UndoTest, NothingToUndoIsABeepInTheDocumentsReportAndNoChange) {
  TDocument d;
  std::vector<TReportMessage> said;
  int changes = 0;
  d.Messages = [&](const TReportMessage& m) { said.push_back(m); };
  d.ChangeListener = [&](const TChangeList&) { ++changes; };
  d.Undo();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_TRUE(said[0].BeepOnly);
  EXPECT_EQ(changes, 0);
}

}  // namespace
