#include "document/Document.h"

TDocument::TDocument() = default;
TDocument::~TDocument() = default;
