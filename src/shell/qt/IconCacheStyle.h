#pragma once
// TIconCacheStyle: the application's style, answering the tool bar extension icons from one
// copy per layout direction, made on their first use.
//
// Every tool bar and the menu bar make an extension button whose icon the style reads from
// picture files each time it is asked; the main window has some thirty bars, so its start
// read the same pictures thirty times over. The icons answered are the base style's own,
// read when first shown (or measured), not when a bar is made. That holds for Qt's own
// styles, whose extension pictures depend on the layout direction alone; under any other base
// style, and for every other standard icon, the answer is the base style's as asked.
#include <QHash>
#include <QIcon>
#include <QProxyStyle>

#include <memory>
#include <vector>

class TIconCacheStyle : public QProxyStyle {
  Q_OBJECT
 public:
  // Over `base` (taken over), or over the default style when null.
  explicit TIconCacheStyle(QStyle* base = nullptr);
  ~TIconCacheStyle() override;

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;

 private:
  bool ExtensionPicturesFromFiles() const;
  // The base style's `icon` in `direction`, read on first need.
  QIcon Deferred(StandardPixmap icon, Qt::LayoutDirection direction) const;

  // Keyed by the icon and the layout direction (the option's, or the application's).
  mutable QHash<qint64, QIcon> icons_;

 public:
  struct TBaseIcon;  // an answer of the base style, read on first need

 private:
  mutable std::vector<std::shared_ptr<TBaseIcon>> deferred_;
};
