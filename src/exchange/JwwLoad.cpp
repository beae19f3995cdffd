/*
 * Fills a panel store from the object lists of a JWW drawing. Both entry points zero the store's
 * two minimum extents, let a reader fill the object lists from bytes or from a path, and hand the
 * outcome to one shared step. That step either turns the read status into a report entry or adds
 * the lines, arcs, points and texts, in that order, until the store is full. The panel's own
 * method goes the same way with itself as the store.
 */
#include "exchange/JwwLoad.h"

#include <algorithm>
#include <string>

#include "base/MessageTable.h"
#include "exchange/CADPanel.h"
#include "exchange/PanelGeometry.h"
#include "platform/Paths.h"

namespace {

std::string LayerOf(const CData& d) { return std::to_string(d.LayerNo); }

// Adds the main list's drawable objects; false when the store filled up on the way.
bool AddObjects(const TJwwFile& f, TPanelStore& store) {
  // Full() is asked after each add, so a drawing whose very last object fills the store also
  // counts as not whole.
  for (const CDataSen& r : f.JwwLines) {
    store.AddLine(PanelLineTypeFromJww(r.PenStyle), 1, r.StartX, r.StartY, r.EndX, r.EndY,
                  PanelColorFromJww(r.PenColor), LayerOf(r));
    if (store.Full()) return false;
  }
  for (const CDataEnko& r : f.JwwArcs) {
    const uint8_t lt = PanelLineTypeFromJww(r.PenStyle), col = PanelColorFromJww(r.PenColor);
    const double s = r.StartAngle, a = r.ArcAngle, t = r.TiltAngle;
    // Flatness is tested before FullCircle, so a flattened full circle goes in as an ellipse with
    // its angles. The tilt is passed on its own here and therefore stays out of the start and end.
    if (r.Flatness != 1.0) {
      store.AddEllipse(lt, 1, r.CenterX, r.CenterY, t, r.Radius, r.Radius * r.Flatness, std::min(s, s + a),
                       std::max(s, s + a), col, LayerOf(r));
    } else if (r.FullCircle != 0) {
      store.AddCircle(lt, 1, r.CenterX, r.CenterY, r.Radius, col, LayerOf(r));
    } else {
      // The start is measured from the tilt; a negative sweep is the same arc run the other
      // way, so every arc reaches the store counter-clockwise.
      const double s1 = s + t;
      // With start 1.0, tilt 0.5 and sweep -0.4, s1 is 1.5 and the arc is stored from 1.1 to 1.5.
      store.AddArc(lt, 1, r.CenterX, r.CenterY, r.Radius, std::min(s1, s1 + a), std::max(s1, s1 + a), col,
                   LayerOf(r));
    }
    if (store.Full()) return false;
  }
  for (const CDataTen& r : f.JwwPoints) {
    store.AddPoint(PanelColorFromJww(r.PenColor), LayerOf(r), r.X, r.Y);
    if (store.Full()) return false;
  }
  // Text angles are turned from degrees to radians, 90 becoming about 1.5708, while the arc angles
  // above are passed on unconverted.
  for (const CDataMoji& r : f.JwwTexts) {
    // SizeY is the character height; SizeX its width.
    store.AddText(PanelColorFromJww(r.PenColor), r.Text, r.StartX, r.StartY, r.Angle * CADPanel::kPi / 180.0,
                  r.SizeY, LayerOf(r));
    if (store.Full()) return false;
  }
  return true;
}

}  // namespace

// Pairs of pen styles share one panel type; style 1 and every value outside 2 to 9 give 0.
uint8_t PanelLineTypeFromJww(int32_t penStyle) {
  switch (penStyle) {
    case 2: case 9: return 2;
    case 3: case 4: return 1;
    case 5: case 6: return 3;
    case 7: case 8: return 4;
    default: return 0;
  }
}

// Pen 2 and every number not listed fall to colour 0.
uint8_t PanelColorFromJww(int32_t penColor) {
  switch (penColor) {
    case 1: return 7;
    case 3: return 2;
    case 4: return 5;
    case 5: return 4;
    case 6: return 3;
    case 7: return 12;
    case 8: return 11;
    default: return 0;
  }
}

namespace {

TReadResult Load(const TJwwResult& read, const std::string& path, const TJwwFile& f, TPanelStore& store) {
  TReadResult out;
  switch (read.Status) {
    case TJwwStatus::Ok: break;
    case TJwwStatus::NotFound: out.Report.Add(0, path + "Is Not Found..."); return out;
    case TJwwStatus::NotJww: out.Report.Add(kMsgJwwNotJww, LookupMessage(kMsgJwwNotJww)); return out;
    case TJwwStatus::BadVersion:
      out.Report.Add(kMsgJwwBadVersion, LookupMessage(kMsgJwwBadVersion) + " : " + std::to_string(read.Version));
      return out;
    case TJwwStatus::CutShort: out.Report.Add(kMsgJwwCutShort, LookupMessage(kMsgJwwCutShort)); return out;
    case TJwwStatus::UnknownClass:
      out.Report.Add(kMsgJwwUnknownClass, LookupMessage(kMsgJwwUnknownClass) + " : " + read.ClassName);
      return out;
  }
  // Objects added before the store filled up stay in it; only the result says that the drawing is
  // incomplete.
  const bool whole = AddObjects(f, store);
  // The store's beep when it filled up comes before the text that says so.
  out.Report.Append(store.Report);
  // Emptied once its messages are copied, so that a later load into the same store does not report
  // them again.
  store.Report = {};
  if (!whole) out.Report.Add(kMsgPanelTooLarge, LookupMessage(kMsgPanelTooLarge));
  out.Ok = whole;
  return out;
}

}  // namespace

TReadResult LoadJwwBytes(std::string_view bytes, TPanelStore& store, TJwwFile* file) {
  store.ExtMinX = 0;
  store.ExtMinY = 0;
  // Stands in when the caller does not want the object lists; it lives until Load has copied them
  // into the store.
  TJwwFile local;
  TJwwFile& f = file ? *file : local;
  const TJwwResult read = ReadJwwObjectsBytes(bytes, f);
  return Load(read, {}, f, store);
}

TReadResult LoadJwwFile(const std::string& path, TPanelStore& store, TJwwFile* file) {
  store.ExtMinX = 0;
  store.ExtMinY = 0;
  TJwwFile local;
  TJwwFile& f = file ? *file : local;
  const TJwwResult read = ReadJwwObjects(path, f);
  return Load(read, path, f, store);
}

TReadResult TCADPanel::LoadJww(const std::string& path) { return LoadJwwFile(path, *this); }
