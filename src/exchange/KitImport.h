#pragma once
// The import of a drawing loaded by the CAD import kit (exchange/KitLayer.h) into the current
// page of a document: every entity the kit's walk hands over becomes lines, arcs, circles,
// ellipses, points or texts with the pen from its colour; the page takes the file's name and,
// on request, the file's layers. Nothing is recorded for undo. The window that shows the
// document is refreshed by the caller (shell/ForeignReads.h, FinishImportIntoWindow).
#include <cstdint>
#include <string>

#include "document/Report.h"
#include "exchange/KitLayer.h"
#include "exchange/PanelImport.h"

class TDocument;

// The pen of a kit colour (red in the lowest byte; only the low 24 bits count): 0 to 15 for
// the colours of the pen table, AutoPenLine for every other colour.
int32_t PaletteIndexFromRgb(uint32_t colour);

// The finish procedure of the walk: a viewport's view of the drawing is not walked again.
bool IsKitViewport(const TKitEntity& e);

// What the per-entity conversion works with during one import.
struct TKitConvert {
  TDocument& Doc;
  const TKitImage& Image;
  std::string Font;  // the font box's font at the import's start
  bool Layers = false;  // the file's layers are taken
  int32_t Added = 0;
  TImportLayers* LayerNames = nullptr;  // the page's layers by name, when Layers is set
};
// Adds the elements of one entity standing where `it` says.
void ConvertKitEntity(TKitConvert& c, const TKitEntity& e, TKitIterate& it);

// Loads the file through the kit and imports it into the document's current page. Only a
// file that loaded changes the page: on failure the page, its name and its layers stay as
// they were and the reason is returned (the file's name is not part of it); "" on success.
// What the import itself had to say is added to `report` when given.
std::string ImportCadKitFile(TDocument& doc, const std::string& path, bool layers, const std::string& font,
                             TReport* report = nullptr);
// Imports a drawing the kit has loaded: names the page after `fileName` (its last component)
// and takes the file's layers when `layers` is set; texts get `font`. An entity whose
// conversion failed leaves a beep in the report.
TReport ImportCadKitImage(TDocument& doc, const TKitImage& image, const std::string& fileName, bool layers,
                          const std::string& font);
