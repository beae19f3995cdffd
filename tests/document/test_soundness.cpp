// The whole-document check: a document the adders and an edit made passes, and each kind of
// damage fails it with the reason that names the fault.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document/Document.h"
#include "document/Edit.h"
#include "document/Soundness.h"
#include "support/TestEnv.h"

namespace {

// The expected reasons below quote this drawing's numbers: two pages, one layer on page 0, five
// elements, one string, one curve block and a running step of 1 in both logs. Changing what is
// built here means changing those texts too.
class SoundnessTest : public pvtest::UiTest {
 protected:
  // A drawing of two pages (the second with two layers), holding a line, a dimension with a
  // text, a curve and a hatch, one closed undo step of the line and one undone step of a
  // circle on the redo log.
  // Elements: 0 line, 1 dimension, 2 curve, 3 hatch, 4 circle (undone: deleted).
  static void MakeSoundDocument(TDocument& d) {
    // A new document already has one page, so this makes the second.
    d.AddPage("");
    // AddLayer works on the current page. Page 0 must keep a single layer, or layer 1 would be
    // valid there and two of the faults below would not be faults.
    d.CurrentPage = 1;
    d.AddLayer("");
    d.CurrentPage = 0;
    d.CurrentLayer = 0;
    {
      // The block ends the edit before the next element is added, so the line gets an undo step of
      // its own. The dimension, curve and hatch are added outside any edit and leave no record.
      TEdit e(d);
      e.Added(d.AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0}, false));
    }
    // Only the value "10" enters the string pool; the empty limits take no entry. That leaves 0 as
    // the one valid string index, besides -1 for none.
    d.AddLinearDim({.Color = 1, .Width = 1}, {.Px = 5, .Py = 5, .X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0,
                                              .Direction = 1.5707963267948966, .Oblique = 0, .Term1 = 1, .Term2 = 1,
                                              .Hide1 = 0, .Hide2 = 0, .Slant = 0, .Value = "10", .Lower = "",
                                              .Upper = ""}, false);
    const tgDPoint points[3] = {{0, 0}, {5, 5}, {10, 0}};
    d.AddSpline({1, 0, 1}, {.Points = points, .Count = 3, .Closed = false}, false);
    d.AddHatch({1, 0, 1}, {.Segments = tgP2Array{tgP2{0, 0, 1, 1}}}, false);
    {
      TEdit e(d);
      e.Added(d.AddCircle({1, 0, 1}, {.Cx = 0, .Cy = 0, .R = 3}, false));
    }
    // The undone circle keeps slot 4 as a deleted element, so the element count stays 5 and the
    // redo record still points at a slot that exists.
    d.Undo();
  }
};

TEST_F(SoundnessTest, ADocumentTheAddersAndEditsMadeIsSound) {
  TDocument d;
  MakeSoundDocument(d);
  // The damage cases address elements by index, so the layout is checked before anything is
  // concluded from it.
  ASSERT_EQ(d.ElementCount, 5);
  ASSERT_EQ(d.Elements[2].Kind, kCurve);
  ASSERT_EQ(d.Elements[3].Kind, kHatch);
  ASSERT_EQ(d.RedoCount, 1);
  // A sound document must leave the caller's text alone; the marker would reveal even a clearing
  // of it.
  std::string why = "untouched";
  EXPECT_TRUE(DocumentIsSound(d, &why));
  EXPECT_EQ(why, "untouched");
  EXPECT_TRUE(DocumentIsSound(d));
  EXPECT_TRUE(DocumentIsSound(TDocument()));
}

TEST_F(SoundnessTest, ADeletedElementMayKeepAPageThatIsGone) {
  TDocument d;
  MakeSoundDocument(d);
  d.CurrentPage = 1;
  d.AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 1, .Y2 = 1}, false);
  // One page remains afterwards, so page 1 no longer exists, yet element 5 still names it. The
  // same value on a live element would be a fault.
  ASSERT_TRUE(d.DeletePage(1));
  ASSERT_EQ(d.Elements[5].Page, 1);  // deleted where it was
  std::string why;
  EXPECT_TRUE(DocumentIsSound(d, &why)) << why;
}

TEST_F(SoundnessTest, EachFaultFailsWithItsReason) {
  // Each reason is only part of the expected message, so some entries stop before the counts.
  // String indices are checked on deleted elements too, as the circle's Str3 shows, unlike their
  // pages.
  const struct {
    const char* name;
    std::function<void(TDocument&)> damage;
    const char* reason;
  } cases[] = {
      {"count beyond the store", [](TDocument& d) { d.ElementCount = int32_t(d.Elements.size()) + 1; },
       "element count"},
      {"string count beyond the pool", [](TDocument& d) { d.StringCount = int32_t(d.StringPool.size()) + 1; },
       "string count"},
      {"no such current page", [](TDocument& d) { d.CurrentPage = 2; }, "current page 2 out of range (2 pages)"},
      {"no such current layer", [](TDocument& d) { d.CurrentLayer = 1; },
       "current layer 1 out of range (1 layers)"},
      {"live element on no page", [](TDocument& d) { d.Elements[1].Page = 2; },
       "element 1: page 2 out of range (2 pages)"},
      {"live element on a negative page", [](TDocument& d) { d.Elements[0].Page = -1; }, "element 0: page -1"},
      {"layer of another page", [](TDocument& d) { d.Elements[1].Layer = 1; },
       "element 1: layer 1 out of range (1 layers on page 0)"},
      {"string index past the pool", [](TDocument& d) { d.Elements[1].Str2 = d.StringCount; },
       "element 1: string index Str2 1 out of range (1 strings)"},
      {"negative string index other than -1", [](TDocument& d) { d.Elements[0].Str1 = -2; },
       "element 0: string index Str1 -2"},
      {"deleted element's string", [](TDocument& d) { d.Elements[4].Str3 = 7; }, "element 4: string index Str3 7"},
      {"curve block past the blocks",
       [](TDocument& d) { d.Elements[2].SetI32(0, int32_t(d.CurveBlocks.size())); }, "element 2: curve block 1"},
      {"curve of 101 points", [](TDocument& d) { d.Elements[2].SetI32(4, 101); },
       "element 2: curve point count 101"},
      {"hatch list negative", [](TDocument& d) { d.Elements[3].SetI32(0, -1); }, "element 3: hatch list -1"},
      {"undo count beyond its log", [](TDocument& d) { d.UndoCount = int32_t(d.UndoList.size()) + 1; },
       "undo count"},
      {"undo record of no element", [](TDocument& d) { d.UndoList[0].Index = d.ElementCount; },
       "undo record 0: element 5 out of range (5 elements)"},
      {"undo record of an unknown code", [](TDocument& d) { d.UndoList[0].Op = 3; },
       "undo record 0: unknown operation code 3"},
      {"undo record with a negative step", [](TDocument& d) { d.UndoList[0].Step = -1; },
       "undo record 0: negative step"},
      {"undo records out of order",
       [](TDocument& d) {
         // The copy keeps step 0 while the first record is raised to 1, so the steps run 1, 0. The
         // count of 2 brings the copy into the checked range, and the running step of 1 keeps the
         // first record from failing as too high, so the order is the only fault.
         d.UndoList[1] = d.UndoList[0];
         d.UndoList[0].Step = 1;
         d.UndoCount = 2;
         d.UndoStep = 1;
       },
       "undo record 1: step 0 not sorted"},
      {"undo record beyond the running step", [](TDocument& d) { d.UndoList[0].Step = d.UndoStep + 1; },
       "undo record 0: step 2 above the running step 1"},
      {"redo record of no element", [](TDocument& d) { d.RedoList[0].Index = -1; }, "redo record 0: element -1"},
      {"redo record beyond the running step", [](TDocument& d) { d.RedoList[0].Step = d.RedoStep + 1; },
       "redo record 0: step 2 above the running step 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case damages a fresh document, so no fault carries over into the next.
    TDocument d;
    MakeSoundDocument(d);
    c.damage(d);
    std::string why;
    EXPECT_FALSE(DocumentIsSound(d, &why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    // The verdict must be the same when the caller passes no text for the reason.
    EXPECT_FALSE(DocumentIsSound(d));
  }
}

}  // namespace
