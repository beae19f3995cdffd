#pragma once
// The check the fuzz targets make after every read into a document: whatever the bytes, the
// document left behind is sound (document/Soundness.h). The first fault is printed, so that a
// crashing input says what it broke.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "document/Soundness.h"

inline void RequireSoundDocument(const TDocument& d, const char* after) {
  std::string why;
  if (DocumentIsSound(d, &why)) return;
  std::fprintf(stderr, "unsound document after %s: %s\n", after, why.c_str());
  std::abort();
}
