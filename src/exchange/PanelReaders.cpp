#include "exchange/PanelReaders.h"

#include "exchange/CADPanel.h"
#include "platform/Paths.h"
#include "platform/Cp932.h"

TReadResult LoadPanelDrawing(TCADPanel& panel, const std::string& path, TDxfReadInfo* info) {
  const std::string ext = platform::UpperCase(platform::ExtractFileExt(path));
  if (ext == ".JWW") return panel.LoadJww(path);
  if (ext == ".SFC") return panel.LoadSxf(path);
  return panel.LoadDxf(path, info);
}
