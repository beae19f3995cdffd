#pragma once
// The outline-text and vector-text dialogs as Qt windows over their state objects
// (exchange/TtText.h, exchange/VectorFont.h), and the two calls that open them. Each window is
// made once, as a child of `parent`, and keeps its values from one showing to the next; OK
// writes "DOVA8.DAT" in the program folder with the pen of the active document window.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "exchange/TtText.h"
#include "exchange/VectorFont.h"

class CADPanelWidget;
class QCheckBox;
class QLineEdit;
class QSlider;
class QTabWidget;
class TMDIChild;

// Shows the outline-text dialog modally ("袋文字作成(&M)"); `active` answers the active
// document window (null when none is open). Returns QDialog::Accepted after OK.
int ShowTtTextDialog(QWidget* parent, std::function<TMDIChild*()> active, const std::string& appTitle = {});
// Shows the vector-text dialog modally ("ベクトル文字(&V)").
int ShowVectorFontDialog(QWidget* parent, std::function<TMDIChild*()> active, const std::string& appTitle = {});

class TtTextWidget : public QDialog {
 public:
  TtTextWidget(std::function<TMDIChild*()> active, std::string appTitle, QWidget* parent = nullptr);
  ~TtTextWidget() override;

  TTtTextDlg& Form() { return *form_; }
  CADPanelWidget& Panel() { return *panel_; }
  QLineEdit* TextEdit() { return text_; }
  QSlider* TrackBar(int i) { return bars_[i]; }  // precision, interval, x factor, y factor
  // Handlers, public so that tests drive the form as a user does.
  void UpdateButtonClick();
  void FontSelectButtonClick();
  void OKBtnClick();
  // Where OK writes (the program folder's "DOVA8.DAT" unless a test says otherwise).
  std::string ClipboardFile;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Refresh(bool regenerated);
  void ShowSaid();
  std::function<TMDIChild*()> active_;
  std::string appTitle_;
  CADPanelWidget* panel_ = nullptr;
  std::unique_ptr<TTtTextDlg> form_;
  QLineEdit* text_ = nullptr;
  QSlider* bars_[4] = {};
};

class VectorFontWidget : public QDialog {
 public:
  VectorFontWidget(std::function<TMDIChild*()> active, std::string appTitle, QWidget* parent = nullptr);
  ~VectorFontWidget() override;

  TVectorFontDlg& Form() { return *form_; }
  CADPanelWidget& Panel() { return *panel_; }
  QLineEdit* Edit(const char* name);
  QCheckBox* InnerCheckBox() { return inner_; }
  void DrawLineButtonClick();
  void DrawArcButtonClick();
  void OkButtonClick();
  std::string ClipboardFile;

 private:
  void TakeControls();
  void ShowSaid();
  std::function<TMDIChild*()> active_;
  std::string appTitle_;
  CADPanelWidget* panel_ = nullptr;
  std::unique_ptr<TVectorFontDlg> form_;
  QCheckBox* inner_ = nullptr;
};
