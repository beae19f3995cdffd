#pragma once
// The import of a drawing loaded by the CAD import kit (exchange/KitLayer.h) into the current
// page of a document window: every entity the kit's walk hands over becomes lines, arcs,
// circles, ellipses, points or texts with the pen from its colour; the page takes the file's
// name and, on request, the file's layers. Nothing is recorded for undo.
#include <cstdint>
#include <string>

#include "exchange/KitLayer.h"

class TMDIChild;

// The pen of a kit colour (red in the lowest byte; only the low 24 bits count): 0 to 15 for
// the colours of the pen table, AutoPenLine for every other colour.
int32_t PaletteIndexFromRgb(uint32_t colour);

// The finish procedure of the walk: a viewport's view of the drawing is not walked again.
bool IsKitViewport(TMDIChild& w, const TKitEntity& e);

// What the per-entity conversion works with during one import.
struct TKitConvert {
  TMDIChild& W;
  const TKitImage& Image;
  std::string Font;  // the font box's font at the import's start
  int32_t Added = 0;
};
// Adds the elements of one entity standing where `it` says.
void ConvertKitEntity(TKitConvert& c, const TKitEntity& e, TKitIterate& it);

// Loads the file through the kit and imports it into the window's current page. Only a file
// that loaded changes the page: on failure the page, its name and its layers stay as they
// were and the reason is returned (the file's name is not part of it); "" on success.
std::string ImportCadKitFile(TMDIChild& w, const std::string& path, bool layers);
// Imports a drawing the kit has loaded: names the page after `fileName` (its last component),
// takes the file's layers when `layers` is set, refits, redraws and restarts the command.
void ImportCadKitImage(TMDIChild& w, const TKitImage& image, const std::string& fileName, bool layers);
