#pragma once
// Curves that lie wholly beyond one edge of the window skip the points that nothing would be
// drawn or done for (TDocView::DrawCurveElement); off, every point is made and walked. The
// same drawing either way: the tests compare the two.
namespace render {
inline bool CurveShortcuts = true;
}  // namespace render
