#include "document/Document.h"

// A new document is already in its state at creation: one page with one layer.
TDocument::TDocument() { ResetDocument(); }
TDocument::~TDocument() = default;
