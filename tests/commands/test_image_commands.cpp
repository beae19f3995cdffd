// The image commands through the dispatcher: insert at the picture's natural size, move,
// another file, and the two resizes; and the picture information they place images with.
#include <map>
#include <string>

#include "commands/draw/ImageCommands.h"
#include "docwindow/test_dispatcher_fixture.h"
#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "support/PictureFiles.h"

using pvtest::EngineTest;
using pvtest::J;

namespace {

class ImageCommandTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir_ = pvtest::MakeTempDir("imagecmd");
  }
  // A bitmap of w x h pixels recording `ppm` pixels per metre.
  std::string Bitmap(const std::string& name, int32_t w, int32_t h, int32_t ppm = 3780) {
    const std::string p = dir_ + "/" + name;
    EXPECT_TRUE(platform::WriteFileAtomically(p, pvtest::Bmp24(w, h, std::vector<uint32_t>(size_t(w) * h, 0), ppm)));
    return p;
  }
  // Starts a command as its tool button does.
  void Start(const char* button) {
    static const std::map<std::string, int32_t> kIds = {{"SetPicButton", 6200},    {"MovePicButton", 6210},
                                                        {"ChangePiclButton", 6220}, {"ResizePicButton", 6230},
                                                        {"ResizePic2Button", 6240}};
    TMainFormState& f = MainForm();
    f.CommandId = kIds.at(button);
    f.CommandStep = 0;
    f.CommandButtonName = button;
    CommandDispatcher(w.get(), kEvStart);
  }
  void Pick(int32_t index) {
    w->HoverState = index;
    CommandDispatcher(w.get(), kEvPick);
  }
  std::string dir_;
};

TEST_F(ImageCommandTest, PictureInformation) {
  struct Case {
    const char* what;
    std::string path;
    bool ok;
    int32_t dpi, width, height;
  };
  const std::string jpeg = dir_ + "/p.JpEg";
  ASSERT_TRUE(platform::WriteFileAtomically(jpeg, pvtest::Jpeg(8, 4, std::vector<uint32_t>(32, 0x808080))));
  ASSERT_TRUE(platform::WriteFileAtomically(dir_ + "/short.bmp", "BM123"));
  ASSERT_TRUE(platform::WriteFileAtomically(dir_ + "/text.bmp", std::string(100, 'x')));
  const Case cases[] = {
      {"3780 pixels per metre", Bitmap("a.bmp", 200, 100), true, 96, 200, 100},
      {"none recorded", Bitmap("b.BMP", 3, 2, 0), true, 96, 3, 2},
      {"300 dpi", Bitmap("c.bmp", 3, 2, 11811), true, 299, 3, 2},
      {"beyond 10000 dpi", Bitmap("d.bmp", 3, 2, 500000), true, 96, 3, 2},
      {"JPEG", jpeg, true, 96, 8, 4},
      {"another type", dir_ + "/x.png", false, -1, -1, -1},
      {"shorter than its headers", dir_ + "/short.bmp", false, -1, -1, -1},
      {"no bitmap", dir_ + "/text.bmp", false, -1, -1, -1},
      {"missing", dir_ + "/gone.bmp", false, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t dpi = -1, width = -1, height = -1;
    EXPECT_EQ(GetPictureInfo(c.path, dpi, width, height), c.ok);
    EXPECT_EQ(dpi, c.dpi);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
  // a top-down bitmap counts its height by its size
  int32_t dpi, width, height;
  const std::string top = dir_ + "/top.bmp";
  ASSERT_TRUE(platform::WriteFileAtomically(top, pvtest::Bmp24(2, 3, std::vector<uint32_t>(6, 0), 3780, true)));
  ASSERT_TRUE(GetPictureInfo(top, dpi, width, height));
  EXPECT_EQ(height, 3);
}

TEST_F(ImageCommandTest, InsertAtTheNaturalSize) {
  const std::string p = Bitmap("a.bmp", 200, 100);
  Start("SetPicButton");
  EXPECT_EQ(Prompt(), J("挿入位置を入力して下さい"));
  pvtest::Ui().fileAnswers.push_back(p);
  Point(0, 0);
  ASSERT_EQ(w->ElementCount, 1);
  const tgDrawBase& e = w->Elements[0];
  EXPECT_EQ(e.Kind, kPicture);
  EXPECT_EQ(e.Color, 26);
  EXPECT_NEAR(e.D(2), 200 * 25.4 / 96, 1e-9);  // 52.916...
  EXPECT_NEAR(e.D(3), 100 * 25.4 / 96, 1e-9);  // 26.458...
  EXPECT_EQ(e.PictureDpi(), 96);
  EXPECT_EQ(w->ElementString(e.Str1), p);
  EXPECT_EQ(w->UndoCount, 1);
  EXPECT_EQ(Step(), 1);

  // cancelled, or a file that is no picture: nothing placed, and the command starts again
  pvtest::Ui().fileAnswers.push_back("");
  Point(5, 5);
  ASSERT_TRUE(platform::WriteFileAtomically(dir_ + "/bad.bmp", "nothing"));
  pvtest::Ui().fileAnswers.push_back(dir_ + "/bad.bmp");
  Point(5, 5);
  EXPECT_EQ(w->ElementCount, 1);
  EXPECT_EQ(Step(), 1);
}

TEST_F(ImageCommandTest, MoveChangeAndResize) {
  const std::string p = Bitmap("a.bmp", 400, 200);
  const int32_t img = w->AddPicture({.X1 = 0, .Y1 = 0, .X2 = 40, .Y2 = 20, .Dpi = 96, .PixelWidth = 400,
                                     .PixelHeight = 200, .Path = p}, false);
  const int32_t line = w->AddLine({1, 0, 1}, {.X1 = 100, .Y1 = 100, .X2 = 120, .Y2 = 100}, false);

  Start("MovePicButton");
  EXPECT_EQ(w->PickFilter, 0x8001000);
  Pick(line);  // not an image
  EXPECT_EQ(Beeps(), 1);
  Pick(img);
  EXPECT_EQ(w->PickFilter, 0x33F);
  w->LastInputPoint = {119, 101};
  Pick(line);  // its nearer end
  EXPECT_EQ(w->Elements[img].D(0), 120.0);
  EXPECT_EQ(w->Elements[img].D(1), 100.0);
  EXPECT_EQ(w->Elements[img].D(2), 160.0);
  EXPECT_EQ(w->Elements[img].D(3), 120.0);
  w->Undo();
  EXPECT_EQ(w->Elements[img].D(0), 0.0);

  // proportional resize of a 400 x 200 picture
  struct Case {
    double px, py, x2, y2;
  };
  for (const Case& c : {Case{10, 10, 20, 10}, Case{30, 5, 30, 15}}) {
    Start("ResizePic2Button");
    Pick(img);
    EXPECT_EQ(w->RubberBandKind, 7);
    Point(-1, 5);  // not above and right of the first corner
    EXPECT_EQ(Step(), 2);
    Point(c.px, c.py);
    EXPECT_NEAR(w->Elements[img].D(2), c.x2, 1e-9);
    EXPECT_NEAR(w->Elements[img].D(3), c.y2, 1e-9);
  }
  Start("ResizePicButton");
  Pick(img);
  EXPECT_EQ(w->RubberBandKind, 4);
  Point(7, 3);
  EXPECT_EQ(w->Elements[img].D(2), 7.0);
  EXPECT_EQ(w->Elements[img].D(3), 3.0);

  // another file keeps the stretched rectangle
  const std::string q = Bitmap("b.bmp", 10, 10, 11811);
  Start("ChangePiclButton");
  pvtest::Ui().fileAnswers.push_back(q);
  Pick(img);
  EXPECT_EQ(w->ElementString(w->Elements[img].Str1), q);
  EXPECT_EQ(w->Elements[img].PictureWidth(), 10);
  EXPECT_EQ(w->Elements[img].PictureDpi(), 299);
  EXPECT_EQ(w->Elements[img].D(2), 7.0);
  w->Undo();
  EXPECT_EQ(w->ElementString(w->Elements[img].Str1), p);
}

}  // namespace
