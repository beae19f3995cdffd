// Drawings written by another program (ezdxf, in four DXF versions) read with the entity
// counts, coordinates and texts that ezdxf itself reads back from them. Skipped when
// python3 with ezdxf is not installed (scripts/install-deps.sh installs it).
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "exchange/DxfReader.h"
#include "exchange/DxfText.h"
#include "exchange/PanelGeometry.h"
#include "platform/Cp932.h"
#include "support/TestEnv.h"

namespace {

// The first interpreter that has ezdxf, or "".
std::string PythonWithEzdxf() {
  for (const char* py : {"python3", "/usr/bin/python3"}) {
    const std::string cmd = std::string(py) + " -c 'import ezdxf' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) == 0) return py;
  }
  return "";
}

TDPoint At(const QJsonValue& v) { return {v.toArray()[0].toDouble(), v.toArray()[1].toDouble()}; }

void Near(const TDPoint& got, const TDPoint& want, const std::string& what) {
  const double tol = 1e-9 * (1 + std::fabs(want.X) + std::fabs(want.Y));
  EXPECT_NEAR(got.X, want.X, tol) << what;
  EXPECT_NEAR(got.Y, want.Y, tol) << what;
}

class EzdxfFixtures : public pvtest::AppTest {};

TEST_F(EzdxfFixtures, ReadAsEzdxfReadsThem) {
  const std::string py = PythonWithEzdxf();
  if (py.empty()) GTEST_SKIP() << "python3 with ezdxf is not installed";
  const std::string dir = pvtest::MakeTempDir("ezdxf");
  const std::string cmd =
      py + " " + std::string(PELVORO_TEST_DATA) + "/../exchange/ezdxf_fixtures.py " + dir;
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  for (const char* name : {"r12", "r2000", "r2007", "r2018"}) {
    SCOPED_TRACE(name);
    const std::string path = dir + "/" + name + ".dxf";
    std::ifstream in(path + ".json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const QJsonObject want = QJsonDocument::fromJson(QByteArray::fromStdString(ss.str())).object();
    ASSERT_FALSE(want.isEmpty());

    TPanelStore store;
    TDxfReadInfo info;
    ASSERT_EQ(ReportText(LoadDxfFile(path, store, &info).Report), "");
    const std::vector<std::string>& layers = store.GetLayerList();
    for (const QJsonValue& l : want["layers"].toArray())
      EXPECT_NE(std::find(layers.begin(), layers.end(), l.toString().toStdString()), layers.end())
          << l.toString().toStdString();

    const QJsonArray entities = want["entities"].toArray();
    ASSERT_EQ(store.GetEntityCount(), entities.size());
    int32_t replaced = 0;
    for (int i = 0; i < entities.size(); ++i) {
      const QJsonObject w = entities[i].toObject();
      const TDrawBase& e = store.Entity(i);
      const std::string kind = w["kind"].toString().toStdString();
      const std::string what = std::string(name) + " #" + std::to_string(i) + " " + kind;
      auto v = [&](int k) { return store.Vertex(e.V[k]); };
      if (kind == "line") {
        ASSERT_EQ(e.Kind, TPanelKind::Line) << what;
        Near(v(0), At(w["p1"]), what);
        Near(v(1), At(w["p2"]), what);
      } else if (kind == "circle") {
        ASSERT_EQ(e.Kind, TPanelKind::Circle) << what;
        Near(v(0), At(w["c"]), what);
        EXPECT_NEAR(e.D[0], w["r"].toDouble(), 1e-9) << what;
      } else if (kind == "arc") {
        ASSERT_EQ(e.Kind, TPanelKind::Arc) << what;
        const TDPoint c = v(0);
        Near(c, At(w["c"]), what);
        EXPECT_NEAR(e.D[0], w["r"].toDouble(), 1e-9) << what;
        Near({c.X + e.D[0] * std::cos(e.D[1]), c.Y + e.D[0] * std::sin(e.D[1])}, At(w["start"]), what + " start");
        Near({c.X + e.D[0] * std::cos(e.D[2]), c.Y + e.D[0] * std::sin(e.D[2])}, At(w["end"]), what + " end");
        EXPECT_LT(e.D[1], e.D[2]) << what;
      } else if (kind == "ellipse") {
        ASSERT_EQ(e.Kind, TPanelKind::Ellipse) << what;
        const TDPoint c = v(0);
        Near(c, At(w["c"]), what);
        const double a = w["a"].toDouble(), b = w["b"].toDouble();
        EXPECT_NEAR(std::max(e.D[1], e.D[2]), std::max(a, b), 1e-9) << what;
        EXPECT_NEAR(std::min(e.D[1], e.D[2]), std::min(a, b), 1e-9) << what;
        auto at = [&](double t) {
          const double ca = std::cos(e.D[0]), sa = std::sin(e.D[0]);
          const double px = e.D[1] * std::cos(t), py = e.D[2] * std::sin(t);
          return TDPoint{c.X + ca * px - sa * py, c.Y + sa * px + ca * py};
        };
        if (w["full"].toBool()) {
          EXPECT_NEAR(e.D[4] - e.D[3], CADPanel::kTwoPi, 1e-9) << what;
        } else {
          Near(at(e.D[3]), At(w["start"]), what + " start");
          Near(at(e.D[4]), At(w["end"]), what + " end");
        }
      } else if (kind == "point") {
        ASSERT_EQ(e.Kind, TPanelKind::Point) << what;
        Near(v(0), At(w["p"]), what);
      } else if (kind == "solid") {
        ASSERT_EQ(e.Kind, TPanelKind::Solid) << what;
        for (int k = 0; k < 4; ++k) Near(v(k), At(w["v"].toArray()[k]), what);
      } else if (kind == "curve") {
        ASSERT_EQ(e.Kind, TPanelKind::Curve) << what;
        const TArrayDPoint& pts = store.PointList(e.List);
        const QJsonArray wp = w["pts"].toArray();
        ASSERT_EQ(pts.size(), static_cast<size_t>(wp.size())) << what;
        for (int k = 0; k < wp.size(); ++k) Near(pts[static_cast<size_t>(k)], At(wp[k]), what);
      } else if (kind == "hatch") {
        ASSERT_EQ(e.Kind, TPanelKind::Hatch) << what;
        EXPECT_GE(store.PointList(e.List).size(), 3u) << what;
      } else if (kind == "text") {
        ASSERT_EQ(e.Kind, TPanelKind::Text) << what;
        Near(v(0), At(w["p"]), what);
        EXPECT_NEAR(e.D[1], w["height"].toDouble(), 1e-9) << what;
        if (w.contains("angle")) {
          EXPECT_NEAR(std::cos(e.D[0]), std::cos(w["angle"].toDouble()), 1e-9) << what;
          EXPECT_NEAR(std::sin(e.D[0]), std::sin(w["angle"].toDouble()), 1e-9) << what;
        }
        const std::string text = dxftext::Utf8ToCp932Counted(w["text"].toString().toStdString(), replaced);
        EXPECT_EQ(platform::Cp932ToUtf8(e.Text), platform::Cp932ToUtf8(text)) << what;
      } else {
        ADD_FAILURE() << "unexpected kind " << what;
      }
    }
    // Characters code page 932 lacks: one "?" each, and counted.
    EXPECT_EQ(info.ReplacedChars, replaced);
    if (std::string(name) == "r2018") EXPECT_EQ(replaced, 1);
  }
}

}  // namespace
