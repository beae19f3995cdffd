#pragma once
// QImageCanvas: the canvas of a QImage (a document window's persistent picture, an off-screen
// buffer, a screen capture). Shapes are painted by RasterCanvas's own rasteriser straight
// into the image's pixels, without antialiasing; texts are rendered by Qt without
// antialiasing into a mask that is then painted like any shape, so not-XOR texts undo
// themselves too.
//
// The canvas does not own the image. The image is kept in the RGB32 format; after the image
// is replaced or resized, Attach it again. The canvas writes into the pixels it was attached
// to, so a QImage that shares them (an implicit copy made later) sees the drawing too: keep
// a picture of the moment with QImage::copy().
#include <QImage>
#include <memory>

#include "platform/RasterCanvas.h"

namespace platform {

class BandedCanvas;

class QImageCanvas : public RasterCanvas {
 public:
  QImageCanvas();
  explicit QImageCanvas(QImage* image);
  ~QImageCanvas() override;
  void Attach(QImage* image);
  QImage* Image() const { return image_; }

  DevSize TextExtent(const std::string& text) override;
  bool TextRows(int32_t x, int32_t y, const std::string& text, int32_t& top, int32_t& bottom) override;
  const void* KeptTextAt(int32_t x, int32_t y, const std::string& text, int32_t& top, int32_t& bottom) override;
  size_t KeptRunsAt(std::string_view text, const TextRun* runs, size_t n, KeptRun* out) override;
  bool TextsFull() const override;
  void ForgetTexts() override;

  // Long runs of drawing (a full redraw) are painted by one thread per band of rows, as many
  // as SetBandCount says (1: none, drawn directly; 0: DefaultBandCount, whose one band is
  // painted by a thread beside the caller's and whose 0 is none). The band canvases render
  // texts as this one does, each with its own fonts.
  Canvas* BandedFront() override;
  void SetBandCount(int bands) { bandCount_ = bands; }
  static int DefaultBandCount();

  // Largest font height in device units that texts are rendered at; taller texts are drawn
  // at this height (a text that tall can only be seen in part anyway).
  static constexpr int32_t kMaxFontHeight = 16384;

  struct KeptText;

 protected:
  bool RenderTextMask(int32_t x, int32_t y, const std::string& text, int32_t x1, int32_t y1, int32_t x2,
                      int32_t y2, TextMask& mask) override;

 private:
  struct TextCaches;
  static TextCaches& SharedTextCaches();
  // The text rendered at the reference point (0, 0) in the current font and alignment, kept
  // for the next time; null for a text too large to keep.
  const KeptText* Kept(const std::string& text);

  QImage* image_ = nullptr;
  TextCaches* texts_;
  std::unique_ptr<TextCaches> ownTexts_;  // a band canvas's own
  std::unique_ptr<BandedCanvas> banded_;
  int bandCount_ = 0;
};

}  // namespace platform
