#pragma once
// Shapes that lie wholly beyond one edge of the window skip the work whose outcome is already
// known: nothing is drawn, and only what the full path would leave behind is set. Each switch
// turns one family of shortcuts off, so that the tests can compare the two paths.
namespace render {
// Curves skip the points that nothing would be drawn or done for (TDocView::DrawCurveElement);
// off, every point is made and walked.
inline bool CurveShortcuts = true;
// Circles, arcs and texts are measured by a box that holds them whatever their angles, before
// their ends, extremes or turned corners are computed (TDocView::DrawWorldArc, the one-line
// texts); off, those are always computed and tested.
inline bool ShapeShortcuts = true;
// The full redraw (with ShapeShortcuts) chooses each element's routine by its kind once, for
// its test of TDocView::ElementBeyondEdge and its drawing together; off, it asks
// ElementBeyondEdge and then DrawElementByKind, each choosing again.
inline bool OneChoiceOfKind = true;
}  // namespace render
