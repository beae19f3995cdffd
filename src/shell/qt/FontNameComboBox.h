#pragma once
// TFontNameComboBox: the drop-down list of installed font faces (the main window's
// FontComboBox and the settings dialog's FontCombo). Each row shows a small TrueType or
// printer icon and the face name, optionally in its own face. What it lists is decided by
// the filters and name lists of shell/FontCatalog.h.
//
// Faces Debian does not ship (the Windows faces "ＭＳ ゴシック", "ＭＳ 明朝" and their
// proportional forms) are kept in the catalogue under their own names, so that settings and
// drawings keep them, and are drawn with the installed IPA faces.
#include <QComboBox>
#include <QPointer>
#include <QStringList>

#include <string>
#include <vector>

#include "shell/FontCatalog.h"

// Builds the catalogue from the font database when it is still empty and registers the
// Japanese substitutes (also for every other text drawn with those names). Safe to call often.
void EnsureFontCatalog();
// Registers the Japanese substitutes only; every font name box builds the catalogue when made.
void EnsureFontSubstitutes();

class TFontNameComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TFontNameComboBox(QWidget* parent = nullptr);

  // The selected face (CP932); with no selection `name` is left as it was.
  void GetValue(std::string& name) const;
  // Chooses the face (ignoring case), or the first item when it is not listed; a moved
  // selection runs Change(). While loading, the name is only kept for EndLoading().
  void SetValue(const std::string& name);
  std::string Value() const {
    std::string v;
    GetValue(v);
    return v;
  }

  void SetCollectFilters(TFontNameFilters f);
  TFontNameFilters CollectFilters() const { return filter_.CollectFilters; }
  void SetExclusiveFilters(TFontNameFilters f);
  TFontNameFilters ExclusiveFilters() const { return filter_.ExclusiveFilters; }
  void SetVisibleFontNames(const std::vector<std::string>& names);
  void SetInvisibleFontNames(const std::vector<std::string>& names);
  const std::vector<std::string>& VisibleFontNames() const { return filter_.VisibleFontNames; }
  const std::vector<std::string>& InvisibleFontNames() const { return filter_.InvisibleFontNames; }

  void SetIconVisible(bool on);
  bool IconVisible() const { return iconVisible_; }
  void SetTextFontFace(bool on);
  bool TextFontFace() const { return textFontFace_; }
  void SetIconPriority(TFontIconPriority p);
  TFontIconPriority IconPriority() const { return iconPriority_; }

  // A widget whose font family follows the selection (none: nullptr).
  void SetChangeControl(QWidget* w);
  QWidget* ChangeControl() const { return changeControl_; }

  void SetItemHeight(int h);
  int ItemHeight() const { return itemHeight_; }

  // Loading: while set, list rebuilding and SetValue wait; EndLoading rebuilds and applies
  // the pending value.
  void BeginLoading() { loading_ = true; }
  void EndLoading();

  // Refills the list from the catalogue, keeping the selected face when it is still listed.
  void Rebuild();
  // Catalogue index of a row, -1 when none.
  int CatalogIndex(int row) const;

  // Sets the program's two boxes up: fixed-pitch faces of any character set, each drawn in
  // its own face, value "ＭＳ ゴシック".
  void SetUpAsProgramBox();

 signals:
  void OnChange();
  void OnClick();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void Change();
  void UserActivated(int row);

  TFontListFilter filter_;
  bool iconVisible_ = true;
  bool textFontFace_ = false;
  TFontIconPriority iconPriority_ = fipTrueType;
  QPointer<QWidget> changeControl_;
  int itemHeight_ = 16;
  bool loading_ = false;
  std::string pending_;
  friend class TFontItemDelegate;
};
