#include "shell/qt/IconCacheStyle.h"

#include <QGuiApplication>

TIconCacheStyle::TIconCacheStyle(QStyle* base) : QProxyStyle(base) {}

QIcon TIconCacheStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
  const bool extension = icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton;
  if (option || !extension) return QProxyStyle::standardIcon(icon, option, widget);
  const qint64 key = (qint64(icon) << 1) | (QGuiApplication::isRightToLeft() ? 1 : 0);
  if (auto it = icons_.constFind(key); it != icons_.constEnd()) return *it;
  QIcon made = QProxyStyle::standardIcon(icon, option, widget);
  icons_.insert(key, made);
  return made;
}
