// The paper outline and the title frame of the current page on the screen.
#include <cmath>
#include <vector>

#include "render/DocView.h"
#include "render/TitleFrame.h"
#include "base/Config.h"

void TDocView::DrawTitleFrame(int32_t colour) {
  if (Doc.CurrentPage < 0 || Doc.CurrentPage >= int32_t(Doc.Pages.size())) return;
  const tgPage& page = Doc.Pages[size_t(Doc.CurrentPage)];
  const double ox = page.OriginX, oy = page.OriginY;
  // A drawing scale that is no positive number (a damaged file) draws the frame at scale 1
  // instead of dividing by it.
  const double s = std::isfinite(page.DrawScale) && page.DrawScale > 0 ? page.DrawScale : 1.0;
  const double f = 1.0 / s;

  if (ConfigDlg().ShowPaperSize) {
    double w, h;
    PaperExtentMm(page.Paper, page.Direction, w, h);
    SetDrawPen(colour, 2, 1);
    DrawWorldRectangle(ox, oy, ox + w * f, oy + h * f);
  }

  Doc.FramePoints.clear();
  std::vector<TTitleEntry> records;
  if (ReadTitleFrameFile(TitleFramePath(page.TitleFrame), records) != TTitleRead::Ok) return;

  const double dimScale = PageDimScale();
  auto px = [&](double u) { return u * f + ox; };
  auto py = [&](double v) { return v * f + oy; };
  for (const TTitleEntry& e : records) {
    const tgTitleRecord& r = e.Rec;
    SetDrawPen(colour, r.LineType, r.Width);
    switch (r.Kind) {
      case kTitlePoint:
        DrawWorldPoint(px(r.A), py(r.B));
        Doc.FramePoints.push_back({px(r.A), py(r.B)});
        break;
      case kTitleLine:
        DrawWorldLine(px(r.A), py(r.B), px(r.C), py(r.D));
        break;
      case kTitleCircle:
        DrawWorldArc(px(r.A), py(r.B), r.C * f, 0.0, 6.283185307179586);
        break;
      case kTitleArc:
        DrawWorldArc(px(r.A), py(r.B), r.C * f, r.D, r.E);
        break;
      case kTitleText: {
        if (r.TextLength < 1) break;
        // The text routines multiply by the page's dimension scale again, so the frame's
        // text ends up d / s millimetres high whatever that scale is.
        const double height = r.D / dimScale / s;
        if (e.Font.empty())
          DrawWorldText(px(r.A), py(r.B), r.C, height, e.Text, r.Italic != 0);
        else
          DrawTextElement(px(r.A), py(r.B), r.C, height, e.Text, e.Font, r.Italic != 0);
        break;
      }
      default:
        break;
    }
  }
}
