#pragma once
#include <QTabWidget>

// A tab widget whose tabs can be added in one batch. A tab bar lays all its tabs out again at
// every insertion (it asks which tab lies under the mouse, which measures every tab with the
// style), so adding n tabs one by one measures n(n+1)/2 tabs. Between BeginBatch and EndBatch
// the bar measures no tab; EndBatch lays the tabs out once, with their true sizes, and leaves
// the bar as the insertions one by one would have left it. Nothing may be shown or measured
// during a batch. Its class shows as QTabWidget, and its bar as the usual QTabBar.
class TBatchTabWidget : public QTabWidget {
 public:
  explicit TBatchTabWidget(QWidget* parent = nullptr);
  void BeginBatch();
  void EndBatch();
};
