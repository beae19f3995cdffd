#pragma once
// The import of a drawing read into the preview panel's store (DXF, later JWW and SXF) into
// the current page of a document window: panel entities become elements with the pen rules
// of the settings, the page takes the file's name and, on request, the file's layers.
#include <cstdint>
#include <map>
#include <string>

class TMDIChild;
class TPanelStore;

// What the import left out, by the panel kind's name (CP932), with counts.
struct TImportReport {
  std::map<std::string, int32_t> LeftOut;
  int32_t Added = 0;
  // The text of the message that names what was left out; "" when nothing was.
  std::string LeftOutText() const;
};

// Makes the layer of that name on the current page current, appending it when there is
// none; does nothing unless the window's ExpandFileLayers is set.
void FindOrAddLayerName(TMDIChild& w, const std::string& name);

// Converts the panel's entities into elements of the window's current page (nothing is
// recorded for undo), names the page after `fileName` (its last component), takes the file's
// layers when `layers` is set, refits, redraws and restarts the command.
void ImportPanelDrawing(TMDIChild& w, const TPanelStore& panel, const std::string& fileName, bool layers,
                        TImportReport* report = nullptr);

// What every import into a page ends with: an unnamed visible layer when the page has none
// left, the first layer current, the page and layer lists refreshed, the view fitted to the
// paper, a redraw and the command restarted.
void FinishImportIntoPage(TMDIChild& w);
