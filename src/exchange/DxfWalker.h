#pragma once
// The one walk through an ASCII DXF file that every reader of the format shares: sections,
// header variables, layer entries, block definitions and entities, with the sequences that
// belong to an entity (a POLYLINE's VERTEX records, an INSERT's ATTRIB records) and the end
// of the file (0/EOF; whatever follows it is not read). The walk interprets no entity: it
// hands each one, with its groups, to a TDxfEntitySink, and the sink turns it into what it
// keeps. Two sinks exist: the preview panel's store (exchange/DxfReader.cpp), which turns
// entities into geometry and writes it through the TElementSink adders, and the CAD import
// kit's image (exchange/KitLayer.cpp), which keeps entities and blocks as they are.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/ElementSink.h"
#include "exchange/DxfPairs.h"

// One entity as the walk hands it over: its name and its groups (every pair after the name up
// to the next code 0).
class TDxfEntity {
 public:
  std::string_view Name;  // trailing blanks removed
  bool Complete = true;   // false: the file ended inside its groups
  bool InBlock = false;   // read inside a block definition
  bool InSequence = false;  // an ATTRIB that follows its INSERT

  // Calls f(const dxfpairs::TPair&) for each group in file order. The groups of most entities
  // are held in memory; those of an LWPOLYLINE, which may carry millions of vertices, are read
  // again from the bytes on each call when the file is in memory, so that a polyline costs no
  // memory of its own (a streamed file holds them like any other entity's).
  template <typename F>
  void ForEachGroup(F&& f) const {
    if (!streamed_) {
      for (const dxfpairs::TPair& g : groups_) f(g);
      return;
    }
    dxfpairs::TPairReader r = bookmark_;
    dxfpairs::TPair p;
    while (r.Next(p)) {
      if (p.code == 0) return;
      f(p);
    }
  }
  // The groups held in memory (empty for a streamed entity).
  std::span<const dxfpairs::TPair> Groups() const { return groups_; }
  bool Streamed() const { return streamed_; }

 private:
  friend class TDxfWalker;
  std::span<const dxfpairs::TPair> groups_;
  bool streamed_ = false;
  dxfpairs::TPairReader bookmark_;
};

// What the walk writes to. Structure comes through the hooks below; the geometry a sink makes
// of the entities goes through the element adders of TElementSink. Every hook may throw to
// stop the walk (the exception passes through TDxfWalker::Walk).
class TDxfEntitySink : public TElementSink {
 public:
  // A group of the HEADER section under the variable named last by a group 9.
  virtual void HeaderGroup(std::string_view /*variable*/, const dxfpairs::TPair&) {}
  // An entry of the LAYER table with its groups.
  virtual void LayerEntry(std::span<const dxfpairs::TPair> /*groups*/) {}
  // A BLOCK header with its groups, and the ENDBLK that closes the definition.
  virtual void BlockBegin(std::span<const dxfpairs::TPair> /*groups*/) {}
  virtual void BlockEnd() {}
  // An entity of the ENTITIES or BLOCKS section (SEQEND and VERTEX records outside a sequence
  // are not handed over).
  virtual void Entity(const TDxfEntity&) {}
  // A VERTEX of the POLYLINE handed over last.
  virtual void Vertex(std::span<const dxfpairs::TPair> /*groups*/) {}
  // The end of a POLYLINE's vertices, or of the ATTRIB records of an INSERT that announced
  // them (group 66); false when the file ended inside the sequence.
  virtual void SequenceEnd(bool /*complete*/) {}
};

class TDxfWalker {
 public:
  explicit TDxfWalker(std::string_view bytes) : in_(bytes) {}
  // Walks the pairs of a reader, which may stream a file: then only the record being handed
  // over is held, and a read error passes through Walk as dxfpairs::TReadError.
  explicit TDxfWalker(dxfpairs::TPairReader in) : in_(std::move(in)) {}

  // Walks the file to its end or to 0/EOF. Throws dxfpairs::TSyntaxError on a line that must
  // be a code or a number and is none, and when the file ends inside a section, an entity or
  // a sequence (after handing over what was read).
  void Walk(TDxfEntitySink& sink);

  // The number of the last line read.
  int32_t Line() const { return in_.Line(); }
  // Whether a 0/SECTION pair was seen at the file level.
  bool SawSection() const { return sawSection_; }

 private:
  bool Next(dxfpairs::TPair& p);
  bool Collect();
  void Header(TDxfEntitySink& sink);
  void Tables(TDxfEntitySink& sink);
  // Reads entities up to ENDSEC; `blocks` for the BLOCKS section. False at 0/EOF.
  bool Entities(TDxfEntitySink& sink, bool blocks);
  // One entity whose name was just read; false at 0/EOF.
  bool Entity(TDxfEntitySink& sink, std::string_view name, bool inBlock, bool inSequence);
  void Vertices(TDxfEntitySink& sink);
  void Attributes(TDxfEntitySink& sink, bool inBlock);

  dxfpairs::TPairReader in_;
  std::vector<dxfpairs::TPair> groups_;
  std::string variable_;  // the header variable named last
  bool truncated_ = false;
  bool sawSection_ = false;
  bool ended_ = false;  // 0/EOF was read
};
