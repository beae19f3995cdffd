#pragma once
// The Qt form of the dimension edit dialog over its state (dimensions/DimEdit.h): the
// measured value, the text and tolerance boxes, the symbol buttons, the two terminator lists,
// the slant track bar and spin box, the fit area (hole and shaft class tabs, "記号",
// "上下公差", "公差消"), reset, explode, OK and Cancel. Every click hands the boxes' texts to
// the state, runs the state's handler and shows the state again.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class TDimEditDlg;

class TDimEditForm : public QDialog {
 public:
  TDimEditForm(QWidget* parent, TDimEditDlg& state);

  // Shows the state's values in the widgets.
  void LoadState();

  QLabel* DataLabel() const { return dataLabel_; }
  QLineEdit* DimText() const { return dimText_; }
  QLineEdit* HiLimit() const { return hiLimit_; }
  QLineEdit* LoLimit() const { return loLimit_; }
  QComboBox* LeftArrowCombo() const { return leftArrow_; }
  QComboBox* RightArrowCombo() const { return rightArrow_; }
  QSlider* SlantTrack() const { return slantTrack_; }
  QSpinBox* SlantLevel() const { return slantLevel_; }
  QCheckBox* KigouCheck() const { return kigou_; }
  QCheckBox* KousaCheck() const { return kousa_; }
  QTabWidget* PageControl1() const { return pages_; }
  // A button by its control name ("OkBtn", "Conv60", "PieAdd", "Button10", "LimitDel", ...).
  QPushButton* Button(const char* name) const;

 private:
  // The boxes' texts and the lists' selections into the state (CP932).
  void StoreEdits();
  // A button that runs a handler of the state.
  QPushButton* AddButton(const QString& caption, const char* name, void (TDimEditDlg::*handler)());
  void Close(int result);

  TDimEditDlg& state_;
  bool loading_ = false;
  QLabel* dataLabel_ = nullptr;
  QLineEdit* dimText_ = nullptr;
  QLineEdit* hiLimit_ = nullptr;
  QLineEdit* loLimit_ = nullptr;
  QComboBox* leftArrow_ = nullptr;
  QComboBox* rightArrow_ = nullptr;
  QSlider* slantTrack_ = nullptr;
  QSpinBox* slantLevel_ = nullptr;
  QCheckBox* kigou_ = nullptr;
  QCheckBox* kousa_ = nullptr;
  QTabWidget* pages_ = nullptr;
};

// Makes the dialog's modal showing run this form over `parent` (program start).
void InstallDimEditForm(QWidget* parent);
