#pragma once
// TSettingsDialog: the settings dialog ("環境設定") as a Qt form. Twelve tabs of controls,
// each named after its component (ShowGridCheck, ScreenColorButton, SymbolList, ...) and
// captioned by its text id. Every showing loads the settings file and shows the store's
// values; OK checks the typed numbers and hands the shown values to the store, which writes
// them; Cancel (also Enter and Esc) closes without writing.
#include <QDialog>
#include <QPixmap>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/Config.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TFontNameComboBox;
class TMainWindow;

// The settings dialog's part of the program start: the store loads the settings file, the
// main window gets its script buttons, and the construction-line button its icon in the
// construction-line colour.
void ConfigDlgFormCreate(TMainWindow* window);
// That icon: 24 x 16, two lines on rows 7 and 8 from x 0 to 22, the rest transparent.
QPixmap ConstructionLineIcon(uint32_t tempColor);

class TSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TSettingsDialog(QWidget* parent = nullptr);

  // The one dialog of the run (made on first use, parented to the main window).
  static TSettingsDialog& Instance(QWidget* parent = nullptr);

  // Shows the dialog modally (the Tools menu's "環境設定").
  void AcConfigExecute();

  // What every showing does: the language list, then the stored settings into the controls.
  void FormShow();
  // The controls' values into a copy of the store, with the typed numbers by key.
  TConfigDlg CollectModel(std::map<std::string, std::string>& typed) const;
  // The store's values into the controls.
  void ShowModel(const TConfigDlg& m);

  void OkButtonClick();
  void ScreenColorButtonClick(QPushButton* button);
  void BlackColorTypeButtonClick();
  void InitColorButtonClick();

  // The colour chooser the colour buttons use (a colour value 0x00BBGGRR; nullopt when the
  // user cancels); QColorDialog unless replaced (tests).
  using ColorChooser = std::function<std::optional<uint32_t>(uint32_t current, QWidget* parent)>;
  static void SetColorChooser(ColorChooser chooser);

  QTabWidget* PageControl() const { return tabs_; }
  // A control by its component name.
  template <class T>
  T* Control(const char* name) const {
    return findChild<T*>(QString::fromLatin1(name));
  }
  // The colour a colour button shows.
  uint32_t ButtonColor(const char* name) const;
  // The checked item of a radio group (-1 none).
  int RadioIndex(const char* name) const;
  void SetRadioIndex(const char* name, int index);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void BuildViewTab();
  void BuildColorTab();
  void BuildSystemTab();
  void BuildPrintTab();
  void BuildLineTypeTab();
  void BuildFolderTab();
  void BuildSymbolTab();
  void BuildDimTab();
  void BuildTextTab();
  void BuildScriptTab();
  void BuildCompatibilityTab();
  void BuildCamTab();
  // Step 5 of the creation: every caption from its text id.
  void ApplyTexts();
  void SetButtonColor(QPushButton* b, uint32_t colour);
  void ApplyPreset(int preset);  // a settings::TColorPreset

  QWidget* NewTab(const char* name);
  QLineEdit* NewEdit(QWidget* parent, const char* name, int maxLength = 0);
  QWidget* NewRadio(QWidget* parent, const char* name, const std::vector<const char*>& items, int columns);
  QComboBox* NewPenList(QWidget* parent, const char* name, bool withOriginal);

  QTabWidget* tabs_ = nullptr;
  TFontNameComboBox* fontCombo_ = nullptr;
  std::map<std::string, QButtonGroup*> radios_;
  std::map<std::string, QLineEdit*> numberEdits_;  // by setting key
  bool showing_ = false;
};
