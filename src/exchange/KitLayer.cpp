/*
 * Reads a DXF file into an image of layers, model entities and blocks, and walks that image on
 * demand. The loader receives groups from the DXF walker, collects each entity as pending,
 * completes it and stores it in the model list or the open block, with references left unexpanded.
 * Iterate later expands the references, multiplying placements into one matrix and passing down
 * the layer, colour and style that a block's pieces may inherit. Entities refer to layers by index
 * and to blocks by name, so layers, entities and blocks are emptied and loaded together.
 */
#include "exchange/KitLayer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "base/FileErrors.h"
#include "base/MessageTable.h"
#include "exchange/DxfPairs.h"
#include "exchange/DxfReader.h"
#include "exchange/DxfText.h"
#include "exchange/DxfWalker.h"
#include "platform/Cp932.h"
#include "platform/Paths.h"

using dxfpairs::KeywordIs;
using dxfpairs::TPair;
using dxfpairs::TSyntaxError;

namespace {
constexpr double kPi = std::numbers::pi;
}  // namespace

// ---------------------------------------------------------------------------- transforms

TFMatrix TFMatrix::Identity() {
  // Rows 0 to 2 say where the x, y and z axes go, and row 3 is the shift added afterwards.
  TFMatrix m;
  m.M[0] = {1, 0, 0};
  m.M[1] = {0, 1, 0};
  m.M[2] = {0, 0, 1};
  m.M[3] = {0, 0, 0};
  return m;
}

TFPoint FPointXMat(const TFPoint& p, const TFMatrix& m) {
  return {p.X * m.M[0].X + p.Y * m.M[1].X + p.Z * m.M[2].X + m.M[3].X,
          p.X * m.M[0].Y + p.Y * m.M[1].Y + p.Z * m.M[2].Y + m.M[3].Y,
          p.X * m.M[0].Z + p.Y * m.M[1].Z + p.Z * m.M[2].Z + m.M[3].Z};
}

// The result applies a first and then b. The axes take only b's linear part, while a's shift goes
// through all of b: a shift of (1, 0) followed by doubling and a shift of (10, 0) gives (12, 0).
TFMatrix MatXMat(const TFMatrix& a, const TFMatrix& b) {
  TFMatrix r;
  for (int i = 0; i < 3; ++i) {
    const TFPoint& v = a.M[i];
    r.M[i] = {v.X * b.M[0].X + v.Y * b.M[1].X + v.Z * b.M[2].X, v.X * b.M[0].Y + v.Y * b.M[1].Y + v.Z * b.M[2].Y,
              v.X * b.M[0].Z + v.Y * b.M[1].Z + v.Z * b.M[2].Z};
  }
  r.M[3] = FPointXMat(a.M[3], b);
  return r;
}

// The scales are lengths and so never negative; a mirroring does not show in them and has to be
// read from the matrix. An x axis of (0, -2) gives XScale 2 and Angle 270.
void DoScale2D(TKitIterate& it) {
  const TFPoint& x = it.Matrix.M[0];
  const TFPoint& y = it.Matrix.M[1];
  it.XScale = std::hypot(x.X, x.Y);
  it.YScale = std::hypot(y.X, y.Y);
  double a = std::atan2(x.Y, x.X) * 180.0 / kPi;
  if (a < 0) a += 360.0;
  it.Angle = a;
}

TFPoint TKitEntity::GetStartingPoint() const {
  const double a = StartAngle * kPi / 180.0;
  return {Point.X + Radius * std::cos(a), Point.Y + Radius * std::sin(a), Point.Z};
}

TFPoint TKitEntity::GetEndingPoint() const {
  const double a = EndAngle * kPi / 180.0;
  return {Point.X + Radius * std::cos(a), Point.Y + Radius * std::sin(a), Point.Z};
}

// ---------------------------------------------------------------------------- colours and styles

namespace {

// The 255 colours of the index: seven named ones, 240 in 24 hues of five brightnesses at two
// saturations, and six greys.
struct ColourTable {
  uint32_t rgb[256];
  ColourTable() {
    auto pack = [](int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; };
    rgb[0] = pack(0, 0, 0);
    const int named[10][3] = {{0, 0, 0},       {255, 0, 0},   {255, 255, 0},   {0, 255, 0},   {0, 255, 255},
                              {0, 0, 255},     {255, 0, 255}, {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
    // Row 0 of the list only keeps the rows in step with the index; black was set above.
    for (int i = 1; i < 10; ++i) rgb[i] = pack(named[i][0], named[i][1], named[i][2]);
    const double values[5] = {1.0, 0.8, 0.6, 0.5, 0.3};
    for (int i = 10; i < 250; ++i) {
      // The integer division keeps ten neighbouring indices on one hue: 10 to 19 have hue 0, 20 to
      // 29 have hue 15.
      const double hue = double((i - 10) / 10) * 15.0;
      const int j = i % 10;
      // The last digit picks the shade: j / 2 the brightness, an odd digit the half saturation.
      // Index 32 has hue 30, brightness 0.8 and full saturation, which gives (204, 102, 0).
      const double v = values[j / 2];
      const double s = (j % 2) ? 0.5 : 1.0;
      // HSV to RGB.
      const double c = v * s;
      const double h = hue / 60.0;
      const double xx = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
      double r = 0, g = 0, b = 0;
      if (h < 1) r = c, g = xx;
      else if (h < 2) r = xx, g = c;
      else if (h < 3) g = c, b = xx;
      else if (h < 4) g = xx, b = c;
      else if (h < 5) r = xx, b = c;
      else r = c, b = xx;
      // Adding v - c to all three channels lifts the largest to the brightness v; at full
      // saturation it adds nothing.
      const double m = v - c;
      auto byte = [](double u) { return int(std::lround(u * 255.0)); };
      rgb[i] = pack(byte(r + m), byte(g + m), byte(b + m));
    }
    const int greys[6] = {51, 91, 132, 173, 214, 255};
    for (int i = 0; i < 6; ++i) rgb[250 + i] = pack(greys[i], greys[i], greys[i]);
  }
};

}  // namespace

uint32_t KitColorOfIndex(int32_t index) {
  static const ColourTable table;
  // Index 0 and everything out of range show as entry 7, white, so the table is never read outside
  // its bounds.
  if (index < 1 || index > 255) return table.rgb[7];
  return table.rgb[index];
}

int32_t KitStyleOfLineType(std::string_view name) {
  const int32_t t = LineTypeFromDxfName(name);  // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 two dots
  return t > 3 ? 3 : t;
}

// ---------------------------------------------------------------------------- the image

void TKitImage::Clear() {
  // The limits StoreLimit and ExpansionBudget are settings and survive the clearing.
  layers_.clear();
  layerIndex_.clear();
  model_.clear();
  blocks_.clear();
  blockIndex_.clear();
}

const TKitBlock* TKitImage::FindBlock(std::string_view name) const {
  // The key is trimmed and upper-cased just as BlockBegin stores it, so references match whatever
  // case they use. The pointer returned points into blocks_ and does not outlast the next load.
  const auto it = blockIndex_.find(platform::UpperCase(dxfpairs::Trim(name)));
  return it == blockIndex_.end() ? nullptr : &blocks_[it->second];
}

int32_t TKitImage::EntLayerIndex(const TKitEntity& e, const TKitInsertContext* insert) const {
  // Pieces of a block on layer "0" take the layer of the reference.
  if (insert && e.Layer >= 0 && size_t(e.Layer) < layers_.size() && layers_[size_t(e.Layer)].Name == "0")
    return insert->Layer;
  return e.Layer;
}

const TKitLayer& TKitImage::EntLayer(const TKitEntity& e, const TKitInsertContext* insert) const {
  // Stands in for an index outside the list, so callers always get a layer they can read.
  static const TKitLayer kNone{};
  const int32_t index = EntLayerIndex(e, insert);
  return index >= 0 && size_t(index) < layers_.size() ? layers_[size_t(index)] : kNone;
}

uint32_t TKitImage::EntColor(const TKitEntity& e, const TKitInsertContext* insert) const {
  // A true colour wins over the index. Otherwise a by-block entity takes the reference's colour,
  // already resolved, or white outside any block, and a by-layer one asks its effective layer,
  // where the true colour wins again.
  if (e.TrueColor >= 0) return uint32_t(e.TrueColor) & 0xFFFFFF;
  if (e.Color == kKitByBlock) return insert ? insert->Color : KitColorOfIndex(7);
  if (e.Color == kKitByLayer) {
    const TKitLayer& l = EntLayer(e, insert);
    return l.TrueColor >= 0 ? uint32_t(l.TrueColor) & 0xFFFFFF : KitColorOfIndex(l.Color);
  }
  return KitColorOfIndex(e.Color);
}

// By-block outside any reference falls to style 0; a style of the entity's own is held to 0 to 3.
int32_t TKitImage::EntStyle(const TKitEntity& e, const TKitInsertContext* insert) const {
  if (e.Style == kKitStyleByLayer) return EntLayer(e, insert).Style;
  if (e.Style == kKitStyleByBlock) return insert ? insert->Style : 0;
  return std::clamp(e.Style, 0, 3);
}

// The matrix in `it` on entry is the transform for the whole drawing. It and the insert context
// are put back even when the walk stops early; false means that the expansion budget ran out.
bool TKitImage::Iterate(TKitIterate& it, const TProc& proc, const TFinish& finish) const {
  std::vector<const TKitBlock*> open;
  int64_t budget = ExpansionBudget;
  const TFMatrix start = it.Matrix;
  const TKitInsertContext* insert = it.Insert;
  const bool complete = Walk(model_, it, proc, finish, 0, open, budget);
  it.Matrix = start;
  it.Insert = insert;
  return complete;
}

namespace {

// Block coordinates of a reference's block to the coordinates the reference stands in, for
// place (column, row) of its grid.
TFMatrix PlacementOf(const TKitEntity& e, const TFPoint& base, int column, int row) {
  const double a = e.Rotation * kPi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  TFMatrix m;
  // The rows are the turned axes, each stretched by its own scale; a negative scale therefore
  // mirrors.
  m.M[0] = {c * e.XScale, s * e.XScale, 0};
  m.M[1] = {-s * e.YScale, c * e.YScale, 0};
  m.M[2] = {0, 0, e.ZScale};
  // The grid runs along the reference's own turned axes.
  const double gx = column * e.ColumnSpacing, gy = row * e.RowSpacing;
  // The spacing is turned but not scaled: at rotation 90 with a column spacing of 10, column 1
  // stands 10 higher in y.
  const TFPoint origin{e.Point.X + c * gx - s * gy, e.Point.Y + s * gx + c * gy, e.Point.Z};
  // Only the linear part is applied to the base, so that the subtraction puts the base on the
  // insertion point. Base (1, 0), scale 2 and point (5, 5) give the shift (3, 5), and the base
  // lands on 2 + 3 = 5, 0 + 5 = 5.
  const TFPoint b = FPointXMat(base, TFMatrix{{m.M[0], m.M[1], m.M[2], {0, 0, 0}}});
  m.M[3] = {origin.X - b.X, origin.Y - b.Y, origin.Z - b.Z};
  return m;
}

}  // namespace

// Goes depth first: a reference is itself handed to proc before its block's contents. On false
// `it` is left as it was at the stop, and Iterate restores it.
bool TKitImage::Walk(const std::vector<TKitEntity>& list, TKitIterate& it, const TProc& proc,
                     const TFinish& finish, int depth, std::vector<const TKitBlock*>& open,
                     int64_t& budget) const {
  const TFMatrix here = it.Matrix;
  const TKitInsertContext* outer = it.Insert;
  for (const TKitEntity& e : list) {
    // Model entities are not charged, since their number is bounded by the load; the budget limits
    // what references multiply.
    if (depth > 0 && --budget < 0) return false;
    // Set again for each entity, because expanding the one before leaves its own placement and
    // context behind.
    it.Matrix = here;
    it.Insert = outer;
    proc(e, it);
    if (e.Kind != kKitInsert && e.Kind != kKitDimension) continue;
    // A true answer skips the attributes as well as the block.
    if (finish && finish(e)) continue;
    const TKitBlock* block = FindBlock(e.Text);
    // `open` holds the blocks now being expanded, so a block that contains itself, directly or
    // through another, is not entered again. Such a reference, a missing block or one 16 levels
    // down goes to the else branch, where only its attributes are handed over.
    if (block && depth < 16 && std::find(open.begin(), open.end(), block) == open.end()) {
      // Layer, colour and style are resolved against the outer context, so by-block values pass
      // down through nested references. The context lives in this stack frame: a callback must not
      // keep the Insert pointer.
      TKitInsertContext ctx;
      ctx.Insert = &e;
      ctx.Layer = EntLayerIndex(e, outer);
      ctx.Color = EntColor(e, outer);
      ctx.Style = EntStyle(e, outer);
      open.push_back(block);
      // A dimension's block is drawn where it stands.
      const int columns = e.Kind == kKitInsert ? std::max(1, e.Columns) : 1;
      const int rows = e.Kind == kKitInsert ? std::max(1, e.Rows) : 1;
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
          // Every place counts, so that a grid of an empty block cannot run on for ever.
          if (--budget < 0) {
            open.pop_back();
            return false;
          }
          // The placement is applied first and the surrounding transform second; swapping them
          // would scale and turn the insertion point wrongly in nested blocks.
          it.Matrix = e.Kind == kKitInsert ? MatXMat(PlacementOf(e, block->Base, c, r), here) : here;
          it.Insert = &ctx;
          if (!Walk(block->Entities, it, proc, finish, depth + 1, open, budget)) {
            open.pop_back();
            return false;
          }
        }
      open.pop_back();
      // Attributes stand in the coordinates of the reference itself.
      for (const TKitEntity& a : e.Attribs) {
        if (--budget < 0) return false;
        it.Matrix = here;
        it.Insert = &ctx;
        proc(a, it);
      }
    } else {
      // With no block expanded there is no new context, so these attributes resolve against the
      // outer one.
      for (const TKitEntity& a : e.Attribs) {
        it.Matrix = here;
        it.Insert = outer;
        proc(a, it);
      }
    }
  }
  it.Matrix = here;
  it.Insert = outer;
  return true;
}

// ---------------------------------------------------------------------------- loading DXF

struct TKitStoreFull {
  // Where the file stood when the limit was passed. Count throws this to leave the walk from any
  // depth, and Run turns it into a message.
  int32_t line;
};

// The kit's image as a sink of the walk through the file (exchange/DxfWalker.h): entities and
// blocks are kept as the file gives them, references unexpanded.
class TKitDxfLoader final : public TDxfEntitySink {
 public:
  TKitDxfLoader(TKitImage& image, std::string_view bytes) : image_(image), walker_(bytes) {}
  TKitDxfLoader(TKitImage& image, dxfpairs::TPairReader in) : image_(image), walker_(std::move(in)) {}

  // An empty string means success. On an error the entities read so far are still in the image;
  // the two load methods clear them.
  std::string Run() {
    try {
      walker_.Walk(*this);
    } catch (const TSyntaxError& e) {
      return "DXF Syntax Error Line is : " + std::to_string(e.line);
    } catch (const TKitStoreFull& e) {
      return LookupMessage(kMsgDxfTooLarge) + " : " + std::to_string(e.line);
    } catch (const dxfpairs::TReadError& e) {
      return FileErrorReason(e.error ? e.error : EIO);
    }
    if (!walker_.SawSection()) return LookupMessage(kMsgKitNotDxf);
    return {};
  }

  void HeaderGroup(std::string_view variable, const TPair& p) override {
    // Names and texts are decoded once, when they are read, so these variables act only on what
    // follows them.
    if (variable == "$ACADVER" && p.code == 1) decoder_.SetVersion(dxfpairs::Trim(p.value));
    else if (variable == "$DWGCODEPAGE" && p.code == 3) decoder_.SetCodePage(dxfpairs::Trim(p.value));
  }

  void LayerEntry(std::span<const TPair> groups) override {
    std::string_view name;
    int32_t colour = 7, trueColour = -1, style = 0;
    for (const TPair& g : groups) {
      if (g.code == 2) name = g.value;
      else if (g.code == 62) {
        // A negative colour marks a layer switched off; its entities keep the colour itself.
        const int32_t c = dxfpairs::Int(g);
        // INT32_MIN has no positive counterpart and std::abs of it is undefined, so it is caught
        // first. -3 gives 3, while 0 and 300 give 7.
        colour = c == INT32_MIN ? 7 : std::abs(c);
        if (colour < 1 || colour > 255) colour = 7;
      } else if (g.code == 420) trueColour = RgbOf(dxfpairs::Int(g));
      else if (g.code == 6) style = KitStyleOfLineType(g.value);
    }
    // LayerOf returns the existing index when the name is known, so an entry fills in the layer in
    // place and entities already pointing at it stay right.
    TKitLayer& l = image_.layers_[size_t(LayerOf(name))];
    l.Color = colour;
    l.TrueColor = trueColour;
    l.Style = style;
  }

  void BlockBegin(std::span<const TPair> groups) override {
    TKitBlock b;
    for (const TPair& g : groups) {
      if (g.code == 2) b.Name = platform::UpperCase(dxfpairs::Trim(g.value));
      else if (g.code == 10) b.Base.X = dxfpairs::Real(g);
      else if (g.code == 20) b.Base.Y = dxfpairs::Real(g);
      else if (g.code == 30) b.Base.Z = dxfpairs::Real(g);
    }
    // A redefinition is charged too, so repeating one name cannot run past the limit.
    Count();
    auto found = image_.blockIndex_.find(b.Name);
    if (found != image_.blockIndex_.end()) {
      // A name defined twice: the later definition holds.
      block_ = found->second;
      // The slot is reused, which drops the earlier definition's entities and keeps the index in
      // blockIndex_ valid.
      image_.blocks_[block_] = std::move(b);
    } else {
      block_ = image_.blocks_.size();
      image_.blockIndex_.emplace(b.Name, block_);
      image_.blocks_.push_back(std::move(b));
    }
  }
  // From here on an entity marked as in a block has nowhere to go, and Keep drops it.
  void BlockEnd() override { block_ = kNoBlock; }

  void Entity(const TDxfEntity& e) override {
    if (e.InSequence) {
      // An attribute of the reference read last.
      TKitEntity a;
      TPending st;
      // Read into locals, because pending_ still holds the reference this attribute belongs to.
      Read(e, a, st);
      if (pending_.active && Finish(a, st, false)) pending_.entity.Attribs.push_back(std::move(a));
      return;
    }
    // Anything still pending, such as a polyline whose sequence never ended, is discarded here.
    pending_ = {};
    Read(e, pending_.entity, pending_.state);
    pending_.inBlock = e.InBlock;
    // A polyline's vertices and a reference's attributes follow it.
    if (pending_.entity.Kind == kKitPolyline || (pending_.entity.Kind == kKitInsert && pending_.state.attribsFollow)) {
      pending_.active = true;
      return;
    }
    // Everything else is complete with its own groups and can be stored at once.
    Keep();
  }

  void Vertex(std::span<const TPair> groups) override {
    if (!pending_.active) return;
    TFPoint v;
    int32_t flags = 0;
    for (const TPair& g : groups) {
      if (g.code == 10) v.X = dxfpairs::Real(g);
      else if (g.code == 20) v.Y = dxfpairs::Real(g);
      else if (g.code == 30) v.Z = dxfpairs::Real(g);
      else if (g.code == 70) flags = dxfpairs::Int(g);
    }
    // The frame of a spline-fit polyline and the face records of a mesh are no points
    // of the outline.
    if ((flags & 16) || ((flags & 128) && !(flags & 64))) return;
    // Vertices count towards the same limit as entities, so one endless polyline cannot outgrow
    // it.
    Count();
    pending_.entity.Vertices.push_back(v);
  }

  void SequenceEnd(bool /*complete*/) override {
    // A sequence that ended early still keeps what it collected; whether the entity itself was cut
    // off is decided in Finish.
    if (!pending_.active) return;
    pending_.active = false;
    Keep();
  }

 private:
  static constexpr size_t kNoBlock = size_t(-1);

  // What the groups of an entity said beyond its own fields.
  struct TPending {
    // Filled by Read and needed by Finish, which for polylines and references with attributes runs
    // only when the sequence ends.
    bool complete = true, paper = false, mirrored = false, has13 = false, attribsFollow = false;
  };

  // Keeps the entity read last, in model space or in the block being read.
  void Keep() {
    // Moves the entity out of pending_, so it must run once per entity; the next Entity call
    // resets the slot.
    if (!Finish(pending_.entity, pending_.state, pending_.inBlock)) return;
    if (!pending_.inBlock) image_.model_.push_back(std::move(pending_.entity));
    else if (block_ != kNoBlock) image_.blocks_[block_].Entities.push_back(std::move(pending_.entity));
  }

  // One counter covers layers, blocks, entities and vertices. It is never lowered, so entities
  // that Finish later rejects have been charged as well.
  void Count(int64_t n = 1) {
    stored_ += n;
    if (stored_ > image_.StoreLimit) throw TKitStoreFull{walker_.Line()};
  }

  // A layer is created at its first mention, so entities may name one that the layer table gives
  // later or not at all; it then keeps the defaults of TKitLayer.
  int32_t LayerOf(std::string_view raw) {
    std::string name = decoder_.Decode(dxfpairs::Trim(raw));
    auto it = image_.layerIndex_.find(name);
    if (it != image_.layerIndex_.end()) return it->second;
    Count();
    const int32_t index = int32_t(image_.layers_.size());
    TKitLayer l;
    l.Name = name;
    image_.layers_.push_back(l);
    image_.layerIndex_.emplace(std::move(name), index);
    return index;
  }

  static int32_t RgbOf(int32_t dxfTrueColour) {
    // The file holds 0xRRGGBB; the kit keeps red in the lowest byte.
    const uint32_t v = uint32_t(dxfTrueColour);
    // 0xFF8000 becomes 0x0080FF. Masking to 24 bits also keeps the result from being negative,
    // which would read as no true colour at all.
    return int32_t(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
  }

  // Reads the groups of one entity into `e` (a polyline's vertices and a reference's
  // attributes follow it).
  void Read(const TDxfEntity& entity, TKitEntity& e, TPending& st) {
    // The kind has to be settled before the groups are read, because codes such as 40, 41, 50 and
    // 70 mean different things for different kinds. An unknown name becomes kKitOther and is still
    // stored.
    std::string_view name = dxfpairs::Trim(entity.Name);
    int32_t k = kKitOther;
    if (name == "POINT") k = kKitPoint;
    else if (name == "LINE") k = kKitLine;
    else if (name == "SOLID" || name == "TRACE") k = kKitSolid;
    else if (name == "3DFACE") k = kKit3dFace;
    else if (name == "CIRCLE") k = kKitCircle;
    else if (name == "ARC") k = kKitArc;
    else if (name == "ELLIPSE") k = kKitEllipse;
    else if (name == "POLYLINE") k = kKitPolyline;
    else if (name == "LWPOLYLINE") k = kKitLWPolyline;
    else if (name == "TEXT") k = kKitText;
    else if (name == "ATTDEF") k = kKitAttdef;
    else if (name == "ATTRIB") k = kKitAttrib;
    else if (name == "INSERT") k = kKitInsert;
    else if (name == "DIMENSION") k = kKitDimension;
    else if (name == "VIEWPORT") k = kKitViewport;
    const bool complete = entity.Complete;
    e.Kind = k;
    bool paper = false, mirrored = false, has13 = false, attribsFollow = false;
    // Marks that no group 8 has come yet; after the loop such an entity goes to layer "0".
    e.Layer = -1;
    entity.ForEachGroup([&](const TPair& g) {
      switch (g.code) {
        case 8: e.Layer = LayerOf(g.value); break;
        case 62: {
          const int32_t c = dxfpairs::Int(g);
          e.Color = (c >= 0 && c <= 256) ? c : kKitByLayer;
          break;
        }
        case 420: e.TrueColor = RgbOf(dxfpairs::Int(g)); break;
        case 6:
          e.Style = dxfpairs::SameLetters(g.value, "BYLAYER")   ? kKitStyleByLayer
                    : dxfpairs::SameLetters(g.value, "BYBLOCK") ? kKitStyleByBlock
                                                                : KitStyleOfLineType(g.value);
          break;
        case 67: paper = dxfpairs::Int(g) != 0; break;
        // Only the sign is kept: a negative z direction means the coordinates are seen from below,
        // which Finish undoes.
        case 230: mirrored = dxfpairs::Real(g) < 0; break;
        case 10:
          e.Point.X = dxfpairs::Real(g);
          // Each group 10 opens a new vertex and the following 20 completes it: 10 = 1, 20 = 2, 10
          // = 5 leaves (1, 2) and (5, 0). A 20 before any 10 adds no vertex.
          if (k == kKitLWPolyline) {
            Count();
            e.Vertices.push_back({e.Point.X, 0, 0});
          }
          break;
        case 20:
          e.Point.Y = dxfpairs::Real(g);
          if (k == kKitLWPolyline && !e.Vertices.empty()) e.Vertices.back().Y = e.Point.Y;
          break;
        case 30: e.Point.Z = dxfpairs::Real(g); break;
        case 11: e.Point1.X = dxfpairs::Real(g); break;
        case 21: e.Point1.Y = dxfpairs::Real(g); break;
        case 31: e.Point1.Z = dxfpairs::Real(g); break;
        case 12: e.Point2.X = dxfpairs::Real(g); break;
        case 22: e.Point2.Y = dxfpairs::Real(g); break;
        // Remembered because a missing fourth corner cannot be told from one at zero.
        case 13: e.Point3.X = dxfpairs::Real(g), has13 = true; break;
        case 23: e.Point3.Y = dxfpairs::Real(g); break;
        case 40:
          if (k == kKitEllipse) e.Ratio = dxfpairs::Real(g);
          else if (k == kKitText || k == kKitAttdef || k == kKitAttrib) e.Height = dxfpairs::Real(g);
          else e.Radius = dxfpairs::Real(g);
          break;
        case 41:
          // Ellipse parameters come in radians and are kept in degrees like the arc angles, so pi
          // becomes 180.
          if (k == kKitEllipse) e.StartAngle = dxfpairs::Real(g) * 180.0 / kPi;
          else if (k == kKitInsert) e.XScale = dxfpairs::Real(g);
          break;
        case 42:
          if (k == kKitEllipse) e.EndAngle = dxfpairs::Real(g) * 180.0 / kPi;
          else if (k == kKitInsert) e.YScale = dxfpairs::Real(g);
          break;  // a polyline's bulges are not kept: its segments are straight
        case 43:
          if (k == kKitInsert) e.ZScale = dxfpairs::Real(g);
          break;
        case 44:
          if (k == kKitInsert) e.ColumnSpacing = dxfpairs::Real(g);
          break;
        case 45:
          if (k == kKitInsert) e.RowSpacing = dxfpairs::Real(g);
          break;
        case 50:
          if (k == kKitArc) e.StartAngle = dxfpairs::Real(g);
          else e.Rotation = dxfpairs::Real(g);
          break;
        case 51:
          if (k == kKitArc) e.EndAngle = dxfpairs::Real(g);
          break;
        case 66: attribsFollow = dxfpairs::Int(g) != 0; break;
        case 70: {
          // The columns of a reference, the closed bit of a polyline, or plain flags; Finish reads
          // the flags to sort out meshes and hidden attributes.
          const int32_t v = dxfpairs::Int(g);
          if (k == kKitInsert) e.Columns = v;
          else if (k == kKitLWPolyline || k == kKitPolyline) e.Closed = (v & 1) != 0, e.Flags = v;
          else e.Flags = v;
          break;
        }
        case 71:
          if (k == kKitInsert) e.Rows = dxfpairs::Int(g);
          break;
        case 1:
          if (k == kKitText || k == kKitAttdef || k == kKitAttrib) e.Text = decoder_.Decode(g.value);
          break;
        case 2:
          // The block name is left undecoded, as BlockBegin leaves it, so that both sides of the
          // lookup in FindBlock match.
          if (k == kKitInsert || k == kKitDimension) e.Text.assign(dxfpairs::Trim(g.value));
          break;
        default: break;
      }
    });
    if (e.Layer < 0) e.Layer = LayerOf("0");
    Count();
    st = {complete, paper, mirrored, has13, attribsFollow};
  }

  // The entity completed; false when it is to be left out: paper space, cut off by the end
  // of the file, or an attribute definition inside a block that shows nothing.
  bool Finish(TKitEntity& e, const TPending& st, bool inBlock) {
    const int32_t k = e.Kind;
    if (!st.complete) return false;
    // The paper space flag counts only outside blocks; a block's contents are kept whatever it
    // says.
    if (st.paper && !inBlock) return false;
    const bool has13 = st.has13;

    switch (k) {
      case kKitCircle:
        e.StartAngle = 0, e.EndAngle = 360;
        break;
      case kKitEllipse: {
        // Point1 is the end of the major axis measured from the centre, so (3, 4) gives a half
        // axis of 5.
        e.Radius = std::hypot(e.Point1.X, e.Point1.Y);
        e.AxisAngleRad = std::atan2(e.Point1.Y, e.Point1.X);
        break;
      }
      case kKitSolid:
        if (!has13) e.Point3 = e.Point2;  // three corners: the last one twice
        break;
      case kKit3dFace:
        // The copy has to come before the swap; with three corners both points are then equal and
        // the swap changes nothing.
        if (!has13) e.Point3 = e.Point2;
        // Its corners run round the face; the kit keeps them in the solid's order.
        std::swap(e.Point2, e.Point3);
        break;
      case kKitInsert:
        // A count of 0 or below becomes 1, so a reference stands in at least one place.
        e.Columns = std::max(1, e.Columns);
        e.Rows = std::max(1, e.Rows);
        break;
      case kKitAttdef:
        // Inside a block only a constant definition shows anything: the others become
        // attributes of each reference.
        if (e.Flags & 1) return false;
        if (inBlock && !(e.Flags & 2)) return false;
        break;
      case kKitAttrib:
        if (e.Flags & 1) return false;
        break;
      case kKitPolyline:
        // A 3D polyline is handed over as its own kind; meshes are no outline.
        if (e.Flags & 8) e.Kind = kKitPolyline3d;
        // Tested last, so a mesh bit wins over the 3D bit. The entity stays in the image as
        // kKitOther.
        if (e.Flags & (16 | 64)) e.Kind = kKitOther;
        break;
      default: break;
    }
    // Comes last because it goes by the final kind and needs the corners filled in above: a
    // polyline just turned into kKitPolyline3d has no case there and keeps its coordinates.
    if (st.mirrored) MirrorObjectCoordinates(e);
    return true;
  }

  // Entities given in their own coordinate system seen from below: x runs the other way.
  static void MirrorObjectCoordinates(TKitEntity& e) {
    // Kinds without a case, lines and points among them, are left as they were read.
    switch (e.Kind) {
      case kKitCircle:
      case kKitArc: {
        e.Point.X = -e.Point.X;
        // Mirroring reverses the sense, so start and end change places: 0 to 90 becomes 90 to 180
        // and still runs counter-clockwise.
        const double s = e.StartAngle;
        e.StartAngle = 180.0 - e.EndAngle;
        e.EndAngle = 180.0 - s;
        break;
      }
      case kKitText:
      case kKitAttdef:
      case kKitAttrib:
        e.Point.X = -e.Point.X;
        e.Rotation = 180.0 - e.Rotation;
        break;
      case kKitInsert:
        e.Point.X = -e.Point.X;
        // Turning the other way with x negated gives exactly the mirrored axes: at rotation 90 the
        // x axis (0, 1) has to stay, and -90 with scale -1 gives (0, 1) again.
        e.Rotation = -e.Rotation;
        e.XScale = -e.XScale;
        break;
      case kKitSolid:
        e.Point.X = -e.Point.X, e.Point1.X = -e.Point1.X, e.Point2.X = -e.Point2.X, e.Point3.X = -e.Point3.X;
        break;
      case kKitLWPolyline:
      case kKitPolyline:
        for (TFPoint& v : e.Vertices) v.X = -v.X;
        break;
      case kKitEllipse: {
        // Centre and axis are world points already; seen from below the parameters run
        // clockwise, so the same curve runs from -end to -start.
        const double s = e.StartAngle;
        // 30 to 60 becomes -60 to -30 and is then lifted by one turn to 300 to 330.
        e.StartAngle = -e.EndAngle;
        e.EndAngle = -s;
        if (e.StartAngle < 0 && e.EndAngle <= 0) e.StartAngle += 360.0, e.EndAngle += 360.0;
        break;
      }
      default: break;
    }
  }

  TKitImage& image_;
  TDxfWalker walker_;
  dxftext::Decoder decoder_;
  int64_t stored_ = 0;
  size_t block_ = kNoBlock;  // index of the block being read
  struct {
    bool active = false;  // its vertices or attributes are being read
    bool inBlock = false;
    TKitEntity entity;
    TPending state;
  } pending_;
};

std::string TKitImage::LoadDxf(std::string_view bytes) {
  // Cleared before the load and again after a failure, so the image holds either a whole drawing
  // or nothing.
  Clear();
  TKitDxfLoader loader(*this, bytes);
  std::string error = loader.Run();
  if (!error.empty()) Clear();
  return error;
}

std::string TKitImage::LoadFromFile(const std::string& path) {
  // Comes before all the checks, so that each early return below leaves an empty image and not the
  // previous drawing.
  Clear();
  const std::string ext = platform::UpperCase(platform::ExtractFileExt(path));
  if (ext == ".DWG" || ext == ".DWF") return ext.substr(1) + LookupMessage(kMsgKitNotSupported);
  const std::filesystem::path p = platform::FsPath(platform::ResolvePath(path));
  std::error_code ec;
  if (!std::filesystem::exists(p, ec)) return FileErrorReason(ENOENT);
  if (!std::filesystem::is_regular_file(p, ec)) return LookupMessage(0x96060);  // no regular file
  const auto size = std::filesystem::file_size(p, ec);
  if (ec) return FileErrorReason(ec.value());
  // The limit is 1 GiB; a file of exactly that size is still read.
  if (size > (uintmax_t(1) << 30)) return LookupMessage(kMsgFileTooLarge);
  // Streamed in pieces: only the image is held, not the file.
  int err = 0;
  uint64_t opened = 0;
  const int fd = platform::OpenRegularFile(platform::ResolvePath(path), &err, &opened);
  if (fd < 0) return FileErrorReason(err);
  // Closes the descriptor on every way out. It is declared before the loader and so destroyed
  // after it, which keeps the descriptor open as long as the reader exists.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  TKitDxfLoader loader(*this, dxfpairs::TPairReader(fd, opened));
  std::string error = loader.Run();
  if (!error.empty()) Clear();
  return error;
}
