#pragma once
// The panel store as JSON, for the headless test driver and for comparing a read drawing with
// what another program reports:
//   {"error_text": "", "ExtMinX": 0, "ExtMinY": 0, "layers": ["0", ...],
//    "entities": [{"kind": "line", "lineType": 0, "width": 1, "color": 8, "layer": "0",
//                  "p1": [x, y], "p2": [x, y]}, ...]}
// Per kind: point p; line p1 p2; circle c r; arc c r a0 a1 (radians as stored); ellipse c
// axisAngle axis1 axis2 t0 t1; solid v (4 corners); hatch pts; curve pts closed; text p angle
// height text text_hex (the stored CP932 bytes in hex); the annotation kinds v (their vertices),
// d (their doubles), arrows and text. Texts are UTF-8; numbers have 17 significant digits.
#include <iosfwd>
#include <string>

#include "exchange/PanelStore.h"

std::string PanelStoreToJson(const TPanelStore& store, const std::string& errorText);
// The same text written to a stream as the store is walked (a store of millions of entities
// would not fit in memory as one string); false when the stream failed.
bool WritePanelStoreJson(std::ostream& os, const TPanelStore& store, const std::string& errorText);
