#pragma once
// The script's hole scan: circles grouped by radius, smallest first, each group ordered along
// a nearest-neighbour path from (0.005, 0.005); a hole on the centre of the one taken just
// before it in its group is a duplicate and dropped.
#include <vector>

#include "cam/CamJob.h"

class TMDIChild;

// The holes of a window: every circle of its current page and layer that is not deleted, in
// element order (arcs and other kinds are no holes).
std::vector<tgHole> CollectHoles(const TMDIChild& w);

// Orders `holes` (in element order) as the scan does. `sort` 1 and 2 order each group by y
// before the path search, which only decides ties of distance.
std::vector<tgHole> OrderHoles(std::vector<tgHole> holes, int sort);
