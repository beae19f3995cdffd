#pragma once
// Hit testing: the distance of a world point from every element kind, the candidate search
// of the hover search (the elements within the pick tolerance of the cursor, nearest first)
// and the hovered element with its description in the status bar. The hover search itself,
// FindNearestElement (docwindow/Input.h), runs the candidate search and then either hovers
// the nearest element (here) or hands the candidates to the snap rules (docwindow/Snap.h).
//
// Speed: the search runs on every mouse move, and symbols and annotations must be exploded
// into the display list to be measured. It asks the document's spatial index for the
// elements whose box comes within the tolerance of the cursor and measures only those. The
// boxes hold every point a distance is measured from, so the candidates are exactly those of
// a search that measures everything.
#include <cstdint>
#include <string>

#include "document/Records.h"

class TMDIChild;
class TDisplayList;

namespace hit {

// The distance that stands for "no hit" and the start of every minimum.
inline constexpr double kNoHitDistance = 9999999.0;
// The candidate list holds at most this many elements; the search stops when it is full.
inline constexpr int32_t kMaxCandidates = 127;
// The pick tolerances in pixels: the hover search, and the Ctrl+click intersection.
inline constexpr double kHoverPixels = 10.0;
inline constexpr double kIntersectionPixels = 16.0;

// A tolerance of `pixels` screen pixels in world millimetres at the window's zoom.
double PixelsToWorld(const TMDIChild* W, double pixels);
// The hover search's tolerance: 10 pixels in millimetres (10 / Zoom x 0.28).
double HitTolerance(const TMDIChild* W);

// Whether the spatial index is asked (on by default). Off, every admitted element is
// measured; tests and the benchmark compare the two.
void SetHoverCulling(bool on);
bool HoverCulling();
// Whether the index's walk may first go only as far as the last search needed (on by
// default; the answer is the same either way, for tests to compare).
void SetShortWalk(bool on);
// Makes every window's index take the boxes of symbols and annotations anew: called when
// something their exploded shape depends on may have changed outside the element (the
// symbol files, the settings). The full redraw does it through DrawRubberBand(0x40).
void InvalidateHitBoxes();

// ---------------------------------------------------------------- distance functions
// Each gives the distance of P = (px, py) from the element, or kNoHitDistance. Geometry that
// is not a finite number never hits. Where a box is asked for, it receives the least box of
// every point the distance is measured from (minX, minY, maxX, maxY), left untouched when
// there is none.

// `within`, where a function takes it: only distances up to it matter to the caller. The
// answer is exact whenever the distance is at most `within`; beyond it any value beyond
// `within` may come back (parts of the shape that cannot come that near are not measured).

// The ellipse (centre, axis angle, full major and minor axis, start and end parameter)
// measured on its chords of 5 degrees, the last clipped to the end parameter.
double PointEllipseDistance(double px, double py, double cx, double cy, double axisAngle, double major, double minor,
                            double t0, double t1, double within = kNoHitDistance);
// The curve through `count` pass points (at most 100 are read) measured on the polyline of
// its spans sampled at t = 0.05 .. 1.00 as the curve is drawn.
double PointCurveDistance(double px, double py, const tgDPoint* points, int32_t count, bool closed,
                          double* box = nullptr, double within = kNoHitDistance);
double PointHatchDistance(double px, double py, const tgP2Array& segments, double* box = nullptr,
                          double within = kNoHitDistance);
// The box of a one-line text: `bytes` characters of half the height's width, the height
// being size x dimScale; kNoHitDistance for an empty text.
double PointTextBoxDistance(double px, double py, double x, double y, double angle, double size, size_t bytes,
                            double dimScale, double* box = nullptr);
// 0 inside or on the unturned box of a multi-line text (top-left at (x, y)), else
// kNoHitDistance.
double MultiTextHitTest(double px, double py, double x, double y, double size, int32_t longest, int32_t lines,
                        double dimScale);
// The least distance from the entries of a display list (lines, circles, arcs, triangles,
// dots and text boxes); kNoHitDistance for an empty list.
double PointDisplayListDistance(double px, double py, const TDisplayList& list, double dimScale,
                                double* box = nullptr, double within = kNoHitDistance);

// The distance of P from element i as the hover search measures it (symbols and
// annotations are exploded into the window's display list); kNoHitDistance for a kind that
// is never measured or for geometry that is not a finite number.
double ElementDistance(TMDIChild* W, int32_t i, double px, double py);

// ---------------------------------------------------------------- candidate search
enum class TSearch {
  Hover,         // every kind the pick filter or the point input admits, with all filters
  Intersection,  // lines, circles and arcs only, without the page, layer and held filters
};
// Fills the window's Candidates (nearest first; equal distances keep the order of the
// element indices) with the elements nearer than `tolerance` to P, the nearest 127 when
// there are more; CandidateIndex = 0. Returns CandidateCount.
//
// With `most` below 127 only the nearest `most` are found: the first `most` of the full
// list, the same elements at the same distances. When that many were found the window
// remembers the search, and CompleteCandidates makes the rest of the list when it is asked
// for.
int32_t CollectCandidates(TMDIChild* W, double px, double py, double tolerance, TSearch search,
                          int32_t most = kMaxCandidates);
// The candidates a hover move needs: the nearest (the hover mark) and whether another lies
// under the cursor (the cursor that offers the next one).
inline constexpr int32_t kHoverCandidates = 2;
// Makes the full list of a search that stopped at its first candidates (CollectCandidates
// with `most`), at the same point with the same tolerance, keeping CandidateIndex; nothing
// when the list is whole.
void CompleteCandidates(TMDIChild* W);
// The box the spatial index keeps for element i: every point a distance is measured from.
// False when it has none (geometry that is not a number).
bool ElementBox(TMDIChild* W, int32_t i, double box[4]);
// The same box with what the index may know of the shape within it (TSpatialIndex's box
// function answer): a line's segment, the circle of a circle or an arc, the disk of a text.
// The window's DisplayList is left as it was.
int IndexBox(TMDIChild* W, int32_t i, double box[4]);
// Whether IndexBox reads, for elements of this kind (beyond the kinds the document boxes
// from their geometry alone), nothing but the element, the window's
// curve blocks, hatch lists and string pool, its dimension metrics, the current page's
// dimension scale, the settings and the symbol files, and writes nothing shared (symbols and
// annotations are exploded into the asking thread's own display list), so that several
// threads may ask it at once while the drawing, the window and the settings stay as they are.
bool IndexBoxShared(uint8_t kind);
// What the boxes of symbols, texts and annotations depend on outside their elements.
uint64_t BoundsContext(const TMDIChild* W);

// Lays the window's spatial index (as IndexedWidestWidth does) and runs one candidate search
// at the middle of the view, whose answer is forgotten: what the first mouse move reads and
// runs beyond the index (the measures of the kinds about, the walk's room, the description
// of an element) is then at hand, so that the first move over a drawing just opened costs
// what the others do. The window's candidates and hovered element are left as they were.
void PrepareHover(TMDIChild* W);

// ---------------------------------------------------------------- hovered element
// The description of element i for status panel 11 ("L 0, 0, 10, 5" ...); empty for kinds
// without one.
std::string ElementDescription(const TMDIChild* W, int32_t i);
// The hover part of FindNearestElement: the nearest candidate becomes the hovered element,
// drawn in the hover colour and described in status panel 11.
void HoverNearestElement(TMDIChild* W, double px, double py);
// Draws element i in the hover colour (colour index 21): the mark of the hovered element.
void DrawHoverMark(TMDIChild* W, int32_t i);

}  // namespace hit
