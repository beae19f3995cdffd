#include "shell/qt/FirstPaintPool.h"

#include <QThreadPool>

TFirstPaintPool::TFirstPaintPool() {
  QThreadPool* pool = QThreadPool::globalInstance();
  if (!pool) return;
  helpers_ = pool->maxThreadCount();
  held_ = true;
  pool->setMaxThreadCount(1);
  // The one helper is made now, while the window is built, not by the first fill.
  pool->start([] {});
}

void TFirstPaintPool::Release() {
  if (!held_) return;
  held_ = false;
  if (QThreadPool* pool = QThreadPool::globalInstance()) pool->setMaxThreadCount(helpers_);
}
