#pragma once
// TIconCacheStyle: the application's style, answering the tool bar extension icons (asked
// without a style option) from one copy made on their first use.
//
// Every tool bar and the menu bar make an extension button whose icon the style reads from
// picture files each time it is asked; the main window has some thirty bars, so its start
// read the same pictures thirty times over. The icons answered are the base style's own;
// every other standard icon, and one asked with an option, is the base style's answer as asked.
#include <QHash>
#include <QIcon>
#include <QProxyStyle>

class TIconCacheStyle : public QProxyStyle {
  Q_OBJECT
 public:
  // Over `base` (taken over), or over the default style when null.
  explicit TIconCacheStyle(QStyle* base = nullptr);

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;

 private:
  // Keyed by the icon and the layout direction, which picks the picture when no option does.
  mutable QHash<qint64, QIcon> icons_;
};
