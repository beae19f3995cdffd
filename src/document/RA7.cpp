/*
 * Converts drawings to and from the RA7 layout on top of the shared nativefile routines. Both
 * writers end in WriteDocument, which puts the document head first and then walks the elements in
 * store order, converting or dropping the kinds RA7 lacks. Reading from a path only loads the
 * bytes and hands them to the in-memory reader, so title-frame cleanup and the changed mark apply
 * to both ways in.
 */
#include "document/RA7.h"

#include "base/FileErrors.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "document/Document.h"
#include "base/Helpers.h"
#include "document/NativeRecords.h"
#include "platform/Cp932.h"
#include "platform/Paths.h"

namespace {

using nativefile::HeaderForm;

// The kinds the previous version knew.
bool Ra7KindStored(int kind) {
  // The ranges leave out 25 (progressive) and 39 (multi-line text), so WriteDocument must handle
  // those two before it asks here.
  return (kind >= kPoint && kind <= kHatch) || (kind >= kDimLinear && kind <= kDimRadius) ||
         (kind >= kDimChamfer && kind <= kDimBaseline) || (kind >= kText && kind <= kGeoTolerance);
}

const nativefile::NativeFormat kRa7Format = {kRa7Magic, HeaderForm::WithoutGroup, "RA7 Read Erroe...",
                                             &Ra7KindStored, false};

// A title frame is stored under the extension ".WK7"; a page without one stays without.
std::string StoredTitleFrame(const std::string& name) {
  // The empty name is passed through before the extension change, so it cannot turn into a bare
  // ".WK7".
  return name.empty() ? std::string() : platform::ChangeFileExt(name, ".WK7");
}

// A stored name that is nothing but the extension names no title frame.
bool OnlyAnExtension(const std::string& name) {
  // The folder is dropped first and the extension compared in upper case, so "dir\.wk7" counts as
  // no title frame while "a.wk7" is kept.
  const std::string file = platform::ExtractFileName(name);
  const std::string ext = platform::UpperCase(platform::ExtractFileExt(file));
  return file == platform::ExtractFileExt(file) && (ext == ".WK7" || ext == ".WK8");
}

// One text record per non-empty line of a multi-line text, placed line under line from its
// insertion point (the previous version had no multi-line text).
void PutMultiTextLines(nativefile::ByteSink& w, const TDocument& doc, const tgDrawBase& m) {
  const std::string text = doc.ElementString(m.Str1);
  const double x0 = m.D(0), y0 = m.D(1), h = m.D(3);
  const int64_t longest = m.MultiLongestLine();
  // An element whose page number is out of range is laid out at scale 1.0 rather than indexing
  // past Pages.
  const double s = m.Page >= 0 && m.Page < static_cast<int32_t>(doc.Pages.size()) ? doc.Pages[m.Page].DimScale : 1.0;
  const auto lines = nativefile::SplitTextLines(text);
  for (size_t j = 0; j < lines.size(); ++j) {
    std::string line(lines[j]);
    if (line.size() > static_cast<size_t>(kZu8MaxStringBytes)) line = platform::CutBytes(line, kZu8MaxStringBytes);
    // Ends the line at its first NUL, so that the length stored in Len[0] agrees with the
    // NUL-terminated bytes written after the header.
    line.resize(std::strlen(line.c_str()));
    // A skipped line still advances j, so the lines below a blank one keep their height.
    if (line.empty()) continue;
    // Counted in bytes. With longest 10, a 4-byte line and h 3, spare is 6: alignment 1 shifts by
    // 4.5, alignment 2 by 9, both before the scale s.
    const int64_t spare = longest - static_cast<int64_t>(line.size());
    double shift = 0.0;
    if (spare > 0 && m.MultiAlign() == 1) shift = h * 0.25 * static_cast<double>(spare);
    if (spare > 0 && m.MultiAlign() == 2) shift = h * 0.5 * static_cast<double>(spare);
    tgZu8RecordHeader hd{};
    hd.Kind = kText;
    hd.Page = m.Page;
    hd.Layer = m.Layer;
    hd.LineType = m.LineType;
    hd.Width = m.Width;
    hd.Len[0] = static_cast<int16_t>(line.size());
    hd.Color = m.Color;
    nativefile::PutHeader(w, HeaderForm::WithoutGroup, hd);
    w.Write(line.c_str(), line.size() + 1);
    tgDrawBase t{};
    t.SetD(0, x0 + s * shift);
    t.SetD(1, y0 - s * h * static_cast<double>(j + 1));
    t.SetD(2, 0.0);
    t.SetD(3, h);
    t.SetU8(32, m.MultiSlant());
    // Four doubles, the slant byte at offset 32 and seven bytes that stay zero because t starts
    // zeroed.
    w.Write(t.Geo, 40);
  }
}

void WriteDocument(nativefile::ByteSink& w, TDocument& doc) {
  nativefile::PutDocumentHead(w, doc, kRa7Magic, HeaderForm::WithoutGroup, &StoredTitleFrame);
  const int32_t n = std::min<int32_t>(doc.ElementCount, static_cast<int32_t>(doc.Elements.size()));
  for (int32_t i = 0; i < n; ++i) {
    const tgDrawBase& e = doc.Elements[i];
    if (e.Deleted || e.Kind > kMultiText) continue;
    if (e.Kind == kMultiText) {
      PutMultiTextLines(w, doc, e);
    } else if (e.Kind == kDimProgressive) {
      // The kind is changed on a copy, so the document keeps its progressive dimension; both kinds
      // have their attribute bytes at offset 48.
      tgDrawBase step = e;
      step.Kind = kDimBaseline;
      nativefile::PutElementRecord(w, HeaderForm::WithoutGroup, doc, step);
    } else if (Ra7KindStored(e.Kind)) {
      nativefile::PutElementRecord(w, HeaderForm::WithoutGroup, doc, e);
    }
  }
}

}  // namespace

TWriteResult WriteRA7(TDocument& doc, const std::string& path) {
  TWriteResult result;
  std::string target;
  int err = 0;
  if (!nativefile::WriteFileThrough(path, [&doc](nativefile::ByteSink& w) { WriteDocument(w, doc); }, nullptr,
                                    &target, &err)) {
    // The error names the target when one was set, otherwise the path the caller gave.
    nativefile::AddOperationError(result.Report, FileFailureText(platform::Utf8ToCp932("保存に失敗しました！"),
                                                                 target.empty() ? path : target, err));
    return result;
  }
  result.Ok = true;
  return result;
}

std::string WriteRA7Bytes(TDocument& doc) {
  nativefile::StringSink w;
  WriteDocument(w, doc);
  return std::move(w.out);
}

TReadResult ReadRA7Bytes(TDocument& doc, std::string_view bytes) {
  TReadResult result = nativefile::ReadDrawing(doc, bytes, kRa7Format, false);
  if (!result.Ok) return result;
  // Runs only after a successful read; a failed one returns above without touching the pages or
  // Modified.
  for (tgPage& p : doc.Pages)
    if (OnlyAnExtension(p.TitleFrame)) p.TitleFrame.clear();
  doc.Modified = 1;
  return result;
}

TReadResult ReadRA7(TDocument& doc, const std::string& path) {
  nativefile::FileBytes bytes;
  TReadResult failed;
  if (!nativefile::LoadFile(path, bytes, &failed.Report)) return failed;
  return ReadRA7Bytes(doc, bytes.view());
}
