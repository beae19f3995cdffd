#pragma once
// The import of a drawing read into the preview panel's store (DXF, later JWW and SXF) into
// the current page of a document: panel entities become elements with the pen rules of the
// settings, the page takes the file's name and, on request, the file's layers. The import
// changes the document only: the window that shows it is refreshed, fitted and its command
// restarted by the caller (shell/ForeignReads.h, FinishImportIntoWindow).
#include <cstdint>
#include <map>
#include <string>

class TDocument;
class TPanelStore;

// What the import left out, by the panel kind's name (CP932), with counts.
struct TImportReport {
  std::map<std::string, int32_t> LeftOut;
  int32_t Added = 0;
  // The text of the message that names what was left out; "" when nothing was.
  std::string LeftOutText() const;
};

// A pen from a panel colour (pens plus one) under the settings' black and white conversions;
// a pen outside 0..15 becomes the automatic pen.
int32_t PanelColourToPen(int32_t colour);

// Makes the layer of that name on the current page current, appending it when there is
// none (an import that takes the file's layers calls it for every entity).
void FindOrAddLayerName(TDocument& doc, const std::string& name);

// Converts the panel's entities into elements of the document's current page (nothing is
// recorded for undo), names the page after `fileName` (its last component) and takes the
// file's layers when `layers` is set. Texts get `font` (the font box's font at the start).
void ImportPanelDrawing(TDocument& doc, const TPanelStore& panel, const std::string& fileName, bool layers,
                        const std::string& font, TImportReport* report = nullptr);

// What every import into a page ends with in the document: an unnamed visible layer when the
// page has none left and the first layer current.
void FinishImportIntoPage(TDocument& doc);
