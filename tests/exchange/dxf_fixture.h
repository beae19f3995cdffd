#pragma once
// Builds small DXF texts for the reader's tests: a list of group codes and values, one per
// line, with the sections wrapped round them.
#include <initializer_list>
#include <string>

#include "exchange/DxfReader.h"
#include "exchange/PanelStore.h"

namespace dxftest {

// Lines joined with LF.
inline std::string Lines(std::initializer_list<std::string> lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

inline std::string Section(const std::string& name, const std::string& body) {
  return Lines({"0", "SECTION", "2", name}) + body + Lines({"0", "ENDSEC"});
}

inline std::string Entities(const std::string& body) { return Section("ENTITIES", body) + Lines({"0", "EOF"}); }

// A layer table of entries (name, DXF colour, line type name).
struct Layer {
  std::string name;
  int colour;
  std::string lineType;
};
inline std::string Tables(std::initializer_list<Layer> layers) {
  std::string body = Lines({"0", "TABLE", "2", "LAYER"});
  for (const Layer& l : layers)
    body += Lines({"0", "LAYER", "2", l.name, "70", "0", "62", std::to_string(l.colour), "6", l.lineType});
  body += Lines({"0", "ENDTAB"});
  return Section("TABLES", body);
}

inline std::string Read(const std::string& dxf, TPanelStore& store, TDxfReadInfo* info = nullptr) {
  return ReportText(LoadDxfBytes(dxf, store, info).Report);
}

}  // namespace dxftest
