// Element information: the listing of one picked element in the information memo.
#include "commands/edit/ElementInfo.h"

#include "base/MessageTable.h"
#include "base/state/InfoMemoState.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/ContourMeasure.h"
#include "document/Geometry.h"
#include "platform/Ui.h"

using contour::FormatInfoNumber;

namespace {

// Builds a text listing of one picked element and puts it into the information memo, leaving the
// element unchanged. Run prompts and waits for a pick, then hands the picked index to
// ElementInfoText, which joins labels from the message table with formatted numbers. An empty
// listing means the index or the kind has nothing to show; Run then beeps and stays ready for
// another pick. The line type, width and colour names are exported as well, so that other commands
// can use the same texts.
constexpr int32_t kInfoPickFilter = 0x1E7F;
constexpr double kPi = 3.141592653589793;
const char* const kUnknown = "Unknown";
const char* const kCrLf = "\r\n";

std::string Msg(int32_t id) { return LookupMessage(id); }
std::string N(double v) { return FormatInfoNumber(v); }
// Angles are stored in radians and listed in degrees: pi/2 comes out as 90, followed by message
// 0x190090.
std::string Deg(double a) { return N(RadiansToDegrees(a)) + Msg(0x190090); }

std::string Attributes(const tgDrawBase& e) {
  return Msg(0x190053) + edit::LineTypeName(e.LineType) + "," + edit::LineWidthName(e.Width) + "," +
         edit::ColorName(e.Color);
}

// An empty label marks a kind that has no listing, and ElementInfoText stops on it. A kind added
// here needs its own case there as well, or it gets just the heading and the closing page line.
std::string HeadLabel(const tgDrawBase& e) {
  switch (e.Kind) {
    case 0: return Msg(0x190051);
    case 1: return Msg(0x190054);
    case 2: return Msg(0x190059);
    case 3: return Msg(0x190062);
    case 4: return Msg(0x190066);
    case 5: return Msg(0x190071);
    case 6: return Msg(e.CurveClosed() ? 0x190074 : 0x190075);
    case 32: return Msg(0x190076);
    case 39: return Msg(0x19007C);
    case 48: return Msg(0x190080);
    case 49: return Msg(0x190081);
    case 64: return Msg(0x190082);
    default: return {};
  }
}

// The font line of a text or multi-line text: the base font when it names none.
std::string FontLine(const TMDIChild& W, const tgDrawBase& e) {
  if (e.Str2 < 0) return Msg(0x190079);
  return Msg(0x190078) + W.ElementString(e.Str2);
}

}  // namespace

namespace edit {

// The message ids run in code order, so code 2 reads 0x10712. The code is unsigned and needs no
// lower check.
std::string LineTypeName(uint8_t code) { return code <= 6 ? Msg(0x10710 + code) : kUnknown; }
// Widths count from 1, hence the -1: code 3 reads 0x10722, while 0 gives "Unknown".
std::string LineWidthName(uint8_t code) { return code >= 1 && code <= 3 ? Msg(0x10720 + code - 1) : kUnknown; }
// The pen buttons share these texts and the language file numbers them ("2:赤"); the
// listing names the colour alone.
std::string ColorName(uint8_t index) {
  if (index > 15) return kUnknown;
  std::string s = Msg(0x10731 + index);
  size_t digits = 0;
  while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') ++digits;
  // The digits go only when a colon follows them, so "2:赤" becomes "赤" but a name made of digits
  // alone stays whole.
  if (digits > 0 && digits < s.size() && s[digits] == ':') s.erase(0, digits + 1);
  return s;
}

std::string ElementInfoText(const TMDIChild& W, int32_t index) {
  // Both limits are checked, since ElementCount and the size of Elements are separate values.
  if (index < 0 || index >= W.ElementCount || size_t(index) >= W.Elements.size()) return {};
  const tgDrawBase& e = W.Elements[size_t(index)];
  const std::string head = HeadLabel(e);
  if (head.empty()) return {};
  // With the local origin on at (100, 50), a point at (130, 70) is listed as 30,20; with it off
  // the offsets are zero.
  const double ox = W.LocalOriginOn ? W.LocalOrigin.x : 0.0;
  const double oy = W.LocalOriginOn ? W.LocalOrigin.y : 0.0;
  auto at = [&](int32_t label, double x, double y) { return Msg(label) + N(x - ox) + "," + N(y - oy); };

  std::string s = head + std::to_string(index) + kCrLf;
  switch (e.Kind) {
    case 0:
      s += at(0x190052, e.D(0), e.D(1)) + kCrLf;
      s += Msg(0x190053) + ColorName(e.Color);
      break;
    case 1: {
      const double x1 = e.D(0), y1 = e.D(1), x2 = e.D(2), y2 = e.D(3);
      s += at(0x190055, x1, y1) + kCrLf;
      s += at(0x190056, x2, y2) + kCrLf;
      s += Msg(0x190057) + Deg(AngleOfPseudoAngle(PseudoAngleOfVector(x1, y1, x2, y2))) + kCrLf;
      s += Msg(0x190058) + N(PointDistance(x1, y1, x2, y2)) + kCrLf;
      s += Attributes(e);
      break;
    }
    case 2:
    case 3: {
      const double r = e.D(2);
      s += at(0x190060, e.D(0), e.D(1)) + kCrLf;
      s += Msg(0x190061) + N(r) + " (" + N(2 * r) + ")" + kCrLf;
      if (e.Kind == 3) {
        s += Msg(0x190063) + Deg(e.D(3)) + kCrLf;
        s += Msg(0x190064) + Deg(e.D(4)) + kCrLf;
        // Arc length as the swept angle in degrees times r * pi / 180: radius 10 from 0 to pi/2
        // gives 90 * 0.17453 = 15.708.
        s += Msg(0x190065) + N(RadiansToDegrees(std::abs(e.D(4) - e.D(3))) * (r * kPi * 0.005555555555555556)) + kCrLf;
      }
      s += Attributes(e);
      break;
    }
    case 4: {
      const std::string name = W.ElementString(e.Str1);
      s += Msg(0x190067) + name + kCrLf;
      s += at(0x190052, e.D(0), e.D(1)) + kCrLf;
      s += Msg(0x190068) + N(e.D(3)) + kCrLf;
      s += Msg(0x190057) + Deg(e.D(2)) + kCrLf;
      // Elements of the same name are counted only when the picked one is on the current page; one
      // on another page gets a fixed text instead. A hidden current page counts as 0.
      if (e.Page == W.CurrentPage) {
        int32_t count = 0;
        const bool shown = W.CurrentPage >= 0 && size_t(W.CurrentPage) < W.Pages.size() &&
                           W.Pages[size_t(W.CurrentPage)].Visible;
        if (shown)
          for (int32_t i = 0; i < W.ElementCount && size_t(i) < W.Elements.size(); ++i) {
            const tgDrawBase& k = W.Elements[size_t(i)];
            // Compares the names, not the Str1 indices, so equal names stored as separate strings
            // still match.
            if (k.Page == W.CurrentPage && k.Kind == 4 && !k.Deleted && W.ElementString(k.Str1) == name) ++count;
          }
        s += Msg(0x190069) + std::to_string(count);
      } else {
        s += Msg(0x190070) + kCrLf;
      }
      break;
    }
    case 5:
      s += at(0x190052, e.D(0), e.D(1)) + kCrLf;
      s += Msg(0x190057) + Deg(e.D(2)) + kCrLf;
      // Stored as full axis lengths; listed as semi-axes.
      s += Msg(0x190072) + N(e.D(3) / 2) + kCrLf;
      s += Msg(0x190073) + N(e.D(4) / 2) + kCrLf;
      s += Msg(0x190063) + Deg(e.D(5)) + kCrLf;
      s += Msg(0x190064) + Deg(e.D(6)) + kCrLf;
      s += Attributes(e);
      break;
    case 6: {
      const int32_t block = e.CurveBlock();
      // A block index out of range leaves out the points but still lists the attributes.
      if (block >= 0 && size_t(block) < W.CurveBlocks.size())
        for (int32_t i = 0; i < e.CurveCount() && i < 100; ++i) {
          // Points are numbered from 0 and the list stops after number 99, which bounds the text
          // of a long curve.
          const tgDPoint& p = W.CurveBlocks.Point(size_t(block), i);
          s += std::to_string(i) + ":X" + N(p.x) + ",Y" + N(p.y) + kCrLf;
        }
      s += Attributes(e);
      break;
    }
    case 32:
      s += at(0x190052, e.D(0), e.D(1)) + kCrLf;
      s += Msg(0x190057) + Deg(e.D(2)) + kCrLf;
      s += Msg(0x190077) + W.ElementString(e.Str1) + kCrLf;
      s += FontLine(W, e) + kCrLf;
      s += Msg(0x19007A) + N(e.D(3)) + kCrLf;
      s += Msg(0x19007B) + (e.TextSlant() ? "On" : "Off") + kCrLf;
      s += Msg(0x190053) + ColorName(e.Color);
      break;
    case 39:
      s += at(0x190052, e.D(0), e.D(1)) + kCrLf;
      s += Msg(0x190057) + Deg(e.D(2)) + kCrLf;
      s += FontLine(W, e) + kCrLf;
      // "ｻｲｽﾞ : " as a fixed text (half-width katakana in CP932).
      s += std::string("\xBB\xB2\xBD\xDE : ") + N(e.D(3)) + kCrLf;
      s += Msg(0x19007B) + (e.MultiSlant() ? "On" : "Off") + kCrLf;
      s += Msg(0x190053) + ColorName(e.Color);
      break;
    case 48:
    case 49:
      s += Msg(0x190052) + N(e.D(0)) + "," + N(e.D(1));
      break;
    case 64:
      s += Msg(0x190052) + N(e.D(0)) + "," + N(e.D(1)) + "/" + N(e.D(2)) + "," + N(e.D(3)) + kCrLf;
      s += Msg(0x190083) + std::to_string(e.PictureWidth()) + "*" + std::to_string(e.PictureHeight()) + kCrLf;
      s += Msg(0x190084) + std::to_string(e.PictureDpi()) + kCrLf;
      s += Msg(0x190085) + W.ElementString(e.Str1);
      break;
  }
  // Closes the line a case leaves open, such as the attributes line, before the page, layer and
  // group line.
  s += kCrLf;
  s += Msg(0x190091) + std::to_string(e.Page) + ",L" + std::to_string(e.Layer) + ",G" + std::to_string(e.Group) + kCrLf;
  return s;
}

}  // namespace edit

void TCmdElementInfo::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      c.Prompt(0x190010);
      SetInputMode(&c.W, kInfoPickFilter, 0);
      c.Step = 1;
      return;
    case 1: {
      // Another event restarts the command, whereas a pick without a listing keeps step 1, so the
      // user can pick again at once.
      if (c.Event != kEvPick) {
        platform::Beep();
        c.Restart();
        return;
      }
      const std::string text = edit::ElementInfoText(c.W, c.W.HoverState);
      if (text.empty()) {
        platform::Beep();
        return;
      }
      InfoMemo().Insert(text);
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

namespace {
const TCommandRegistrar kRegisterElementInfo = TCommandRegistrar::Of<TCmdElementInfo>(8000, "CaeButton");
}  // namespace
