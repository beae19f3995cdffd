#include "exchange/DxfWalker.h"

using dxfpairs::KeywordIs;
using dxfpairs::TPair;

namespace {

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool TDxfWalker::Next(TPair& p) {
  const bool ok = in_.Next(p);
  if (in_.Truncated()) truncated_ = true;
  return ok;
}

bool TDxfWalker::Collect() {
  const bool complete = dxfpairs::CollectEntityGroups(in_, groups_);
  if (!complete) truncated_ = true;
  return complete;
}

void TDxfWalker::Walk(TDxfEntitySink& sink) {
  TPair p;
  while (!ended_ && (in_.Recycle(), Next(p))) {
    if (p.code == 0) {
      if (KeywordIs(p.value, "SECTION")) sawSection_ = true;
      // The end of the drawing: editors leave blank lines or a line break after it.
      else if (KeywordIs(p.value, "EOF")) break;
      continue;
    }
    if (p.code != 2) continue;
    if (KeywordIs(p.value, "HEADER")) Header(sink);
    else if (KeywordIs(p.value, "TABLES")) Tables(sink);
    else if (KeywordIs(p.value, "BLOCKS")) Entities(sink, true);
    else if (KeywordIs(p.value, "ENTITIES")) Entities(sink, false);
  }
  if (truncated_) throw dxfpairs::TSyntaxError{in_.Line()};
}

void TDxfWalker::Header(TDxfEntitySink& sink) {
  TPair p;
  variable_.clear();
  while ((in_.Recycle(), Next(p))) {
    if (p.code == 0 && KeywordIs(p.value, "ENDSEC")) return;
    if (p.code == 9) variable_.assign(dxfpairs::Trim(p.value));
    else sink.HeaderGroup(variable_, p);
  }
  truncated_ = true;
}

void TDxfWalker::Tables(TDxfEntitySink& sink) {
  TPair p;
  while ((in_.Recycle(), Next(p))) {
    if (p.code != 0) continue;
    if (KeywordIs(p.value, "ENDSEC")) return;
    if (!KeywordIs(p.value, "LAYER")) continue;
    if (!Collect()) break;
    sink.LayerEntry(groups_);
  }
  truncated_ = true;
}

bool TDxfWalker::Entities(TDxfEntitySink& sink, bool blocks) {
  TPair p;
  while ((in_.Recycle(), Next(p))) {
    if (p.code != 0) continue;
    if (KeywordIs(p.value, "ENDSEC")) return true;
    if (KeywordIs(p.value, "EOF")) {
      ended_ = true;
      return false;
    }
    if (blocks && KeywordIs(p.value, "BLOCK")) {
      if (!Collect()) break;
      sink.BlockBegin(groups_);
      continue;
    }
    if (blocks && KeywordIs(p.value, "ENDBLK")) {
      sink.BlockEnd();
      continue;  // its groups are passed over as loose pairs
    }
    if (!Entity(sink, p.value, blocks, false)) return false;
  }
  truncated_ = true;
  return true;
}

bool TDxfWalker::Entity(TDxfEntitySink& sink, std::string_view rawName, bool inBlock, bool inSequence) {
  const std::string_view name = TrimRight(rawName);
  if (name == "SEQEND" || name == "VERTEX") {
    Collect();  // a stray piece of a sequence
    return true;
  }
  TDxfEntity e;
  e.Name = name;
  e.InBlock = inBlock;
  e.InSequence = inSequence;
  if (name == "LWPOLYLINE" && !in_.Streaming()) {
    // Its groups stay in the bytes: the sink reads them as often as it needs.
    e.streamed_ = true;
    e.bookmark_ = in_;
    TPair p;
    e.Complete = false;
    while (Next(p)) {
      if (p.code == 0) {
        in_.PushBack(p);
        e.Complete = true;
        break;
      }
    }
    if (!e.Complete) truncated_ = true;
  } else {
    e.Complete = Collect();
    e.groups_ = groups_;
  }
  bool attributes = false;
  if (name == "INSERT")
    for (const TPair& g : groups_)
      if (g.code == 66) attributes = dxfpairs::Int(g) != 0;
  sink.Entity(e);
  if (name == "POLYLINE") Vertices(sink);
  else if (attributes) Attributes(sink, inBlock);
  return true;
}

void TDxfWalker::Vertices(TDxfEntitySink& sink) {
  TPair p;
  std::vector<TPair> vertex;
  while ((in_.Recycle(), Next(p))) {
    if (p.code != 0) continue;
    if (KeywordIs(p.value, "VERTEX")) {
      if (!dxfpairs::CollectEntityGroups(in_, vertex)) break;
      sink.Vertex(vertex);
      continue;
    }
    // A polyline without its SEQEND ends at the next entity, which is read as usual.
    if (KeywordIs(p.value, "SEQEND")) Collect();
    else in_.PushBack(p);
    sink.SequenceEnd(true);
    return;
  }
  truncated_ = true;
  sink.SequenceEnd(false);
}

void TDxfWalker::Attributes(TDxfEntitySink& sink, bool inBlock) {
  TPair p;
  while ((in_.Recycle(), Next(p))) {
    if (p.code != 0) continue;
    if (KeywordIs(p.value, "ATTRIB")) {
      Entity(sink, p.value, inBlock, true);
      continue;
    }
    if (KeywordIs(p.value, "SEQEND")) Collect();
    else in_.PushBack(p);
    sink.SequenceEnd(true);
    return;
  }
  truncated_ = true;
  sink.SequenceEnd(false);
}
