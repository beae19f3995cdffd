#include "render/DocView.h"

TDocView::TDocView() = default;
TDocView::~TDocView() = default;
