#include "shell/qt/FontNameComboBox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>

#include "platform/qt/QtText.h"

namespace {

struct Substitute {
  const char* windowsName;  // UTF-8
  const char* installed;
  bool fixedPitch;
};
// The Windows Japanese faces that drawings and settings name, and the IPA face that draws each.
const Substitute kSubstitutes[] = {
    {"ＭＳ ゴシック", "IPAGothic", true},
    {"ＭＳ 明朝", "IPAMincho", true},
    {"ＭＳ Ｐゴシック", "IPAPGothic", false},
    {"ＭＳ Ｐ明朝", "IPAPMincho", false},
};

const char kDefaultFace[] = "ＭＳ ゴシック";

QPixmap MakeIcon(bool trueType) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, false);
  if (trueType) {
    // Two overlapping "T"s, the usual mark of an outline face.
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.drawLine(2, 3, 9, 3);
    p.drawLine(5, 3, 5, 12);
    p.setPen(QPen(QColor(96, 96, 96), 2));
    p.drawLine(7, 6, 14, 6);
    p.drawLine(10, 6, 10, 14);
  } else {
    // A small printer.
    p.setPen(QColor(0, 0, 0));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(1, 6, 13, 6);
    p.setBrush(Qt::white);
    p.drawRect(4, 2, 7, 4);
    p.drawRect(4, 10, 7, 4);
  }
  return pm;
}

const QPixmap& TrueTypeIcon() {
  static QPixmap pm = MakeIcon(true);
  return pm;
}
const QPixmap& DeviceTypeIcon() {
  static QPixmap pm = MakeIcon(false);
  return pm;
}

}  // namespace

void EnsureFontSubstitutes() {
  static bool substitutesDone = false;
  if (!substitutesDone) {
    substitutesDone = true;
    for (const Substitute& s : kSubstitutes) QFont::insertSubstitution(QString::fromUtf8(s.windowsName), s.installed);
  }
}

void EnsureFontCatalog() {
  EnsureFontSubstitutes();
  if (!FontCatalog().empty()) return;
  std::vector<TFontFace> screen;
  for (const QString& family : QFontDatabase::families()) {
    TFontFace f;
    f.Name = platform::FromQ(family);
    if (QFontDatabase::isSmoothlyScalable(family))
      f.FontType = 4;
    else
      f.FontType = 1;
    f.VariablePitch = !QFontDatabase::isFixedPitch(family);
    const auto systems = QFontDatabase::writingSystems(family);
    if (systems.contains(QFontDatabase::Japanese))
      f.CharSet = fontattr::kShiftJisCharSet;
    else if (systems.contains(QFontDatabase::Symbol))
      f.CharSet = fontattr::kSymbolCharSet;
    screen.push_back(f);
  }
  for (const Substitute& s : kSubstitutes) {
    TFontFace f;
    f.Name = platform::Utf8ToCp932(s.windowsName);
    f.FontType = 4;
    f.VariablePitch = !s.fixedPitch;
    f.CharSet = fontattr::kShiftJisCharSet;
    screen.push_back(f);
  }
  // No printer-only faces: printing on this platform draws with the screen's fonts.
  SetFontCatalog(BuildFontCatalog(screen, {}));
}

class TFontItemDelegate : public QStyledItemDelegate {
 public:
  explicit TFontItemDelegate(TFontNameComboBox* box) : QStyledItemDelegate(box), box_(box) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    p->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
    int row = index.row();
    if (row < 0) return;
    int ci = box_->CatalogIndex(row);
    QFont font = option.font;
    if (box_->textFontFace_) font.setFamily(index.data(Qt::DisplayRole).toString());
    int x = r.left() + 2;
    if (box_->iconVisible_) {
      TFontNameFilters set = FontFilterSet(FontCatalog(), ci);
      bool printer = (set & FontFilter(fnfPrinter)) && (box_->filter_.CollectFilters & FontFilter(fnfPrinter));
      bool trueType = (set & FontFilter(fnfTrueType)) && (box_->filter_.CollectFilters & FontFilter(fnfTrueType));
      const QPixmap* icon = nullptr;
      if (box_->iconPriority_ == fipPrinter)
        icon = printer ? &DeviceTypeIcon() : trueType ? &TrueTypeIcon() : nullptr;
      else
        icon = trueType ? &TrueTypeIcon() : printer ? &DeviceTypeIcon() : nullptr;
      if (icon) {
        p->save();
        p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p->drawPixmap(r.left() + 2, r.top() + (r.height() - 16) / 2, *icon);
        p->restore();
      }
      x = r.left() + 20;
    }
    p->save();
    p->setFont(font);
    p->setPen(!box_->isEnabled() ? option.palette.color(QPalette::Disabled, QPalette::Text)
              : selected         ? option.palette.color(QPalette::HighlightedText)
                                 : option.palette.color(QPalette::Text));
    // "&" is an ordinary character here: plain drawText does not treat it as a mnemonic.
    p->drawText(QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                index.data(Qt::DisplayRole).toString());
    p->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(box_->itemHeight_);
    return s;
  }

 private:
  TFontNameComboBox* box_;
};

TFontNameComboBox::TFontNameComboBox(QWidget* parent) : QComboBox(parent) {
  EnsureFontCatalog();
  setItemDelegate(new TFontItemDelegate(this));
  setEditable(false);
  setMaxVisibleItems(8);
  connect(this, qOverload<int>(&QComboBox::activated), this, &TFontNameComboBox::UserActivated);
  Rebuild();
}

int TFontNameComboBox::CatalogIndex(int row) const {
  if (row < 0 || row >= count()) return -1;
  return itemData(row, Qt::UserRole).toInt();
}

void TFontNameComboBox::GetValue(std::string& name) const {
  if (currentIndex() < 0) return;
  name = platform::FromQ(itemText(currentIndex()));
}

void TFontNameComboBox::SetValue(const std::string& name) {
  if (loading_) {
    pending_ = name;
    return;
  }
  int target = count() > 0 ? 0 : -1;
  for (int i = 0; i < count(); ++i) {
    if (SameFontName(platform::FromQ(itemText(i)), name)) {
      target = i;
      break;
    }
  }
  if (target != currentIndex()) {
    {
      QSignalBlocker block(this);
      setCurrentIndex(target);
    }
    Change();
  }
}

void TFontNameComboBox::Change() {
  if (changeControl_) {
    QFont f = changeControl_->font();
    f.setFamily(itemText(currentIndex()));
    changeControl_->setFont(f);
  }
  emit OnChange();
}

void TFontNameComboBox::UserActivated(int) {
  Change();
  emit OnClick();
}

void TFontNameComboBox::Rebuild() {
  if (loading_) return;
  std::string remembered;
  GetValue(remembered);
  {
    QSignalBlocker block(this);
    clear();
    const auto& cat = FontCatalog();
    for (int i : FillFontItems(cat, filter_)) addItem(platform::ToQ(cat[i].Name), i);
    setCurrentIndex(-1);
  }
  SetValue(remembered);
}

void TFontNameComboBox::EndLoading() {
  loading_ = false;
  Rebuild();
  SetValue(pending_);
}

void TFontNameComboBox::SetCollectFilters(TFontNameFilters f) {
  if (f == filter_.CollectFilters) return;
  filter_.CollectFilters = f;
  Rebuild();
}

void TFontNameComboBox::SetExclusiveFilters(TFontNameFilters f) {
  if (f == filter_.ExclusiveFilters) return;
  filter_.ExclusiveFilters = NewExclusiveFilters(filter_.ExclusiveFilters, f);
  Rebuild();
}

void TFontNameComboBox::SetVisibleFontNames(const std::vector<std::string>& names) {
  if (names == filter_.VisibleFontNames) return;
  SetFontNameList(filter_.VisibleFontNames, filter_.InvisibleFontNames, names);
  Rebuild();
}

void TFontNameComboBox::SetInvisibleFontNames(const std::vector<std::string>& names) {
  if (names == filter_.InvisibleFontNames) return;
  SetFontNameList(filter_.InvisibleFontNames, filter_.VisibleFontNames, names);
  Rebuild();
}

void TFontNameComboBox::SetIconVisible(bool on) {
  if (on == iconVisible_) return;
  iconVisible_ = on;
  update();
}

void TFontNameComboBox::SetTextFontFace(bool on) {
  if (on == textFontFace_) return;
  textFontFace_ = on;
  update();
}

void TFontNameComboBox::SetIconPriority(TFontIconPriority p) {
  if (p == iconPriority_) return;
  iconPriority_ = p;
  update();
}

void TFontNameComboBox::SetChangeControl(QWidget* w) {
  changeControl_ = w;
  if (w) SetValue(platform::FromQ(w->font().family()));
}

void TFontNameComboBox::SetItemHeight(int h) {
  if (h == itemHeight_) return;
  std::string remembered;
  GetValue(remembered);
  itemHeight_ = h;
  int fontPx = font().pixelSize() > 0 ? font().pixelSize() : QFontMetrics(font()).height();
  if (fontPx > h) {
    QFont f = font();
    f.setPixelSize(std::max(h, 12));
    QSignalBlocker block(this);
    setFont(f);
  }
  if (view()) view()->doItemsLayout();
  SetValue(remembered);
}

void TFontNameComboBox::resizeEvent(QResizeEvent* e) {
  QComboBox::resizeEvent(e);
  if (height() > 6) SetItemHeight(height() - 6);
}

void TFontNameComboBox::changeEvent(QEvent* e) {
  QComboBox::changeEvent(e);
  if (e->type() == QEvent::FontChange) {
    int px = font().pixelSize() > 0 ? font().pixelSize() : QFontMetrics(font()).height();
    if (itemHeight_ < px) SetItemHeight(px);
  } else if (e->type() == QEvent::EnabledChange) {
    update();
  }
}

void TFontNameComboBox::SetUpAsProgramBox() {
  SetExclusiveFilters(FontFilter(fnfFixedPitch));
  SetTextFontFace(true);
  SetValue(platform::Utf8ToCp932(kDefaultFace));
}
