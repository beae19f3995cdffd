#pragma once
// Loading of JWW drawings into the preview panel's store: the lines, circles, arcs, elliptic
// arcs, points and texts of the file's main list, with the JWW line types and pen colours
// mapped to the panel's and each entity on the layer named by its layer number ("0".."15").
// Solids, block insertions, dimensions and block definitions are read but not loaded.
//
// The file is read whole before anything is added: a file that is missing, not a JWW file,
// of a refused version, cut short or holding a class the reader does not know adds nothing
// and says why in the report. The loader never empties the store: callers clear it first.
#include <cstdint>
#include <string>
#include <string_view>

#include "document/ElementSink.h"
#include "exchange/JwwFile.h"
#include "exchange/PanelStore.h"

// Message ids of the JWW loader's texts.
inline constexpr int kMsgJwwNotJww = 0x0D8110;       // the file is no JWW drawing
inline constexpr int kMsgJwwBadVersion = 0x0D8111;   // + " : " + version
inline constexpr int kMsgJwwCutShort = 0x0D8112;     // the file ends early
inline constexpr int kMsgJwwUnknownClass = 0x0D8113;  // + " : " + class name
inline constexpr int kMsgPanelTooLarge = 0x0D8114;   // the drawing outgrew the store

// Reads the file (CP932 path, resolved case-insensitively) or its bytes into the store.
// `file` (optional) receives what the reader found.
TReadResult LoadJwwFile(const std::string& path, TPanelStore& store, TJwwFile* file = nullptr);
TReadResult LoadJwwBytes(std::string_view bytes, TPanelStore& store, TJwwFile* file = nullptr);

// The mappings the loader applies.
uint8_t PanelLineTypeFromJww(int32_t penStyle);
uint8_t PanelColorFromJww(int32_t penColor);
