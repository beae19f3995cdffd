#pragma once
// TFormPanel: a panel that shows an existing top-level form inside itself, borderless and
// filling its client area, and gives the form back as it was when it lets it go. The form
// is chosen by its object name (FormName) or by its window title (FormCaption). A form that
// is a QMainWindow with the dynamic property "autoMerge" set has its menus merged into the
// menu bar of the panel's own window while it is embedded.
//
// The panel never owns the form: destroying the panel hands the form back, hidden.
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

class QAction;
class QMenuBar;

class TFormPanel : public QFrame {
  Q_OBJECT
 public:
  enum class Bevel { None, Lowered, Raised };

  explicit TFormPanel(QWidget* parent = nullptr);
  ~TFormPanel() override;

  QString FormName() const;
  void SetFormName(const QString& name);
  QString FormCaption() const;
  void SetFormCaption(const QString& caption);
  // The embedded form when it still exists, else null.
  QWidget* HostedForm() const { return form_.data(); }
  // Embeds `form` (null releases the embedded one).
  void SetForm(QWidget* form);

  // Border of the panel: the form is inset by BorderWidth, one more for a single border,
  // and BevelWidth for each bevel that is not None.
  void SetBorderWidth(int w);
  void SetBorderSingle(bool on);
  void SetBevels(Bevel inner, Bevel outer, int width);
  int Inset() const;

  // While loading, a name or caption that finds no form is tried again at the next paint.
  void SetLoading(bool on) { loading_ = on; }
  bool RetryPending() const { return retry_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void FitForm();
  QWidget* FindForm(bool byName, const QString& key) const;
  QMenuBar* OwnerMenuBar() const;

  QPointer<QWidget> form_;
  QString storedName_, storedCaption_;
  bool retry_ = false;
  bool loading_ = false;
  bool destroying_ = false;
  int borderWidth_ = 0;
  bool borderSingle_ = false;
  Bevel inner_ = Bevel::None, outer_ = Bevel::None;
  int bevelWidth_ = 1;
  // What the form had before it was embedded.
  struct Saved {
    QPointer<QWidget> parent;
    Qt::WindowFlags flags;
    QRect geometry;
    bool hadMenu = false;
  } saved_;
  QList<QAction*> mergedMenus_;
};
