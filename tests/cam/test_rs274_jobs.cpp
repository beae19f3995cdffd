// Jobs made with the CAM commands on small drawings, written by the NC writers, and the moves
// a machine makes of them. Each test checks the program's lines here; when PELVORO_RS274_OUT
// names a folder (tests/cam/rs274_check.sh sets it) it also leaves the program there with the
// canonical moves that trace the drawing, and LinuxCNC's rs274 must make exactly those.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cam_command_fixture.h"
#include "nc_lines.h"
#include "cam/CamJob.h"
#include "cam/CamMachining.h"
#include "cam/CutNcBlocks.h"
#include "cam/CutNcWriter.h"
#include "cam/CutPost.h"
#include "cam/MillInfoDialogs.h"
#include "cam/MillNcWriter.h"
#include "cam/MillPost.h"
#include "document/WorkOffsets.h"
#include "platform/AtomicWriter.h"
#include "platform/Paths.h"
#include "render/DocView.h"

namespace {
using Lines = std::vector<std::string>;
using pvtest::SplitCrLf;

// One canonical move in the machine's frame: a rapid (T), a feed (F) or an arc (A, with its
// centre).
struct TMove {
  char Kind;
  double X, Y, Z = 0, Cx = 0, Cy = 0;
};

std::string Num(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.4f", std::fabs(v) < 5e-5 ? 0.0 : v);
  return b;
}

class Rs274Jobs : public pvtest::CamCommandTest {
 protected:
  void SetUp() override {
    CamCommandTest::SetUp();
    TDocView::WorkOffsetNumber = 54;
  }
  void TearDown() override {
    TDocView::WorkOffsetNumber = 54;
    // The material boxes' entries stay with the main form: empty again for later tests.
    TMainFormState& f = MainForm();
    f.CutMaterialItems.fill(std::string()), f.MillMaterialItems.fill(std::string());
    f.CutMaterialText.clear(), f.MillMaterialText.clear();
    CamCommandTest::TearDown();
  }
  // A CUT job started at (x, y) as its start command leaves it: G54 there and in force.
  void CutJob(double x, double y) {
    MainForm().CamMode = 1;
    StartCamJob(MainForm(), 1, x, y);
    MainForm().SetControlDown("cutToLeftButton", true);
    CamJob().CutG41 = true;
    TCutPostRecord& r = CutPostRecord();
    r.SetByte(cutpost::ParmFloat, 1);
    r.SetByte(cutpost::ParmG92, 1);
    r.SetByte(cutpost::ParmStopCode, 1);
    r.SetBlockLine(0, 0, 0, "F100");  // A: the feed
    r.SetBlockLine(6, 0, 0, "M30");   // G: the program's end
  }
  // Gn defined at (x, y) and switched to inside the job, as its button does.
  void SwitchOffset(int32_t n, double x, double y) {
    tgWorkOffset& o = WorkOffsets()[n - 54];
    o.Set = 1, o.X = x, o.Y = y;
    CamJob().CamStartPoint = CamJob().CamEndPoint = {x, y};
    TDocView::WorkOffsetNumber = n;
  }
  std::string CutProgram(bool cutting = false) {
    TCutProgramInput in;
    in.MainPath = "JOB.NC";
    in.Cutting = cutting;
    CutNc().NcHeaderLines.clear();
    EmitPostBlock(MainForm(), 0);
    CutNc().NcFooterLines.clear();
    EmitPostBlock(MainForm(), 6);
    std::string text;
    int error = 0;
    EXPECT_TRUE(BuildCutNcProgram(MainForm(), in, text, error));
    return text;
  }
  // The program and its expected moves for the rs274 check, the offsets beyond G54 relative
  // to G54 (the machine's zero).
  void Emit(const std::string& name, const std::string& program, const std::vector<TMove>& moves) {
    const char* out = std::getenv("PELVORO_RS274_OUT");
    if (!out || !*out) return;
    const std::string base = std::string(out) + "/" + name;
    ASSERT_TRUE(platform::WriteFileAtomically(base + ".ngc", program));
    std::string e;
    // A straight move to where the machine stands moves nothing; the check leaves it out.
    std::string at = Num(0) + " " + Num(0) + " " + Num(0);
    for (const TMove& m : moves) {
      const std::string to = Num(m.X) + " " + Num(m.Y) + " " + Num(m.Z);
      const bool still = m.Kind != 'A' && to == at;
      at = to;
      if (still) continue;
      e += std::string(1, m.Kind) + " " + Num(m.X) + " " + Num(m.Y) + " " + Num(m.Z);
      if (m.Kind == 'A') e += " " + Num(m.Cx) + " " + Num(m.Cy);
      e += "\n";
    }
    ASSERT_TRUE(platform::WriteFileAtomically(base + ".expect", e));
    const tgWorkOffset& g54 = WorkOffsets()[0];
    std::string var;
    for (int n = 55; n <= 59; ++n) {
      const tgWorkOffset& o = WorkOffsets()[n - 54];
      if (!o.Set) continue;
      // Parameters 5241.. hold G55's X, Y, ...; rs274 keeps them in inches.
      const int p = 5221 + 20 * (n - 54);
      var += std::to_string(p) + " " + std::to_string((o.X - g54.X) / 25.4) + "\n";
      var += std::to_string(p + 1) + " " + std::to_string((o.Y - g54.Y) / 25.4) + "\n";
    }
    if (!var.empty()) ASSERT_TRUE(platform::WriteFileAtomically(base + ".var", var));
  }
  // A "D": the bottom, a half circle of radius 5 on the right, the top and the left side;
  // answers the bottom.
  int32_t DrawD(double x0, double y0) {
    const int32_t bottom = Line(x0, y0, x0 + 10, y0);
    w->AddArc({0, 0, 1}, {.Cx = x0 + 10, .Cy = y0 + 5, .R = 5, .Start = -M_PI / 2, .End = M_PI / 2}, false);
    Line(x0 + 10, y0 + 10, x0, y0 + 10), Line(x0, y0 + 10, x0, y0);
    return bottom;
  }
  // A drawing point in the machine's frame, whose zero is the job's start (G54).
  TMove At(char kind, double x, double y, double z = 0) {
    const tgWorkOffset& g54 = WorkOffsets()[0];
    return {kind, x - g54.X, y - g54.Y, z};
  }
  // The moves of a square (x0, y0)-(x1, y1) cut inside from a start hole, anticlockwise from
  // its corner (x0, y0), the wire back at the hole afterwards; `stop` ends the cut that many
  // mm before the corner, on the last side.
  void SquareCut(std::vector<TMove>& m, double hx, double hy, double x0, double y0, double x1, double y1) {
    m.push_back(At('T', hx, hy));
    m.push_back(At('F', x0, y0));
    m.push_back(At('F', x1, y0));
    m.push_back(At('F', x1, y1));
    m.push_back(At('F', x0, y1));
    m.push_back(At('F', x0, y0));
    m.push_back(At('F', hx, hy));
  }
};

// Two squares 100 mm apart, the second cut under G55 whose origin lies 100 mm to the right
// of G54's: with the work offset put out the program switches to G55 and writes the second
// square in its frame; without, its words are in G54's frame. Either way the machine cuts the
// two squares apart, where the drawing has them.
class Rs274TwoParts : public Rs274Jobs, public testing::WithParamInterface<bool> {};

TEST_P(Rs274TwoParts, UnderG54AndG55AreCutApart) {
  {
    const bool workNoOut = GetParam();
    CutJob(-5, -5);
    CutPostRecord().SetByte(cutpost::WorkNoOut, workNoOut ? 1 : 0);
    const int32_t a = Square(0, 0, 10, 10);
    const int32_t b = Square(100, 0, 110, 10);
    Start("cutCloseContButton");
    Pick(a, 5, 1);
    SwitchOffset(55, 95, -5);
    Pick(b, 105, 1);
    ASSERT_EQ(ProcessList().size(), 2u);
    EXPECT_EQ(ProcessList()[1].WorkNo, 55);
    EXPECT_EQ(MainForm().CutGrid.Cell(3, 1), "G55");

    const Lines lines = SplitCrLf(CutProgram());
    if (workNoOut)
      EXPECT_EQ(lines, (Lines{"%", "F100", "G92X0Y0", "G54", "G00X0.0Y0.0", "G41", "G01X5.0Y5.0", "G01X15.0Y5.0", "G01X15.0Y15.0",
                              "G01X5.0Y15.0", "G01X5.0Y5.0", "G40G01X0.0Y0.0", "G55", "G00X0.0Y0.0", "G41",
                              "G01X5.0Y5.0", "G01X15.0Y5.0", "G01X15.0Y15.0", "G01X5.0Y15.0", "G01X5.0Y5.0",
                              "G40G01X0.0Y0.0", "M30", "%"}));
    else
      EXPECT_EQ(lines, (Lines{"%", "F100", "G92X0Y0", "G00X0.0Y0.0", "G41", "G01X5.0Y5.0", "G01X15.0Y5.0", "G01X15.0Y15.0",
                              "G01X5.0Y15.0", "G01X5.0Y5.0", "G40G01X0.0Y0.0", "G00X100.0Y0.0", "G41",
                              "G01X105.0Y5.0", "G01X115.0Y5.0", "G01X115.0Y15.0", "G01X105.0Y15.0", "G01X105.0Y5.0",
                              "G40G01X100.0Y0.0", "M30", "%"}));
    std::vector<TMove> m;
    SquareCut(m, -5, -5, 0, 0, 10, 10);
    SquareCut(m, 95, -5, 100, 0, 110, 10);
    Emit(workNoOut ? "cut_g55_out" : "cut_g55_words", CutProgram(), m);
  }
}
INSTANTIATE_TEST_SUITE_P(Rs274Jobs, Rs274TwoParts, testing::Bool());

// A stop 2 mm before the end of each of two squares, and a cut-off program: the main program
// stops every square at its stop point and cancels the compensation there; the cut-off
// program goes to each stage's start hole and stop point and cuts only the 2 mm left, then
// returns to the hole. Without the cut-off program the main program cuts everything.
TEST_F(Rs274Jobs, CutOffProgramCutsTheRestFromEachStopPoint) {
  CutJob(-5, -5);
  CutPostRecord().SetDouble(cutpost::ParmStopLength, 2.0);
  CutPostRecord().SetBlockLine(3, 0, 0, "M00");  // D: stop before the cut-off
  CutPostRecord().SetByte(cutpost::ParmDivOut, 1);
  const int32_t a = Square(0, 0, 10, 10);
  const int32_t b = Square(30, 0, 40, 10);
  Start("cutCloseContButton");
  Pick(a, 5, 1);
  CamJob().CamEndPoint = {25, -5};  // the second square's start hole
  Pick(b, 35, 1);
  ASSERT_EQ(ProcessList().size(), 2u);

  EXPECT_EQ(SplitCrLf(CutProgram()),
            (Lines{"%", "F100", "G92X0Y0", "G00X0.0Y0.0", "G41", "G01X5.0Y5.0", "G01X15.0Y5.0", "G01X15.0Y15.0", "G01X5.0Y15.0",
                   "G01X5.0Y7.0", "M00", "G40", "G00X30.0Y0.0", "G41", "G01X35.0Y5.0", "G01X45.0Y5.0", "G01X45.0Y15.0",
                   "G01X35.0Y15.0", "G01X35.0Y7.0", "M00", "G40", "M30", "%"}));
  EXPECT_EQ(SplitCrLf(CutProgram(true)),
            (Lines{"%", "F100", "G92X0Y0", "G00X0.0Y0.0", "G00X5.0Y7.0", "G41", "G01X5.0Y5.0", "G40G01X0.0Y0.0", "G00X30.0Y0.0",
                   "G00X35.0Y7.0", "G41", "G01X35.0Y5.0", "G40G01X30.0Y0.0", "M30", "%"}));

  std::vector<TMove> main, cut;
  for (const double x : {0.0, 30.0}) {
    const double hx = x - 5;
    main.push_back(At('T', hx, -5));
    for (const auto& p : std::vector<std::pair<double, double>>{{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}, {x, 2}})
      main.push_back(At('F', p.first, p.second));
    cut.push_back(At('T', hx, -5));
    cut.push_back(At('T', x, 2));
    cut.push_back(At('F', x, 0));
    cut.push_back(At('F', hx, -5));
  }
  Emit("cut_divided_main", CutProgram(), main);
  Emit("cut_divided_cutoff", CutProgram(true), cut);

  // Where the operator puts the wire on the first start hole (no first positioning), the
  // line left out is the rapid to that hole: the cut-off still starts compensated.
  CutPostRecord().SetByte(cutpost::ParmCanLocate, 1);
  EXPECT_EQ(SplitCrLf(CutProgram(true)),
            (Lines{"%", "F100", "G92X0.0Y0.0", "G00X5.0Y7.0", "G41", "G01X5.0Y5.0", "G40G01X0.0Y0.0", "G00X30.0Y0.0",
                   "G00X35.0Y7.0", "G41", "G01X35.0Y5.0", "G40G01X30.0Y0.0", "M30", "%"}));
  Emit("cut_divided_cutoff_located", CutProgram(true), cut);
  CutPostRecord().SetByte(cutpost::ParmCanLocate, 0);

  // Without the cut-off program the main program cuts each square whole.
  CutPostRecord().SetByte(cutpost::ParmDivOut, 0);
  std::vector<TMove> whole;
  for (const double x : {0.0, 30.0}) {
    const double hx = x - 5;
    whole.push_back(At('T', hx, -5));
    for (const auto& p :
         std::vector<std::pair<double, double>>{{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}, {x, 2}, {x, 0}, {hx, -5}})
      whole.push_back(At('F', p.first, p.second));
  }
  const Lines lines = SplitCrLf(CutProgram());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "M00"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "G40"), 0);
  Emit("cut_whole", CutProgram(), whole);
}

}  // namespace

namespace {
class Rs274MillJobs : public Rs274Jobs {
 protected:
  void MillJob(double x, double y) {
    MainForm().CamMode = 2;
    StartCamJob(MainForm(), 2, x, y);
    MillTool();
    cam::TheMillPost().SetParm(1, 0, "M30");  // the program's end
  }
  std::string MillProgram() {
    std::vector<const tgCamStge*> rows;
    for (int32_t r = 0; r < MainForm().MillGrid.Tag; ++r) rows.push_back(StageOfRow(MainForm().MillGrid, r));
    const cam::TMillNcBody body = cam::BuildMillNcBody(rows, cam::TheMillPost());
    cam::TMillNcHead head;
    head.PostName = "M.MP8";
    head.FileName = "JOB.NC";
    return cam::MillNcProgramText(rows, cam::TheMillPost(), body, head);
  }
  // The moves of a square (x0, y0)-(x1, y1) milled with the tool centre on it from its corner
  // (x1, y0) clockwise, in the Z passes of the fixture's tool (to -2, to -4), lifted after.
  void MillSquare(std::vector<TMove>& m, double x0, double y0, double x1, double y1, bool fromZ0) {
    m.push_back(At('T', x1, y0, fromZ0 ? 0 : 10));
    m.push_back(At('T', x1, y0, 10));
    for (const double z : {-2.0, -4.0}) {
      m.push_back(At('F', x1, y0, z));
      m.push_back(At('F', x0, y0, z));
      m.push_back(At('F', x0, y1, z));
      m.push_back(At('F', x1, y1, z));
      m.push_back(At('F', x1, y0, z));
    }
    m.push_back(At('T', x1, y0, 10));
  }
};

class Rs274MillTwoParts : public Rs274MillJobs, public testing::WithParamInterface<bool> {};

// The MILL side of two parts under G54 and G55: the offset put out before the stage's first
// move, or its words brought into G54's frame.
TEST_P(Rs274MillTwoParts, UnderG54AndG55AreMilledApart) {
  const bool workNoOut = GetParam();
  MillJob(-10, -10);
  cam::TheMillPost().SetWorkNoOut(workNoOut ? 1 : 0);
  const int32_t a = Square(0, 0, 10, 10);
  const int32_t b = Square(100, 0, 110, 10);
  Start("millContButton");
  Pick(a, 5, 1);
  SwitchOffset(55, 90, -10);
  Pick(b, 105, 1);
  ASSERT_EQ(ProcessList().size(), 2u);
  const std::string program = MillProgram();
  const Lines lines = SplitCrLf(program);
  const auto at = [&](const std::string& l) { return size_t(std::find(lines.begin(), lines.end(), l) - lines.begin()); };
  if (workNoOut) {
    // Both parts' words in their own frames, each behind its offset's word.
    ASSERT_LT(at("G55") + 1, lines.size());
    EXPECT_EQ(lines[at("G54") + 1], "G90G00X20.Y10.");
    EXPECT_EQ(lines[at("G55") + 1], "G90G00X20.Y10.");
  } else {
    EXPECT_EQ(at("G55"), lines.size());
    EXPECT_LT(at("G90G00X120.Y10."), lines.size());
    EXPECT_LT(at("G01X110.Y10.F200"), lines.size());
  }
  std::vector<TMove> m;
  MillSquare(m, 0, 0, 10, 10, true);
  MillSquare(m, 100, 0, 110, 10, false);
  Emit(workNoOut ? "mill_g55_out" : "mill_g55_words", program, m);
}
INSTANTIATE_TEST_SUITE_P(Rs274Jobs, Rs274MillTwoParts, testing::Bool());

// The moves of a MILL program in G90 without offsets, read as a machine reads the words
// the writer puts out: G0 to G3 modal, X Y Z absolute, I J from the move's start.
std::vector<TMove> ReadMoves(const std::string& program) {
  std::vector<TMove> out;
  int motion = -1;
  double x = 0, y = 0, z = 0;
  for (const std::string& line : SplitCrLf(program)) {
    if (line.empty() || line[0] == '(' || line[0] == '%') continue;
    double nx = x, ny = y, nz = z, i = 0, j = 0, r = 0;
    bool axis = false, hasR = false;
    for (size_t k = 0; k < line.size();) {
      const char c = line[k++];
      size_t e = k;
      while (e < line.size() && (std::isdigit(static_cast<unsigned char>(line[e])) || line[e] == '.' || line[e] == '-')) ++e;
      const double v = std::atof(line.substr(k, e - k).c_str());
      k = e;
      if (c == 'G' && v >= 0 && v <= 3) motion = int(v);
      if (c == 'X') nx = v, axis = true;
      if (c == 'Y') ny = v, axis = true;
      if (c == 'Z') nz = v, axis = true;
      if (c == 'I') i = v;
      if (c == 'J') j = v;
      if (c == 'R') r = v, hasR = true;
    }
    if (!axis || motion < 0) continue;
    if (motion >= 2 && hasR) {
      // The centre of an R arc: on the chord's perpendicular, to the left of the chord for an
      // anticlockwise arc of at most half a turn (R above 0), to the right otherwise.
      const double mx = (x + nx) / 2, my = (y + ny) / 2, dx = nx - x, dy = ny - y;
      const double half = std::hypot(dx, dy) / 2;
      const double h = std::sqrt(std::max(0.0, r * r - half * half));
      double side = motion == 3 ? 1 : -1;
      if (r < 0) side = -side;
      const double len = std::max(2 * half, 1e-12);
      out.push_back({'A', nx, ny, nz, mx - side * h * dy / len, my + side * h * dx / len});
    } else if (motion >= 2)
      out.push_back({'A', nx, ny, nz, x + i, y + j});
    else
      out.push_back({motion == 0 ? 'T' : 'F', nx, ny, nz});
    x = nx, y = ny, z = nz;
  }
  return out;
}

// A 30 x 20 pocket milled with a 6 mm tool in rings 3.6 apart: the innermost ring leaves a
// 0.8 mm strip, which is cleared first. At the final depth every point of the pocket lies
// within the tool's radius of the tool's path (the corners aside, which no round tool
// reaches).
TEST_F(Rs274MillJobs, PocketClearsItsWholeArea) {
  MillJob(-10, -10);
  cam::MillInfoDlg().XYStep = 3.6;
  const int32_t bottom = Square(0, 0, 30, 20);
  Start("millPockButton");
  Pick(bottom, 5, 1);
  ASSERT_EQ(ProcessList().size(), 1u);
  const std::string program = MillProgram();
  const std::vector<TMove> moves = ReadMoves(program);
  std::vector<std::pair<double, double>> path;  // the tool centre at the final depth
  TMove last{'T', 0, 0, 0};
  for (const TMove& m : moves) {
    if (m.Kind != 'T' && std::fabs(m.Z + 4) < 1e-9 && std::fabs(last.Z + 4) < 1e-9) {
      if (m.Kind == 'F') {
        for (int k = 0; k <= 400; ++k)
          path.emplace_back(last.X + (m.X - last.X) * k / 400 - 10, last.Y + (m.Y - last.Y) * k / 400 - 10);
      } else {
        ADD_FAILURE() << "a rectangular pocket has no arcs";
      }
    }
    last = m;
  }
  ASSERT_FALSE(path.empty());
  for (double y = 3; y <= 17 + 1e-9; y += 0.5)
    for (double x = 3; x <= 27 + 1e-9; x += 0.5) {
      double best = 1e9;
      for (const auto& [px, py] : path) best = std::min(best, std::hypot(px - x, py - y));
      ASSERT_LE(best, 3 + 0.05) << x << "," << y;
    }
  // No move of the tool centre at depth comes nearer the walls than its radius.
  for (const auto& [px, py] : path) {
    EXPECT_GE(std::min(px, py), 3 - 1e-6);
    EXPECT_LE(px, 27 + 1e-6);
    EXPECT_LE(py, 17 + 1e-6);
  }
  Emit("mill_pocket", program, moves);
}

}  // namespace

namespace {
// The material chosen in the tab's box is the one the job's blocks (CUT) and the tool's S
// and F (MILL) come from; material 0 holds other values that must not appear.
TEST_F(Rs274MillJobs, ChosenMaterialReachesTheProgram) {
  TMainFormState& f = MainForm();
  for (size_t i = 0; i < 10; ++i) f.CutMaterialItems[i] = f.MillMaterialItems[i] = "M" + std::to_string(i);
  f.CutMaterialItems[2] = f.MillMaterialItems[2] = "SUS304";

  // CUT: block B threads the wire with another code for each material.
  CutPostRecord().SetBlockLine(1, 0, 0, "M60");
  CutPostRecord().SetBlockLine(1, 2, 0, "M61");
  CutPostRecord().SetBlockLine(0, 2, 0, "F50");
  ChooseMaterial(f, false, 2);
  EXPECT_EQ(f.CutMaterialText, "SUS304");
  CamJob().CurrentMaterial = 0;  // as a post load leaves it: the job takes the box's material
  CutJob(-5, -5);
  EXPECT_EQ(CamJob().CurrentMaterial, 2);
  const int32_t a = Square(0, 0, 10, 10);
  Start("cutCloseContButton");
  Pick(a, 5, 1);
  const Lines cut = SplitCrLf(CutProgram());
  EXPECT_NE(std::find(cut.begin(), cut.end(), "M61"), cut.end());
  EXPECT_NE(std::find(cut.begin(), cut.end(), "F50"), cut.end());
  EXPECT_EQ(std::find(cut.begin(), cut.end(), "M60"), cut.end());
  EXPECT_EQ(std::find(cut.begin(), cut.end(), "F100"), cut.end());

  // MILL: S and F of the tool for material 2.
  ResetCamJob();
  MainForm().CamMode = 0;
  cam::MillToolRecord t = cam::TheMillPost().Tool(0);
  ChooseMaterial(f, true, 2);
  MillJob(-10, -10);
  t = cam::TheMillPost().Tool(0);
  t.SetS(2, 1500), t.SetF(2, 300);
  EXPECT_EQ(CamJob().CurrentMaterial, 2);
  const int32_t b = Square(100, 0, 110, 10);
  Start("millContButton");
  Pick(b, 105, 1);
  ASSERT_EQ(ProcessList().size(), 1u);
  const std::string program = MillProgram();
  const Lines mill = SplitCrLf(program);
  EXPECT_NE(std::find(mill.begin(), mill.end(), "G43Z10.H03S1500M03"), mill.end());
  EXPECT_NE(std::find(mill.begin(), mill.end(), "G01X110.Y10.F300"), mill.end());
  EXPECT_EQ(program.find("F200"), std::string::npos);
  Emit("mill_material", program, ReadMoves(program));
}
}  // namespace


namespace {
// The post switches the CUT writer and commands read, each with its program.
TEST_F(Rs274Jobs, CutSwitchesChangeTheProgramAsTheirCaptionsSay) {
  // "円弧補間Ｒ出力": the half circle keeps I and J (an R word cannot place its centre).
  CutJob(-5, -5);
  CutPostRecord().SetByte(cutpost::ParmROut, 1);
  const int32_t d = DrawD(0, 0);
  Start("cutCloseContButton");
  Pick(d, 5, 1);
  const std::string r = CutProgram();
  EXPECT_EQ(SplitCrLf(r), (Lines{"%", "F100", "G92X0Y0", "G00X0.0Y0.0", "G41", "G01X5.0Y5.0", "G01X15.0Y5.0",
                                 "G03X15.0Y15.0I0.0J5.0", "G01X5.0Y15.0", "G01X5.0Y5.0", "G40G01X0.0Y0.0", "M30", "%"}));
  Emit("cut_r_words", r, ReadMoves(r));

  // "最初のM01を出力しない": block B's stop before each cut, but the first.
  ProcessList().clear();
  MainForm().CutGrid = TCamGrid{4};
  CutPostRecord().SetByte(cutpost::ParmROut, 0);
  CutPostRecord().SetByte(cutpost::ParmFirstM01Cancel, 1);
  CutPostRecord().SetBlockLine(1, 0, 0, "M01");
  const int32_t a = Square(30, 0, 40, 10);
  const int32_t b = Square(60, 0, 70, 10);
  CamJob().CamEndPoint = {25, -5};
  Start("cutCloseContButton");
  Pick(a, 35, 1);
  CamJob().CamEndPoint = {55, -5};
  Pick(b, 65, 1);
  const std::string m = CutProgram();
  EXPECT_EQ(SplitCrLf(m),
            (Lines{"%", "F100", "G92X0Y0", "G00X30.0Y0.0", "G41", "G01X35.0Y5.0", "G01X45.0Y5.0", "G01X45.0Y15.0",
                   "G01X35.0Y15.0", "G01X35.0Y5.0", "G40G01X30.0Y0.0", "G00X60.0Y0.0", "M01", "G41", "G01X65.0Y5.0",
                   "G01X75.0Y5.0", "G01X75.0Y15.0", "G01X65.0Y15.0", "G01X65.0Y5.0", "G40G01X60.0Y0.0", "M30", "%"}));
  Emit("cut_first_m01", m, ReadMoves(m));
}
}  // namespace

namespace {
// The MILL post switches the commands read: "G43でM01を付ける", "円弧補間Ｒ出力" and
// "出力桁数" (two digits), on the "D" milled with the tool centre on it.
TEST_F(Rs274MillJobs, MillSwitchesChangeTheProgramAsTheirCaptionsSay) {
  MillJob(-10, -10);
  cam::MillPostRecord& post = cam::TheMillPost();
  post.SetG43M01(1), post.SetROut(1), post.SetFloatRound(2);
  const int32_t d = DrawD(0.1234, 0);
  Start("millContButton");
  Pick(d, 5, 1);
  ASSERT_EQ(ProcessList().size(), 1u);
  const std::string program = MillProgram();
  Lines cut;
  for (const double z : {-2.0, -4.0}) {
    cut.push_back(z == -2.0 ? "G01Z-2.F50" : "G01Z-4.F50");
    for (const char* l : {"G01X10.12Y10.F200", "G01X10.12Y20.", "G01X20.12Y20.", "G02X20.12Y10.I0.J-5."}) cut.push_back(l);
  }
  Lines want = {"(POST=M.MP8 FILE=JOB.NC)", "", "T03", Head(), "G90G00X20.12Y10.", "M01", "G43Z10.H03S1000M03"};
  want.insert(want.end(), cut.begin(), cut.end());
  for (const char* l : {"G00Z10.", "", "M30"}) want.push_back(l);
  EXPECT_EQ(SplitCrLf(program), want);
  Emit("mill_switches", program, ReadMoves(program));
}
}  // namespace

namespace {
// The tool's hole conditions ("穴加工条件"): its first cycle with its peck for holes up to its
// change depth, its second for deeper ones, the dwell where the cycle dwells.
TEST_F(Rs274MillJobs, ToolHoleConditionsChooseTheCycle) {
  struct Case {
    double endZ, approach;
    Lines cycle;
  };
  // Change at 5 mm: 4 mm deep takes G73 Q1.5; 8 mm deep takes G82 with its dwell; the post's
  // approach height ("アプローチ高さ") puts the R plane that far above the surface.
  const Case cases[] = {{-4, 0, {"G98G73X20.Y20.Z-4.R1.Q1.5F50", "X40.Y20.", "G80"}},
                        {-8, 0, {"G98G82X20.Y20.Z-8.R1.P500F50", "X40.Y20.", "G80"}},
                        {-4, 3, {"G98G73X20.Y20.Z-4.R3.Q1.5F50", "X40.Y20.", "G80"}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.endZ);
    ResetCamJob();
    MillJob(-10, -10);
    cam::TheMillPost().SetApHight(k.approach);
    MillTool(k.endZ);
    cam::MillToolRecord tool = cam::TheMillPost().Tool(0);
    tool.SetG1(73), tool.SetQ1(1.5), tool.SetG2(82), tool.SetQ2(3), tool.SetChange(5), tool.SetPCode(500);
    const int32_t a = w->AddCircle({0, 0, 1}, {.Cx = 10, .Cy = 10, .R = 3}, false);
    const int32_t b = w->AddCircle({0, 0, 1}, {.Cx = 30, .Cy = 10, .R = 3}, false);
    Start("millHandHoleButton");
    Pick(a, 13, 10);
    Pick(b, 33, 10);
    CommandDispatcher(w.get(), kEvEnd);
    ASSERT_EQ(ProcessList().size(), 1u);
    const std::string program = MillProgram();
    Lines want = {"(POST=M.MP8 FILE=JOB.NC)", "", "T03", Head(), "G90G00X20.Y20.", "G43Z10.H03S1000M03"};
    want.insert(want.end(), k.cycle.begin(), k.cycle.end());
    for (const char* l : {"G00Z10.", "", "M30"}) want.push_back(l);
    EXPECT_EQ(SplitCrLf(program), want);
    // The machine for the dwelling cycle (no pecks): to the first hole, down to the rapid
    // height, each hole fed from the R plane to its depth and back up to the initial Z (G98).
    if (k.endZ == -8) {
      std::vector<TMove> m = {{'T', 20, 20, 0}, {'T', 20, 20, 10}};
      for (const double x : {20.0, 40.0})
        for (const TMove& s : std::vector<TMove>{{'T', x, 20, 10}, {'T', x, 20, 1}, {'F', x, 20, -8}, {'T', x, 20, 10}})
          m.push_back(s);
      Emit("mill_holes_g82", program, m);
    }
  }
}
}  // namespace

namespace {
// "イニシャル点": the tool comes down to the post's initial point; a drilling cycle starts
// there and returns to it (G98), milling goes on down to the rapid height; every stage ends
// back at the initial point.
TEST_F(Rs274MillJobs, InitialPointIsWhereTheToolComesDownAndGoesBack) {
  MillJob(-10, -10);
  MillTool(-2);  // one pass: a drilling cycle without pecks
  cam::TheMillPost().SetInitZ(50);
  const int32_t a = w->AddCircle({0, 0, 1}, {.Cx = 10, .Cy = 10, .R = 3}, false);
  const int32_t b = w->AddCircle({0, 0, 1}, {.Cx = 30, .Cy = 10, .R = 3}, false);
  Start("millHandHoleButton");
  Pick(a, 13, 10);
  Pick(b, 33, 10);
  CommandDispatcher(w.get(), kEvEnd);
  const int32_t s = Square(100, 0, 110, 10);
  Start("millContButton");
  Pick(s, 105, 1);
  ASSERT_EQ(ProcessList().size(), 2u);
  const std::string program = MillProgram();
  Lines want = {"(POST=M.MP8 FILE=JOB.NC)", "", "T03", Head(), "G90G00X20.Y20.", "G43Z50.H03S1000M03",
                "G98G81X20.Y20.Z-2.R1.F50", "X40.Y20.", "G80", "G00Z50.", "G90G00X120.Y10.", "G43Z50.H03S1000M03",
                "G00Z10."};
  want.push_back("G01Z-2.F50");
  for (const char* l : {"G01X110.Y10.F200", "G01X110.Y20.", "G01X120.Y20.", "G01X120.Y10."}) want.push_back(l);
  for (const char* l : {"G00Z50.", "", "M30"}) want.push_back(l);
  EXPECT_EQ(SplitCrLf(program), want);

  std::vector<TMove> m = {{'T', 20, 20, 0}, {'T', 20, 20, 50}};
  for (const double x : {20.0, 40.0})
    for (const TMove& k : std::vector<TMove>{{'T', x, 20, 50}, {'T', x, 20, 1}, {'F', x, 20, -2}, {'T', x, 20, 50}})
      m.push_back(k);
  m.push_back({'T', 120, 10, 50});
  m.push_back({'T', 120, 10, 10});
  for (const double z : {-2.0})
    for (const TMove& k : std::vector<TMove>{{'F', 120, 10, z}, {'F', 110, 10, z}, {'F', 110, 20, z}, {'F', 120, 20, z},
                                             {'F', 120, 10, z}})
      m.push_back(k);
  m.push_back({'T', 120, 10, 50});
  Emit("mill_initial_point", program, m);
}
}  // namespace

namespace {
// "SコードとM03の同時出力" off: the speed and the spindle start each on a line of their own,
// ahead of the tool's coming down; "小数点出力" off: every length in the least increment of
// the post's digits (thousandths of a millimetre by default), feeds and codes as they are.
class Rs274MillWords : public Rs274MillJobs, public testing::WithParamInterface<bool> {};

TEST_P(Rs274MillWords, SpindleWordAndDecimalPointAsTheirCaptionsSay) {
  const bool point = GetParam();  // true: M03S off; false: FloatOut off
  Lines want;
  if (point) {
    want = {"(POST=M.MP8 FILE=JOB.NC)", "", "T03", Head(), "G90G00X20.Y10.", "S1000", "M03", "G43Z10.H03"};
    for (const char* l : {"G01Z-2.F50", "G01X10.Y10.F200", "G01X10.Y20.", "G01X20.Y20.", "G01X20.Y10.", "G01Z-4.F50",
                          "G01X10.Y10.F200", "G01X10.Y20.", "G01X20.Y20.", "G01X20.Y10.", "G00Z10.", "", "M30"})
      want.push_back(l);
  } else {
    want = {"(POST=M.MP8 FILE=JOB.NC)", "", "T03", Head(), "G90G00X20000Y10000", "G43Z10000H03S1000M03"};
    for (const char* l : {"G01Z-2000F50", "G01X10000Y10000F200", "G01X10000Y20000", "G01X20000Y20000",
                          "G01X20000Y10000", "G01Z-4000F50", "G01X10000Y10000F200", "G01X10000Y20000",
                          "G01X20000Y20000", "G01X20000Y10000", "G00Z10000", "", "M30"})
      want.push_back(l);
  }
  MillJob(-10, -10);
  cam::TheMillPost().SetM03S(point ? 0 : 1), cam::TheMillPost().SetFloatOut(point ? 1 : 0);
  const int32_t a = Square(0, 0, 10, 10);
  Start("millContButton");
  Pick(a, 5, 1);
  ASSERT_EQ(ProcessList().size(), 1u);
  const std::string program = MillProgram();
  EXPECT_EQ(SplitCrLf(program), want);
  // rs274 takes the integer words as millimetres: the same square a thousand times larger.
  Emit(point ? "mill_spindle_lines" : "mill_no_point", program, ReadMoves(program));
}
INSTANTIATE_TEST_SUITE_P(Rs274Jobs, Rs274MillWords, testing::Bool());
}  // namespace

namespace {
// "穴位置のサブプロ化" with "サブプロＯ開始番号" 200: the hole positions in a subprogram after the
// program's end, called where they stood; plain, the cycle drills the first hole and the
// subprogram the others; with L0 or K0 the cycle drills nothing and the subprogram every hole.
// Each drilling stage gets the next number.
TEST_F(Rs274MillJobs, HolePositionsAsSubprograms) {
  struct Case {
    int mode;
    Lines cycle, sub;
  };
  const Case cases[] = {
      {1, {"G98G81X20.Y20.Z-2.R1.F50", "M98P200", "G80"}, {"", "O200", "X40.Y20.", "X60.Y20.", "M99"}},
      {2, {"G98G81Z-2.R1.F50L0", "M98P200", "G80"}, {"", "O200", "X20.Y20.", "X40.Y20.", "X60.Y20.", "M99"}},
      {3, {"G98G81Z-2.R1.F50K0", "M98P200", "G80"}, {"", "O200", "X20.Y20.", "X40.Y20.", "X60.Y20.", "M99"}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    ResetCamJob();
    MillJob(-10, -10);
    MillTool(-2);
    cam::TheMillPost().SetHoleSubpro(uint8_t(k.mode)), cam::TheMillPost().SetSubproOno(200);
    std::vector<int32_t> c;
    for (const double x : {10.0, 30.0, 50.0}) c.push_back(w->AddCircle({0, 0, 1}, {.Cx = x, .Cy = 10, .R = 3}, false));
    Start("millHandHoleButton");
    for (size_t i = 0; i < c.size(); ++i) Pick(c[i], 13 + 20 * double(i), 10);
    CommandDispatcher(w.get(), kEvEnd);
    ASSERT_EQ(ProcessList().size(), 1u);
    const std::string program = MillProgram();
    Lines want = {"(POST=M.MP8 FILE=JOB.NC)", "", "T03", Head(), "G90G00X20.Y20.", "G43Z10.H03S1000M03"};
    want.insert(want.end(), k.cycle.begin(), k.cycle.end());
    for (const char* l : {"G00Z10.", "", "M30"}) want.push_back(l);
    want.insert(want.end(), k.sub.begin(), k.sub.end());
    EXPECT_EQ(SplitCrLf(program), want);
    // rs274 calls the subprogram (it knows no L0 or K0 in a cycle): each hole drilled once.
    if (k.mode == 1) {
      std::vector<TMove> m = {{'T', 20, 20, 0}, {'T', 20, 20, 10}};
      for (const double x : {20.0, 40.0, 60.0})
        for (const TMove& s : std::vector<TMove>{{'T', x, 20, 10}, {'T', x, 20, 1}, {'F', x, 20, -2}, {'T', x, 20, 10}})
          m.push_back(s);
      Emit("mill_hole_subprogram", program, m);
    }
  }
  // A second drilling stage takes the next number.
  Start("millHandHoleButton");
  const int32_t d = w->AddCircle({0, 0, 1}, {.Cx = 10, .Cy = 50, .R = 3}, false);
  Pick(d, 13, 50);
  CommandDispatcher(w.get(), kEvEnd);
  ASSERT_EQ(ProcessList().size(), 2u);
  const Lines two = SplitCrLf(MillProgram());
  EXPECT_NE(std::find(two.begin(), two.end(), "O201"), two.end());
  EXPECT_NE(std::find(two.begin(), two.end(), "M98P201"), two.end());
}
}  // namespace

namespace {
// "アプローチ高さ" for milling: from the rapid height the tool comes down rapidly to 3 mm above
// the face and feeds from there; a closed contour's next pass goes on down at depth.
TEST_F(Rs274MillJobs, MillingFeedsDownFromTheApproachHeight) {
  MillJob(-10, -10);
  cam::TheMillPost().SetApHight(3);
  const int32_t a = Square(0, 0, 10, 10);
  Start("millContButton");
  Pick(a, 5, 1);
  ASSERT_EQ(ProcessList().size(), 1u);
  const std::string program = MillProgram();
  Lines want = {"(POST=M.MP8 FILE=JOB.NC)", "", "T03", Head(), "G90G00X20.Y10.", "G43Z10.H03S1000M03", "G00Z3."};
  for (const char* l : {"G01Z-2.F50", "G01X10.Y10.F200", "G01X10.Y20.", "G01X20.Y20.", "G01X20.Y10.", "G01Z-4.F50",
                        "G01X10.Y10.F200", "G01X10.Y20.", "G01X20.Y20.", "G01X20.Y10.", "G00Z10.", "", "M30"})
    want.push_back(l);
  EXPECT_EQ(SplitCrLf(program), want);
  Emit("mill_approach", program, ReadMoves(program));
}
}  // namespace

namespace {
// "大隈(OSP)モード": the work coordinate system as G15 Hn, the tool length offset with G56, a
// subprogram called with CALL and ended with RTS. rs274 reads no OSP words: the lines alone.
TEST_F(Rs274MillJobs, OkumaModeWritesOspWords) {
  MillJob(-10, -10);
  MillTool(-2);
  cam::MillPostRecord& post = cam::TheMillPost();
  post.SetOkumaModeCheck(1), post.SetWorkNoOut(1), post.SetHoleSubpro(1), post.SetSubproOno(100);
  const int32_t a = w->AddCircle({0, 0, 1}, {.Cx = 10, .Cy = 10, .R = 3}, false);
  const int32_t b = w->AddCircle({0, 0, 1}, {.Cx = 30, .Cy = 10, .R = 3}, false);
  Start("millHandHoleButton");
  Pick(a, 13, 10);
  Pick(b, 33, 10);
  CommandDispatcher(w.get(), kEvEnd);
  ASSERT_EQ(ProcessList().size(), 1u);
  EXPECT_EQ(SplitCrLf(MillProgram()),
            (Lines{"(POST=M.MP8 FILE=JOB.NC)", "", "T03", Head(), "G15H1", "G90G00X20.Y20.", "G56Z10.H03S1000M03",
                   "G98G81X20.Y20.Z-2.R1.F50", "CALL O100", "G80", "G00Z10.", "", "M30", "", "O100", "X40.Y20.",
                   "RTS"}));
}
}  // namespace

namespace {
// "同期タップ設定（対象はタップのみ）": a tap without a cycle of its own taps with G84, and its
// synchronous tapping mode puts M29 or M135 with the speed ahead of the cycle, writes the
// cycle as G84.2 or G284, or puts M843 ahead of it. The lines alone: rs274 has no G84.
TEST_F(Rs274MillJobs, TapSynchronousModes) {
  const Lines cases[] = {{"G98G84X20.Y20.Z-2.R1.F50"},
                         {"M29S1000", "G98G84X20.Y20.Z-2.R1.F50"},
                         {"M135S1000", "G98G84X20.Y20.Z-2.R1.F50"},
                         {"G98G84.2X20.Y20.Z-2.R1.F50"},
                         {"G98G284X20.Y20.Z-2.R1.F50"},
                         {"M843", "G98G84X20.Y20.Z-2.R1.F50"}};
  for (uint8_t sync = 0; sync < 6; ++sync) {
    SCOPED_TRACE(int(sync));
    ResetCamJob();
    MillJob(-10, -10);
    MillTool(-2);
    cam::MillToolRecord tool = cam::TheMillPost().Tool(0);
    tool.SetToolType(2), tool.SetSync(sync);
    const int32_t a = w->AddCircle({0, 0, 1}, {.Cx = 10, .Cy = 10, .R = 3}, false);
    Start("millHandHoleButton");
    Pick(a, 13, 10);
    CommandDispatcher(w.get(), kEvEnd);
    ASSERT_EQ(ProcessList().size(), 1u);
    Lines want = {"(POST=M.MP8 FILE=JOB.NC)", "", "T03", "(T03 " + cam::ToolDisplayName(cam::TheMillPost(), 0) + ")",
                  "G90G00X20.Y20.", "G43Z10.H03S1000M03"};
    want.insert(want.end(), cases[sync].begin(), cases[sync].end());
    for (const char* l : {"G80", "G00Z10.", "", "M30"}) want.push_back(l);
    EXPECT_EQ(SplitCrLf(MillProgram()), want);
  }
}
}  // namespace

namespace {
// "補正コード出力": the tab's compensation code goes out with G41 as a D word only where the
// post puts compensation codes out.
class Rs274CutOffset : public Rs274Jobs, public testing::WithParamInterface<bool> {};

TEST_P(Rs274CutOffset, CompensationCodeAsThePostSays) {
  const bool ofset = GetParam();
  CutJob(-5, -5);
  MainForm().DcodeCheck = true, MainForm().DcodeEdit = "1";
  CutPostRecord().SetByte(cutpost::ParmOfset, ofset ? 1 : 0);
  const int32_t a = Square(0, 0, 10, 10);
  Start("cutCloseContButton");
  Pick(a, 5, 1);
  ASSERT_EQ(ProcessList().size(), 1u);
  const std::string p = CutProgram();
  EXPECT_EQ(SplitCrLf(p), (Lines{"%", "F100", "G92X0Y0", "G00X0.0Y0.0", ofset ? "G41D1" : "G41", "G01X5.0Y5.0",
                                 "G01X15.0Y5.0", "G01X15.0Y15.0", "G01X5.0Y15.0", "G01X5.0Y5.0", "G40G01X0.0Y0.0",
                                 "M30", "%"}));
  if (ofset) Emit("cut_offset_code", p, ReadMoves(p));
}
INSTANTIATE_TEST_SUITE_P(Rs274Jobs, Rs274CutOffset, testing::Bool());
}  // namespace

namespace {
// A process of the post's register drives the hole commands: a spot drill and a drill, each a
// stage with its own tool. The spot drill's rapid position 2 is its R plane, its depth factor
// -1 its depth from the face; the drill's depth factor 1 is added to the 2 mm asked for and
// its tip length 1.5 beyond, with G99 between holes. A third step with a macro: no cycle, the
// macro at each hole; "マクロのサブプロ化" calls it as a subprogram.
TEST_F(Rs274MillJobs, ProcessRegisterDrivesTheHoleCommands) {
  for (const bool macroSub : {false, true}) {
    SCOPED_TRACE(macroSub);
    ResetCamJob();
    MillJob(-10, -10);
    MillTool(-2);
    cam::MillPostRecord& post = cam::TheMillPost();
    post.SetMacroSubpro(macroSub ? 1 : 0);
    // The macro's file in the posts' folder, written as a program of its own ("%" lines, its
    // own number and end).
    platform::MakeFolders(platform::ProgramFolder() + "/Post");
    ASSERT_TRUE(platform::WriteFileAtomically(platform::ProgramFolder() + "/Post/9010",
                                              "%\r\nO9010\r\nG00Z#18\r\nG01Z#26F#9\r\nG04P0.5\r\nG00Z#18\r\nM99\r\n%\r\n\r\n"));
    cam::MillToolRecord spot = post.Tool(1), drill = post.Tool(2), tap = post.Tool(3);
    spot.SetToolType(0), spot.SetDia(8), spot.SetTCode(5), spot.SetS(0, 2000), spot.SetF(0, 100), spot.SetZOver(100);
    drill.SetToolType(1), drill.SetDia(6), drill.SetTCode(6), drill.SetS(0, 1500), drill.SetF(0, 120), drill.SetZOver(50);
    drill.SetL2(1.5);
    tap.SetToolType(2), tap.SetDia(6), tap.SetTCode(7), tap.SetS(0, 300), tap.SetF(0, 300), tap.SetZOver(100);
    cam::MillProcessRecord proc = post.Process(4);
    proc.SetProcName("M6 TAP");
    proc.SetToolNo(0, 2), proc.SetRapid(0, 2), proc.SetDepth(0, -1);
    proc.SetToolNo(1, 3), proc.SetRapid(1, 3), proc.SetDepth(1, 1), proc.SetG99(1, 1);
    proc.SetToolNo(2, 4), proc.SetRapid(2, 5), proc.SetDepth(2, 0), proc.SetTopOn(2, 1), proc.SetMac(2, "9010");
    const int32_t a = w->AddCircle({0, 0, 1}, {.Cx = 10, .Cy = 10, .R = 3}, false);
    const int32_t b = w->AddCircle({0, 0, 1}, {.Cx = 30, .Cy = 10, .R = 3}, false);
    // The command offers the named processes on the input line; the one chosen drills.
    Start("millHandHoleButton");
    EXPECT_EQ(MainForm().InputComboBox.Items, (std::vector<std::string>{"M6 TAP"}));
    w->InputText = "M6 TAP";
    CommandDispatcher(w.get(), kEvEntry);
    EXPECT_EQ(CamJob().CurrentMillProcess, 4);
    // The tools' list leaves the hole-making tools out.
    post.Tool(5).SetToolType(8);
    MainForm().FillInputList(3);
    EXPECT_EQ(MainForm().InputComboBox.Items, (std::vector<std::string>{"0006:" + cam::ToolDisplayName(post, 5)}));
    MainForm().FillInputList(2);
    Pick(a, 13, 10);
    Pick(b, 33, 10);
    CommandDispatcher(w.get(), kEvEnd);
    ASSERT_EQ(ProcessList().size(), 3u);
    const std::string program = MillProgram();
    const auto head = [&](int slot, const char* t) { return "(" + std::string(t) + " " + cam::ToolDisplayName(post, slot) + ")"; };
    Lines want = {"(POST=M.MP8 FILE=JOB.NC)", "", "T05", head(1, "T05"), "G90G00X20.Y20.", "G43Z10.H05S2000M03",
                  "G98G81X20.Y20.Z-1.R2.F100", "X40.Y20.", "G80", "G00Z10.", head(2, "T06"), "G90G00X20.Y20.",
                  "G43Z10.H06S1500M03", "G99G81X20.Y20.Z-4.5R3.F60", "X40.Y20.", "G80", "G00Z10.", head(3, "T07"),
                  "G90G00X20.Y20.", "G43Z10.H07S300M03"};
    if (macroSub) {
      for (const char* l : {"#26=-2.", "#18=5.", "#9=300", "M98P100", "G00X40.Y20.", "M98P100"}) want.push_back(l);
    } else {
      for (const char* l : {"G65P9010Z-2.R5.F300", "G00X40.Y20.", "G65P9010Z-2.R5.F300"}) want.push_back(l);
    }
    for (const char* l : {"G00Z10.", "", "M30"}) want.push_back(l);
    // "マクロのサブプロ化": the macro file's lines as the subprogram the holes call.
    if (macroSub)
      for (const char* l : {"", "O100", "G00Z#18", "G01Z#26F#9", "G04P0.5", "G00Z#18", "M99"}) want.push_back(l);
    EXPECT_EQ(SplitCrLf(program), want);
    if (!macroSub) continue;
    // The tap's subprogram at each hole: down to the R plane, in to the depth and out again.
    std::vector<TMove> m;
    const auto cycle = [&](double r, double bottom, bool g99) {
      for (const double x : {20.0, 40.0}) {
        if (x == 40) m.push_back({'T', x, 20, g99 ? r : 10});
        m.push_back({'T', x, 20, r}), m.push_back({'F', x, 20, bottom}), m.push_back({'T', x, 20, g99 ? r : 10});
      }
      m.push_back({'T', 40, 20, 10});
    };
    m = {{'T', 20, 20, 0}, {'T', 20, 20, 10}};
    cycle(2, -1, false);
    m.push_back({'T', 20, 20, 10});
    cycle(3, -4.5, true);
    m.push_back({'T', 20, 20, 10});
    for (const double x : {20.0, 40.0}) {
      if (x == 40) m.push_back({'T', x, 20, 5});
      m.push_back({'T', x, 20, 5}), m.push_back({'F', x, 20, -2}), m.push_back({'F', x, 20, -2});
      m.push_back({'T', x, 20, 5});
    }
    m.push_back({'T', 40, 20, 10});
    Emit("mill_process_macro", program, m);
  }
}

// A macro file that is not there, or a macro name that could reach another folder: a message
// naming it and no stage of the process, so that no program calls a subprogram it lacks.
TEST_F(Rs274MillJobs, MacroFileThatCannotBeReadMakesNoStage) {
  for (const char* name : {"9020", "../9010", "A+B"}) {
    SCOPED_TRACE(name);
    ResetCamJob();
    ProcessList().clear();
    MillJob(-10, -10);
    MillTool(-2);
    cam::MillPostRecord& post = cam::TheMillPost();
    post.SetMacroSubpro(1);
    cam::MillToolRecord tap = post.Tool(3);
    tap.SetToolType(2), tap.SetDia(6), tap.SetTCode(7), tap.SetS(0, 300), tap.SetF(0, 300), tap.SetZOver(100);
    cam::MillProcessRecord proc = post.Process(4);
    proc.SetProcName("TAP");
    proc.SetToolNo(0, 1);
    proc.SetToolNo(1, 4), proc.SetMac(1, name);
    const int32_t a = w->AddCircle({0, 0, 1}, {.Cx = 10, .Cy = 10, .R = 3}, false);
    Start("millHandHoleButton");
    w->InputText = "TAP";
    CommandDispatcher(w.get(), kEvEntry);
    Pick(a, 13, 10);
    CommandDispatcher(w.get(), kEvEnd);
    EXPECT_TRUE(ProcessList().empty());
    EXPECT_EQ(MainForm().MillGrid.Tag, 0);
    const std::string box = pvtest::Ui().LastBox();
    EXPECT_NE(box.find(name[0] == '9' ? "/Post/9020" : name), std::string::npos) << box;
  }
}
}  // namespace

namespace {
// A process of two drilling steps run through rs274: the spot drill returns to the initial
// point between holes (G98), the drill stays at its R plane (G99).
TEST_F(Rs274MillJobs, ProcessStepsDrillAsTheMachineDoes) {
  MillJob(-10, -10);
  MillTool(-2);
  cam::MillPostRecord& post = cam::TheMillPost();
  cam::MillToolRecord spot = post.Tool(1), drill = post.Tool(2);
  spot.SetToolType(0), spot.SetDia(8), spot.SetTCode(5), spot.SetS(0, 2000), spot.SetF(0, 100), spot.SetZOver(100);
  drill.SetToolType(1), drill.SetDia(6), drill.SetTCode(6), drill.SetS(0, 1500), drill.SetF(0, 120), drill.SetZOver(50);
  cam::MillProcessRecord proc = post.Process(0);
  proc.SetProcName("SPOT DRILL");
  proc.SetToolNo(0, 2), proc.SetRapid(0, 2), proc.SetDepth(0, -1);
  proc.SetToolNo(1, 3), proc.SetRapid(1, 3), proc.SetDepth(1, 1), proc.SetG99(1, 1), proc.SetTopOn(1, 1);
  const int32_t a = w->AddCircle({0, 0, 1}, {.Cx = 10, .Cy = 10, .R = 3}, false);
  const int32_t b = w->AddCircle({0, 0, 1}, {.Cx = 30, .Cy = 10, .R = 3}, false);
  Start("millHandHoleButton");
  w->InputText = "SPOT DRILL";
  CommandDispatcher(w.get(), kEvEntry);
  Pick(a, 13, 10);
  Pick(b, 33, 10);
  CommandDispatcher(w.get(), kEvEnd);
  ASSERT_EQ(ProcessList().size(), 2u);
  const std::string program = MillProgram();
  const Lines lines = SplitCrLf(program);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "G98G81X20.Y20.Z-1.R2.F100"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "G99G81X20.Y20.Z-3.R3.F60"), lines.end());
  std::vector<TMove> m = {{'T', 20, 20, 0}, {'T', 20, 20, 10}};
  for (const double x : {20.0, 40.0})
    for (const TMove& s : std::vector<TMove>{{'T', x, 20, 10}, {'T', x, 20, 2}, {'F', x, 20, -1}, {'T', x, 20, 10}})
      m.push_back(s);
  m.push_back({'T', 40, 20, 10});
  m.push_back({'T', 20, 20, 10});
  for (const double x : {20.0, 40.0})
    for (const TMove& s : std::vector<TMove>{{'T', x, 20, x == 20 ? 10.0 : 3.0}, {'T', x, 20, 3}, {'F', x, 20, -3}, {'T', x, 20, 3}})
      m.push_back(s);
  m.push_back({'T', 40, 20, 10});
  Emit("mill_process_holes", program, m);
}
}  // namespace

namespace {
// A process of the post's register drives the contour and pocket commands as it drives the
// hole commands: a stage per step, each with the step's tool. A 10 mm end mill roughs a 20 mm
// square from the inside in Z steps of 2 with its rapid height 5 above the face; a 6 mm end
// mill finishes it 0.5 mm deeper (its depth factor) in one pass from 3 above the face. Each
// tool centre keeps its own radius from the walls.
class Rs274MillProcessContours : public Rs274MillJobs {
 protected:
  void RoughAndFinish() {
    cam::MillPostRecord& post = cam::TheMillPost();
    cam::MillToolRecord rough = post.Tool(1), finish = post.Tool(2);
    rough.SetToolType(6), rough.SetDia(10), rough.SetTCode(5), rough.SetS(0, 2000), rough.SetF(0, 300);
    rough.SetZOver(50), rough.SetZStep(2), rough.SetXYStep(6);
    finish.SetToolType(6), finish.SetDia(6), finish.SetTCode(6), finish.SetS(0, 3000), finish.SetF(0, 150);
    finish.SetZOver(100);
    cam::MillProcessRecord proc = post.Process(7);
    proc.SetProcName("ROUGH FINISH");
    proc.SetToolNo(0, 2), proc.SetRapid(0, 5), proc.SetDepth(0, 0);
    proc.SetToolNo(1, 3), proc.SetRapid(1, 3), proc.SetDepth(1, 0.5);
  }
  void Choose(const std::string& name) {
    EXPECT_EQ(MainForm().InputComboBox.Items, (Lines{"ROUGH FINISH"}));
    w->InputText = name;
    CommandDispatcher(w.get(), kEvEntry);
  }
  std::string Head(int slot, const char* t) const {
    return "(" + std::string(t) + " " + cam::ToolDisplayName(cam::TheMillPost(), slot) + ")";
  }
  // A 40 x 30 pocket cleared by the process with the pocket command of `button`: its program,
  // which holds a stage for each step's tool.
  std::string PocketByTheProcess(const char* button) {
    MillJob(-10, -10);
    RoughAndFinish();
    const int32_t a = Square(0, 0, 40, 30);
    Start(button);
    Choose("ROUGH FINISH");
    Pick(a, 10, 1);
    EXPECT_EQ(ProcessList().size(), 2u);
    const std::string program = MillProgram();
    const Lines lines = SplitCrLf(program);
    const auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    EXPECT_TRUE(has(Head(1, "T05")) && has(Head(2, "T06")));
    return program;
  }
};

TEST_F(Rs274MillProcessContours, ContourOffsetByEachStepsTool) {
  MillJob(-10, -10);
  RoughAndFinish();
  CamJob().MillG41 = true;
  const int32_t a = Square(0, 0, 20, 20);
  Start("millContOfstButton");
  Choose("ROUGH FINISH");
  EXPECT_EQ(CamJob().CurrentMillProcess, 7);
  Pick(a, 10, 1);
  ASSERT_EQ(ProcessList().size(), 2u);
  const std::string program = MillProgram();
  // Each tool's centre its own radius outside the square, round its corners, from the middle
  // of the bottom side's right end.
  const auto round = [](const std::string& r, const std::string& lo, const std::string& hi, const char* f) {
    return Lines{"G01X10.Y" + lo + "F" + f, "G02X" + lo + "Y10.I0.J" + r, "G01X" + lo + "Y30.",
                 "G02X10.Y" + hi + "I" + r + "J0.", "G01X30.Y" + hi, "G02X" + hi + "Y30.I0.J-" + r,
                 "G01X" + hi + "Y10.", "G02X30.Y" + lo + "I-" + r + "J0."};
  };
  Lines want = {"(POST=M.MP8 FILE=JOB.NC)", "", "T05", Head(1, "T05"), "G90G00X30.Y5.", "G43Z5.H05S2000M03"};
  for (const char* z : {"-2.", "-4."}) {
    want.push_back("G01Z" + std::string(z) + "F150");
    for (const std::string& l : round("5.", "5.", "35.", "300")) want.push_back(l);
  }
  for (const std::string& l : {std::string("G00Z5."), Head(2, "T06"), std::string("G90G00X30.Y7."),
                               std::string("G43Z3.H06S3000M03"), std::string("G01Z-4.5F150")})
    want.push_back(l);
  for (const std::string& l : round("3.", "7.", "33.", "150")) want.push_back(l);
  for (const char* l : {"G00Z3.", "", "M30"}) want.push_back(l);
  EXPECT_EQ(SplitCrLf(program), want);
  // The same in the machine's frame, whose zero is the job's start (-10, -10).
  std::vector<TMove> m = {At('T', 20, -5, 0), At('T', 20, -5, 5)};
  const auto arc = [&](double x, double y, double z, double cx, double cy) {
    TMove mv = At('A', x, y, z);
    const TMove c = At('A', cx, cy);
    mv.Cx = c.X, mv.Cy = c.Y;
    m.push_back(mv);
  };
  const auto outside = [&](double r, double z) {
    m.push_back(At('F', 20, -r, z));
    m.push_back(At('F', 0, -r, z)), arc(-r, 0, z, 0, 0);
    m.push_back(At('F', -r, 20, z)), arc(0, 20 + r, z, 0, 20);
    m.push_back(At('F', 20, 20 + r, z)), arc(20 + r, 20, z, 20, 20);
    m.push_back(At('F', 20 + r, 0, z)), arc(20, -r, z, 20, 0);
  };
  outside(5, -2), outside(5, -4);
  m.push_back(At('T', 20, -5, 5));
  m.push_back(At('T', 20, -3, 5));
  m.push_back(At('T', 20, -3, 3));
  outside(3, -4.5);
  m.push_back(At('T', 20, -3, 3));
  Emit("mill_process_contour", program, m);
}

// The same process clears a 40 x 30 pocket: the rough tool's rings keep 5 mm from the walls,
// the finishing tool's 3 mm, each cleared to its own depth; every point of the pocket lies
// within the finishing tool's radius of its path at -4.5 (the corners aside).
TEST_F(Rs274MillProcessContours, PocketClearedByEachStepsTool) {
  const std::string program = PocketByTheProcess("millPockButton");
  const Lines lines = SplitCrLf(program);
  const auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  EXPECT_TRUE(has("G43Z5.H05S2000M03") && has("G43Z3.H06S3000M03"));
  const std::vector<TMove> moves = ReadMoves(program);
  for (const auto& [z, r] : {std::pair{-4.0, 5.0}, std::pair{-4.5, 3.0}}) {
    SCOPED_TRACE(z);
    std::vector<std::pair<double, double>> path;
    TMove last{'T', 0, 0, 0};
    for (const TMove& mv : moves) {
      if (mv.Kind == 'F' && std::fabs(mv.Z - z) < 1e-9 && std::fabs(last.Z - z) < 1e-9)
        for (int k = 0; k <= 200; ++k)
          path.emplace_back(last.X + (mv.X - last.X) * k / 200 - 10, last.Y + (mv.Y - last.Y) * k / 200 - 10);
      last = mv;
    }
    ASSERT_FALSE(path.empty());
    for (const auto& [px, py] : path) {
      EXPECT_GE(std::min(px, py), r - 1e-6);
      EXPECT_LE(px, 40 - r + 1e-6);
      EXPECT_LE(py, 30 - r + 1e-6);
    }
    for (double y = r; y <= 30 - r + 1e-9; y += 0.5)
      for (double x = r; x <= 40 - r + 1e-9; x += 0.5) {
        double best = 1e9;
        for (const auto& [px, py] : path) best = std::min(best, std::hypot(px - x, py - y));
        ASSERT_LE(best, r + 0.05) << x << "," << y;
      }
  }
  Emit("mill_process_pocket", program, moves);
}

// The zigzag pocket by the same process: a stage per step, each tool's passes inside its own
// radius of the walls.
TEST_F(Rs274MillProcessContours, ZigzagPocketByEachStepsTool) {
  const std::string program = PocketByTheProcess("millZigzagPockButton");
  const std::vector<TMove> moves = ReadMoves(program);
  bool rough = false, finish = false;
  for (const TMove& mv : moves) {
    if (mv.Kind != 'F') continue;
    const double r = mv.Z > -4.25 ? 5 : 3;
    (r == 5 ? rough : finish) = true;
    EXPECT_GE(std::min(mv.X, mv.Y) + 10, r - 1e-6);
    EXPECT_LE(mv.X - 10, 40 - r + 1e-6);
    EXPECT_LE(mv.Y - 10, 30 - r + 1e-6);
  }
  EXPECT_TRUE(rough && finish);
  Emit("mill_process_zigzag", program, moves);
}
}  // namespace

namespace {
// One element by the process: a stage per step, the finishing tool starting from the end
// where the roughing tool stopped.
TEST_F(Rs274MillProcessContours, ElementByEachStepsTool) {
  MillJob(-10, -10);
  RoughAndFinish();
  const int32_t a = Line(0, 0, 30, 0);
  Start("millLineContButton");
  Choose("ROUGH FINISH");
  Pick(a, 10, 0);
  ASSERT_EQ(ProcessList().size(), 2u);
  const std::string program = MillProgram();
  Lines want = {"(POST=M.MP8 FILE=JOB.NC)", "", "T05", Head(1, "T05"), "G90G00X10.Y10.", "G43Z5.H05S2000M03",
                "G01Z-2.F150", "G01X40.Y10.F300", "G00Z5.", "G00X10.Y10.", "G01Z-4.F150", "G01X40.Y10.F300",
                "G00Z5.", Head(2, "T06"), "G90G00X40.Y10.", "G43Z3.H06S3000M03", "G01Z-4.5F150",
                "G01X10.Y10.F150", "G00Z3.", "", "M30"};
  EXPECT_EQ(SplitCrLf(program), want);
  std::vector<TMove> m = {At('T', 0, 0, 0), At('T', 0, 0, 5), At('F', 0, 0, -2), At('F', 30, 0, -2),
                          At('T', 30, 0, 5), At('T', 0, 0, 5), At('F', 0, 0, -4), At('F', 30, 0, -4),
                          At('T', 30, 0, 5), At('T', 30, 0, 3), At('F', 30, 0, -4.5), At('F', 0, 0, -4.5),
                          At('T', 0, 0, 3)};
  Emit("mill_process_element", program, m);
}

// An OSP control with macros as subprograms: the macro file's lines after the program's end,
// called by number with CALL and ended with RTS.
TEST_F(Rs274MillJobs, OkumaModeCallsTheMacroSubprogram) {
  MillJob(-10, -10);
  MillTool(-2);
  cam::MillPostRecord& post = cam::TheMillPost();
  post.SetOkumaModeCheck(1), post.SetMacroSubpro(1), post.SetSubproOno(200);
  platform::MakeFolders(platform::ProgramFolder() + "/Post");
  // A name of double-byte characters, the trail byte of the first one 0x5C as '\' is.
  const std::string name = pvtest::J("表タップ");
  ASSERT_EQ(name[1], '\\');
  ASSERT_TRUE(platform::WriteFileAtomically(platform::ProgramFolder() + "/Post/" + name, "G00Z5.\nG01Z-2.F100\n"));
  cam::MillProcessRecord proc = post.Process(2);
  proc.SetProcName("OSP TAP");
  proc.SetToolNo(0, 1), proc.SetMac(0, name);
  const int32_t a = w->AddCircle({0, 0, 1}, {.Cx = 10, .Cy = 10, .R = 3}, false);
  Start("millHandHoleButton");
  w->InputText = "OSP TAP";
  CommandDispatcher(w.get(), kEvEntry);
  Pick(a, 13, 10);
  CommandDispatcher(w.get(), kEvEnd);
  ASSERT_EQ(ProcessList().size(), 1u);
  const Lines lines = SplitCrLf(MillProgram());
  const Lines tail(lines.end() - 8, lines.end());
  EXPECT_EQ(tail, (Lines{"G00Z10.", "", "M30", "", "O200", "G00Z5.", "G01Z-2.F100", "RTS"}));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "CALL O200"), lines.end());
}
}  // namespace

namespace {
// A step whose tool has no diameter: a message naming the tool and no stage of the process,
// rather than a path offset by a diameter guessed.
TEST_F(Rs274MillProcessContours, StepToolWithoutDiameterMakesNoStage) {
  MillJob(-10, -10);
  RoughAndFinish();
  cam::TheMillPost().Tool(2).SetDia(0);
  CamJob().MillG41 = true;
  const int32_t a = Square(0, 0, 20, 20);
  Start("millContOfstButton");
  Choose("ROUGH FINISH");
  Pick(a, 10, 1);
  EXPECT_TRUE(ProcessList().empty());
  const std::string box = pvtest::Ui().LastBox();
  EXPECT_EQ(box.substr(box.size() - 1), "3") << box;
}
}  // namespace
