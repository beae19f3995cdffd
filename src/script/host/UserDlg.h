#pragma once
// TUserDlg: the dialog a script lays out at run time from fixed controls (20 labels, 20 edit
// boxes, 10 check boxes, 10 pictures, one radio group), shows modally and reads back. This is
// its state, plain C++ with CP932 texts; a view (the Qt one in script/host/qt/) shows it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TUserDlg;

// What showing the dialog needs of the toolkit.
class TUserDlgView {
 public:
  virtual ~TUserDlgView() = default;
  // Shows the dialog modally from the state and writes the user's entries back into it
  // (edit texts, check marks, the chosen radio item). True when closed with OK.
  virtual bool ShowModal(TUserDlg& dlg) = 0;
  // Reads a picture's size; false when the file is no picture the loader can read.
  virtual bool PictureSize(const std::string& cp932Path, int32_t& width, int32_t& height) = 0;
};

struct TUserDlgControl {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  bool Visible = false;
  std::string Text;      // caption, edit text or picture path (CP932)
  bool Checked = false;  // check boxes
};

struct TUserDlgRadio {
  TUserDlgControl Box;   // Text is the group's caption
  int32_t Columns = 1;
  std::vector<std::string> Items;
  int32_t ItemIndex = -1;
};

class TUserDlg {
 public:
  static constexpr int kLabels = 20, kEdits = 20, kCheckBoxes = 10, kImages = 10;
  TUserDlg();

  // ---- the dialog's controls
  std::string Caption;  // CP932
  int32_t ClientWidth = 489, ClientHeight = 313;
  std::array<TUserDlgControl, kLabels> Label;        // Label1 .. Label20
  std::array<TUserDlgControl, kEdits> Edit;          // Edit1 .. Edit20
  std::array<TUserDlgControl, kCheckBoxes> CheckBox; // CheckBox1 .. CheckBox10
  std::array<TUserDlgControl, kImages> Image;        // Image1 .. Image10
  TUserDlgRadio RadioGroup;
  TUserDlgControl OkBtn, CanBtn, Bevel1;
  TUserDlgView* View = nullptr;

  // ---- the script functions (counters are the script window's LabelCount, ImageCount)
  void InitDlg(int32_t& labelCount, int32_t& imageCount);
  // What every run start resets: the labels, edits, check boxes and pictures are hidden;
  // captions and the radio group stay.
  void RunStart();
  bool ShowDlg(int32_t width, int32_t height, const std::string& caption);
  void AddLabel(int32_t& labelCount, int32_t left, int32_t top, int32_t width, int32_t height, const std::string& text);
  void AddEdit(int32_t no, int32_t left, int32_t top, int32_t width, int32_t height, const std::string& ini);
  // False when no is not 1 .. 20 (the script then keeps its initial result).
  bool GetDlgText(int32_t no, std::string& text) const;
  void AddCheckBox(int32_t no, int32_t left, int32_t top, bool checked, const std::string& text);
  bool CheckBoxChecked(int32_t no, bool& checked) const;
  // fname under the "Script" folder of programFolder. A missing file shows "<path> Not Found"
  // and places nothing; a file that is no picture throws std::runtime_error.
  void AddImage(int32_t& imageCount, const std::string& programFolder, int32_t left, int32_t top,
                const std::string& fname);
  void AddRadio(const std::string& caption, int32_t left, int32_t top, int32_t width, int32_t height,
                int32_t columns);
  void RadioItemsAdd(const std::string& item) { RadioGroup.Items.push_back(item); }
  int32_t GetRadioIndex() const { return RadioGroup.ItemIndex; }
  // '' while no item is chosen.
  std::string GetRadioItemsText() const;
};
