#include "support/Golden.h"

#include <QDir>
#include <QString>
#include <cstdlib>

#include <gtest/gtest.h>

#include "support/TestEnv.h"

namespace pvtest {

bool UpdatingGolden() {
  const char* v = std::getenv("PELVORO_UPDATE_GOLDEN");
  return v && *v && std::string(v) != "0";
}

std::string GoldenPath(const std::string& name) { return std::string(PELVORO_TEST_DATA) + "/golden/" + name; }

void ExpectGolden(const QImage& actual, const std::string& name) {
  const std::string path = GoldenPath(name);
  if (UpdatingGolden()) {
    QDir().mkpath(QString::fromStdString(std::string(PELVORO_TEST_DATA) + "/golden"));
    ASSERT_TRUE(actual.save(QString::fromStdString(path), "PNG")) << path;
    return;
  }
  QImage golden(QString::fromStdString(path));
  ASSERT_FALSE(golden.isNull()) << "no approved picture " << path << " (PELVORO_UPDATE_GOLDEN=1 makes it)";
  golden = golden.convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(golden.size(), actual.size());
  int differ = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x)
      if ((actual.pixel(x, y) & 0xFFFFFF) != (golden.pixel(x, y) & 0xFFFFFF)) {
        if (differ++ == 0) firstX = x, firstY = y;
      }
  if (differ) {
    const std::string out = MakeTempDir("golden") + "/" + name;
    actual.save(QString::fromStdString(out), "PNG");
    ADD_FAILURE() << differ << " pixels differ from " << path << ", the first at (" << firstX << ", " << firstY
                  << "); the picture drawn is " << out;
  }
}

}  // namespace pvtest
