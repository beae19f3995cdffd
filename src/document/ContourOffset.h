#pragma once
// Geometry on a chained contour: the offset by a distance with arcs at the outer corners
// (done in steps, each step offsetting the result of the one before), the search and cut of
// self-crossings, the joining of consecutive pieces at the intersections of their supporting
// lines and circles, the split and merge of a closed contour's start, the closing of joints
// whose pieces do not meet (sharp-cornered offsets and the contour repair) and the
// point-in-contour test. Every operation works on the chain's entries in use (the vector's
// size is the chain's count) and changes them in place; after an offset an entry's element
// and tag no longer describe it. Nothing here shows anything: what the user is to be told
// comes back as a TContourFault, whose fixed text ContourFaultText gives.
#include <cstdint>
#include <string>
#include <vector>

#include "document/ContourEntry.h"

namespace contour {

// The room of the offset's work buffer and of a chain that is split at its start.
inline constexpr int32_t kContourItemLimit = 5000;

enum class TContourFault {
  None,
  TooManyItems,     // "輪郭構成要素超過"
  TooFewEntries,    // "輪郭を構成するには、2本以上の連続要素が必要です。"
  OffsetFailed,     // "輪郭オフセットに失敗しました。"
  MergeFailed,      // "輪郭オフセットに失敗しました"
};
// The text shown for a fault (CP932); empty for None.
std::string ContourFaultText(TContourFault fault);

using TContourItems = std::vector<tgContourEntry>;

// The step distances an offset by d is done in: the first 0.1 (or d when d is at most 0.1),
// then 2.0 each, the last what remains. Empty for a d that is not a finite number of at least
// 0.00005.
std::vector<double> OffsetSteps(double d);

// Offsets the chain by d to the left of its direction of travel, stepwise (OffsetSteps), with
// corner arcs where corners open and the loops that form cut away. False with TooFewEntries
// for fewer than two entries, silently for a d below 0.00005, or with the fault of a step.
bool OffsetContour(TContourItems& chain, double d, TContourFault& fault);

// One offset step by s of the chain into `work` (cleared first): every line moved along its
// left normal, a clockwise arc's radius grown by s, a counter-clockwise one's shrunk (a
// collapsing one leaves its centre), and a corner arc where consecutive pieces part. False
// with TooManyItems when the work buffer would pass kContourItemLimit.
bool OffsetContourItems(const TContourItems& chain, double s, TContourItems& work, TContourFault& fault);

// Appends the clockwise corner arc about vertex (vx, vy) of radius d from A (the previous
// piece's offset end) to B (the next piece's offset start) when the corner turns clockwise;
// an overlapping corner gets nothing (the join trims it). False only when the buffer is full.
bool AddCornerArc(TContourItems& work, int32_t prevKind, int32_t curKind, double d, double vx, double vy, double ax,
                  double ay, double bx, double by);

// The highest index j >= i + 2 whose item crosses item i, or 0 when none does (the plain rule,
// comparing item i with every later item).
int32_t FindContourCrossing(const TContourItems& items, int32_t i);
// Whether items i and j cross by the rule of FindContourCrossing (i's kind first).
bool ContourItemsCross(const tgContourEntry& a, const tgContourEntry& b);

// Cuts every loop: while item i crosses a later item j, the items between them go. True when
// more than one item remains. A grid of the items' bounding boxes keeps the search short while
// it still takes the highest crossing first, as the plain rule does.
bool CutContourLoops(TContourItems& work);

// Joins each item to the one before at the intersection of their supports, removing pieces
// that became degenerate. True when more than one item remains.
bool JoinContourItems(TContourItems& work);

// Prepares a closed chain for offsetting: entry 0 is split at its middle, its first half copied
// to the end, so that the chain starts and ends at that point. False with TooManyItems when
// the chain already holds kContourItemLimit entries.
bool BuildContourItem(TContourItems& chain, TContourFault& fault);

// Joins the last entry back onto entry 0 after a closed chain was offset. False when the two
// do not meet again (with MergeFailed where that deserves a message).
bool MergeSplitStart(TContourItems& chain, TContourFault& fault);

// False when two entries that are not neighbours in the chain cross.
bool ContourIsFreeOfCrossings(const TContourItems& chain);

enum class TJointVariant { Repair, SharpOffset };
struct TJointMark {
  double X = 0, Y = 0;
};
// Closes the joints whose exit and entry points are `gap` or more apart at the intersection of
// the two pieces' supports. A closed chain is widened first by a copy of its last entry in
// front and of its first entry behind (the count grows by 2; the entries 1 .. size - 2 carry
// the result). The repair variant also joins a line missing an arc's circle at the foot of the
// perpendicular from the centre, and two circles that do not meet at the current circle's
// point nearest the previous one, and lists every closed joint in `marks`. Returns the number
// of joints closed, the closing joint of a closed chain counted once.
int32_t CloseContourJoints(TContourItems& chain, double gap, TJointVariant variant, bool closed,
                           std::vector<TJointMark>* marks = nullptr);

// True when P lies inside the chain: the vertical segment from P up by 1000 crosses it an odd
// number of times.
bool PointInContour(const TContourItems& chain, double px, double py);

// Entry and exit point of an entry in the direction of travel.
void ItemEntryPoint(const tgContourEntry& e, double& x, double& y);
void ItemExitPoint(const tgContourEntry& e, double& x, double& y);

}  // namespace contour
