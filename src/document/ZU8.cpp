#include "document/ZU8.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "document/Document.h"
#include "base/FileErrors.h"
#include "base/Helpers.h"
#include "document/NativeRecords.h"
#include "platform/Cp932.h"
#include "platform/Parts.h"

namespace {

bool Zu8KindStored(int kind) { return Zu8GeoBlockSize(kind) >= 0; }

const nativefile::NativeFormat kZu8Format = {kZu8Magic, nativefile::HeaderForm::WithGroup, "ZU8 Read Erroe...",
                                             &Zu8KindStored, true};

}  // namespace

int Zu8GeoBlockSize(int kind) {
  switch (kind) {
    case kPoint: return 16;
    case kLine: return 32;
    case kCircle:
    case kArc: return 40;
    case kSymbol: return 32;
    case kEllipse: return 56;
    case kCurve: return 12;
    case kHatch: return 8;
    case kDimLinear: return 64;
    case kDimDiameter:
    case kDimLeaderCircle: return 48;
    case kDimRadius: return 56;
    case kDimChamfer: return 56;
    case kDimAngle: return 72;
    case kDimCoordinate: return 40;
    case kDimBaseline:
    case kDimProgressive: return 56;
    case kText: return 40;
    case kArrowText: return 40;
    case kArrow1:
    case kArrow2:
    case kArrow3: return 72;
    case kBalloon: return 48;
    case kGeoTolerance: return 56;
    case kMultiText: return 56;
    case kRoughness:
    case kFinish:
    case 50: return 64;
    case kPicture: return 48;
    default: return -1;
  }
}

bool BlocksFinite(const TDocument& doc, const tgDrawBase& e) {
  if (e.Kind == kCurve) {
    const int32_t block = e.CurveBlock();
    if (block < 0 || size_t(block) >= doc.CurveBlocks.size()) return true;
    const int32_t n = std::clamp(e.CurveCount(), 0, kZu8MaxCurvePoints);
    tgP100 spare;
    return door::PointsFinite(doc.CurveBlocks.First(size_t(block), n, spare), n);
  }
  if (e.Kind == kHatch) {
    const int32_t list = e.HatchList();
    if (list < 0 || size_t(list) >= doc.HatchLists.size()) return true;
    const tgP2Array& segments = doc.HatchLists[size_t(list)];
    return door::SegmentsFinite(segments.data(), int64_t(segments.size()));
  }
  return true;
}

int32_t DeleteBadElements(TDocument& doc) {
  int32_t deleted = 0;
  for (int32_t i = 0; i < doc.ElementCount; ++i) {
    tgDrawBase& e = doc.Elements[i];
    if (e.Deleted) continue;
    if (DropAtDoor(e) || !BlocksFinite(doc, e)) {
      e.Deleted = 1;
      ++deleted;
    }
  }
  return deleted;
}

namespace {

// A large drawing's records are laid out by several threads, this many runs of elements at
// a time, each run into a buffer of its own, and the buffers written in their order: the
// bytes are those of laying one record after the other, and the memory taken is that of a
// few runs, whatever the drawing's size. Two runs a round, as one round is laid out while
// the one before is written: four buffers in all.
constexpr int32_t kSaveRun = 16384;
constexpr size_t kSaveRunsAtOnce = 2;
constexpr size_t kSaveHelpers = 3;
int64_t gSaveRunOutOfMemory = -1;

void WriteElements(nativefile::ByteSink& w, const TDocument& doc, int32_t from, int32_t to) {
  for (int32_t i = from; i < to; ++i)
    if (!doc.Elements[size_t(i)].Deleted)
      nativefile::PutElementRecord(w, nativefile::HeaderForm::WithGroup, doc, doc.Elements[size_t(i)]);
}

// The whole file in the order of its layout.
void WriteDocument(nativefile::ByteSink& w, TDocument& doc) {
  nativefile::PutDocumentHead(w, doc, kZu8Magic, nativefile::HeaderForm::WithGroup,
                              [](const std::string& name) { return name; });
  const int32_t n = std::min<int32_t>(doc.ElementCount, static_cast<int32_t>(doc.Elements.size()));
  if (n < 2 * kSaveRun || platform::HelpersFor(kSaveRunsAtOnce, kSaveHelpers) == 0) {
    WriteElements(w, doc, 0, n);
    return;
  }
  // Two sets of runs, kept from one round to the next: while a round is laid out into one,
  // the round before is written from the other (by whichever thread takes that part), so
  // that neither the file's writing nor the laying out waits for the other.
  std::vector<nativefile::StringSink> runs(2 * kSaveRunsAtOnce);
  size_t pendingSet = 0, pendingCount = 0, pendingDone = 0;  // the round laid out, not yet written
  auto writePending = [&] {
    for (; pendingDone < pendingCount; ++pendingDone) {
      const std::string& out = runs[pendingSet * kSaveRunsAtOnce + pendingDone].out;
      w.Write(out.data(), out.size());
    }
  };
  for (int32_t from = 0, round = 0; from < n; ++round) {
    const size_t count = std::min(kSaveRunsAtOnce, size_t((int64_t(n) - from + kSaveRun - 1) / kSaveRun));
    const size_t set = size_t(round % 2), writing = pendingDone < pendingCount ? 1 : 0;
    try {
      platform::RunParts(count + writing, platform::HelpersFor(count + writing, kSaveHelpers), [&](size_t part) {
        if (part < writing) {
          writePending();
          return;
        }
        const size_t k = part - writing;
        const int64_t start = from + int64_t(k) * kSaveRun;
        if (start / kSaveRun == gSaveRunOutOfMemory) throw std::bad_alloc();
        nativefile::StringSink& run = runs[set * kSaveRunsAtOnce + k];
        run.out.clear();
        WriteElements(run, doc, int32_t(start), int32_t(std::min<int64_t>(n, start + kSaveRun)));
      });
    } catch (const std::bad_alloc&) {
      // The buffers of the runs take memory that laying one record after the other does not
      // need: without it the round before is written (where it was not yet) and the rest
      // one record after the other (nothing of this round was written yet), and a drawing
      // that could be saved before is saved still.
      writePending();
      std::vector<nativefile::StringSink>().swap(runs);
      WriteElements(w, doc, from, n);
      return;
    }
    pendingSet = set, pendingCount = count, pendingDone = 0;
    from = int32_t(std::min<int64_t>(n, from + int64_t(count) * kSaveRun));
  }
  writePending();
}

}  // namespace

TWriteResult WriteZU8(TDocument& doc, const std::string& path) {
  TWriteResult result;
  std::string target;
  int err = 0;
  if (!nativefile::WriteFileThrough(path, [&doc](nativefile::ByteSink& w) { WriteDocument(w, doc); }, nullptr,
                                    &target, &err)) {
    // The program's own text, then the file and the system's reason.
    nativefile::AddOperationError(
        result.Report, FileFailureText(platform::Utf8ToCp932("保存に失敗しました！"), target.empty() ? path : target, err));
    return result;
  }
  if (path.find("BackUp") == std::string::npos) doc.Modified = 0;
  result.Ok = true;
  return result;
}

void SetSaveRunOutOfMemory(int64_t run) { gSaveRunOutOfMemory = run; }

std::string WriteZU8Bytes(TDocument& doc) {
  nativefile::StringSink w;
  WriteDocument(w, doc);
  return std::move(w.out);
}

TReadResult ReadZU8Bytes(TDocument& doc, std::string_view bytes) {
  return nativefile::ReadDrawing(doc, bytes, kZu8Format, false);
}

TReadResult AddZU8Bytes(TDocument& doc, std::string_view bytes) {
  return nativefile::ReadDrawing(doc, bytes, kZu8Format, true);
}

TReadResult ReadZU8(TDocument& doc, const std::string& path) {
  return nativefile::ReadDrawingFile(doc, path, kZu8Format, false);
}

TReadResult AddZU8(TDocument& doc, const std::string& path) {
  return nativefile::ReadDrawingFile(doc, path, kZu8Format, true);
}
