#include "script/host/HoleScan.h"

#include <algorithm>

#include "docwindow/MDIChild.h"
#include "document/Geometry.h"

std::vector<tgHole> CollectHoles(const TMDIChild& w) {
  std::vector<tgHole> found;
  for (int32_t i = 0; i < w.ElementCount && size_t(i) < w.Elements.size(); ++i) {
    const tgDrawBase& e = w.Elements[size_t(i)];
    if (e.Kind != kCircle || e.Deleted || e.Page != w.CurrentPage || e.Layer != w.CurrentLayer) continue;
    found.push_back({0, e.D(0), e.D(1), e.D(2)});
  }
  return found;
}

std::vector<tgHole> OrderHoles(std::vector<tgHole> holes, int sort) {
  std::vector<tgHole> out;
  if (holes.empty()) return out;
  // A stable sort keeps equal radii in element order, as the bubble sort that swaps only on a
  // greater radius did.
  std::stable_sort(holes.begin(), holes.end(), [](const tgHole& a, const tgHole& b) { return a.R < b.R; });
  out.reserve(holes.size());
  std::vector<tgHole> group;
  std::vector<char> left;
  for (size_t start = 0; start < holes.size();) {
    size_t end = start + 1;
    while (end < holes.size() && holes[end].R == holes[start].R) ++end;
    group.assign(holes.begin() + static_cast<std::ptrdiff_t>(start), holes.begin() + static_cast<std::ptrdiff_t>(end));
    if (sort == 1 || sort == 2)
      std::stable_sort(group.begin(), group.end(), [](const tgHole& a, const tgHole& b) { return a.Y < b.Y; });
    left.assign(group.size(), 1);
    double cx = 0.005, cy = 0.005;
    // Every hole is taken once, whatever its distance: no bound on how far the next one is.
    for (size_t taken = 0; taken < group.size(); ++taken) {
      size_t best = group.size();
      double bestD = 0.0;
      for (size_t k = 0; k < group.size(); ++k) {
        if (!left[k]) continue;
        const double d = PointDistance(cx, cy, group[k].X, group[k].Y);
        if (best == group.size() || d < bestD) {
          best = k;
          bestD = d;
        }
      }
      left[best] = 0;
      if (bestD > 0.00005) {
        tgHole h = group[best];
        h.Flag = 0;
        out.push_back(h);
        cx = h.X;
        cy = h.Y;
      }
    }
    start = end;
  }
  return out;
}
