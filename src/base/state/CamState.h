#pragma once
// The main window's CAM controls that other layers read: the process grids of the CUT and
// MILL tool tabs (their rows, Tag and current row), the information list of a highlighted
// MILL stage, the row a Shift drag started from, and the values of the tabs' own controls
// (Z level, switches, @-values, shown tabs). The Qt window shows them; the CAM side, the
// NC writers and the tests read and write them here.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A process grid: rows of cells (column 0 the stage index), Tag the rows in use; RowCount is
// Tag but never below 1, so an empty job shows one empty row.
struct TCamGrid {
  int32_t Columns = 4;
  std::vector<std::vector<std::string>> Rows = {std::vector<std::string>(4)};
  int32_t Tag = 0;
  int32_t Row = 0;  // the current row (the one the delete button acts on)
  int32_t RowCount() const { return int32_t(Rows.size()); }
  // Makes the grid show `n` rows (at least 1), new ones empty.
  void SetRowCount(int32_t n) {
    if (n < 1) n = 1;
    Rows.resize(size_t(n), std::vector<std::string>(size_t(Columns)));
    if (Row >= n) Row = n - 1;
    if (Row < 0) Row = 0;
  }
  // Empties every row and leaves one empty row, Tag 0.
  void Clear() {
    Rows.assign(1, std::vector<std::string>(size_t(Columns)));
    Tag = 0;
    Row = 0;
  }
  const std::string& Cell(int32_t col, int32_t row) const {
    static const std::string kEmpty;
    if (row < 0 || row >= RowCount() || col < 0 || col >= int32_t(Rows[size_t(row)].size())) return kEmpty;
    return Rows[size_t(row)][size_t(col)];
  }
};

struct TCamState {
  TCamGrid CutGrid{4};
  TCamGrid MillGrid{3, {std::vector<std::string>(3)}};
  // MillInfoGrid: the information lines of the highlighted MILL stage (at least one row).
  std::vector<std::string> MillInfoGrid = {std::string()};
  // The row a Shift drag in a process grid started at; -1 after a refused drop.
  int32_t DragSourceRow = -1;
  // Which grid the drag started in: 1 CutGrid, 2 MillGrid, 0 none.
  int32_t DragSourceGrid = 0;
  // Tabs shown by SetCamMode.
  bool ScriptTabVisible = true, CutMainTabVisible = true, MillMainTabVisible = true;
  bool CutTabVisible = false, MillTabVisible = false;
  // ZlevelButton's caption (ReferenceZ in the shortest form).
  std::string ZlevelCaption = "0";
  // The CUT tab's switches and values (read by the NC block expansion).
  bool AcodeCheck = true, DcodeCheck = true;
  bool AcodeEditEnabled = true, DcodeEditEnabled = true;
  std::string AcodeEdit, DcodeEdit;
  std::array<std::string, 5> CutVal{};
  // The post and material boxes.
  std::vector<std::string> CutPostItems, MillPostItems;
  std::string CutPostText, MillPostText;
  std::array<std::string, 10> CutMaterialItems{}, MillMaterialItems{};
  std::string CutMaterialText, MillMaterialText;
  std::string MillWorkHeightText = "30";
  // millShowPathButton and MillMouseCtrlButton down.
  bool MillShowPathDown = false;
  bool MillMouseCtrlDown = false;
};
