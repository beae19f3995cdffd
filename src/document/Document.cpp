/*
 * Sends messages and change lists out and fetches window values through replaceable functions;
 * without one of the document's own, messages and values fall back to a program-wide function,
 * while change lists are dropped.
 */
#include "document/Document.h"

#include "document/Edit.h"

// A new document is already in its state at creation: one page with one layer.
TDocument::TDocument() { ResetDocument(); }
TDocument::~TDocument() = default;

TReportSink& TDocument::DefaultMessages() {
  // Built on first use, so another source's static initialiser can already install a sink.
  static TReportSink sink;
  return sink;
}

void TDocument::Report(const TReportMessage& m) const {
  const TReportSink& sink = Messages ? Messages : DefaultMessages();
  if (sink) sink(m);
}

void TDocument::ReportChanges(const TChangeList& changes) const {
  if (ChangeListener) ChangeListener(changes);
}

void TDocument::ReportPagesTouched() const {
  TChangeList c;
  c.PagesTouched = true;
  ReportChanges(c);
}

void TDocument::ReportLayersTouched() const {
  TChangeList c;
  c.LayersTouched = true;
  ReportChanges(c);
}

std::function<TDocument::TWindowInputs()>& TDocument::DefaultWindowInputs() {
  static std::function<TWindowInputs()> inputs;
  return inputs;
}

TDocument::TWindowInputs TDocument::CurrentInputs() const {
  if (WindowInputs) return WindowInputs();
  // Looked up at each call, so a function installed later also serves existing documents.
  if (const auto& inputs = DefaultWindowInputs()) return inputs();
  return TWindowInputs{};
}
