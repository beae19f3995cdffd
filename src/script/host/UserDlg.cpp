/*
 * Keeps the state of a dialog that a script builds from fixed arrays of controls. InitDlg empties
 * the layout, the Add functions fill slots and make them visible, and ShowDlg fits the frame and
 * buttons to the requested size and hands the whole state to the view. The view writes the user's
 * entries back into the same slots, where the reading functions find them. Script numbers start at
 * 1 and array slots at 0; numbers outside the range are ignored.
 */
#include "script/host/UserDlg.h"

#include <stdexcept>

#include "base/MessageTable.h"
#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

TUserDlg::TUserDlg() : Caption(platform::Utf8ToCp932("Pelvoroスクリプター　ユーザー定義ダイアログ")) {
  // The design-time layout; the script functions overwrite what they place.
  for (int i = 0; i < kLabels; ++i) {
    // Blocks of five rows, two columns wide, in an upper and a lower half. For i = 17 column is 1,
    // row 2 and half 1, so the label sits at 56, 200 and its edit at 184, 200. One loop fills both
    // arrays, which relies on kLabels and kEdits being equal.
    const int column = (i / 5) % 2, row = i % 5, half = i / 10;
    Label[i] = {8 + 48 * column, 24 + 24 * row + 128 * half, 40, 13, true, "Label" + std::to_string(i + 1)};
    Edit[i] = {120 + 64 * column, 24 + 24 * row + 128 * half, 50, 21, true, "0"};
  }
  for (int i = 0; i < kCheckBoxes; ++i) CheckBox[i] = {256, 24 + 16 * i, 100, 17, false, "CheckBox" + std::to_string(i + 1)};
  for (int i = 0; i < kImages; ++i) Image[i] = {0, 0, 41, 25, false, ""};
  RadioGroup.Box = {256, 191, 225, 43, true, "RadioGroup"};
  // The same offsets are used again in ShowDlg, so change them in both places.
  Bevel1 = {8, 8, ClientWidth - 16, ClientHeight - 50, true, ""};
  OkBtn = {ClientWidth - 200, ClientHeight - 32, 75, 25, true, "OK"};
  CanBtn = {ClientWidth - 110, ClientHeight - 32, 100, 25, true, platform::Utf8ToCp932("キャンセル")};
}

void TUserDlg::RunStart() {
  for (auto& c : Label) c.Visible = false;
  for (auto& c : Edit) c.Visible = false;
  for (auto& c : CheckBox) c.Visible = false;
  for (auto& c : Image) c.Visible = false;
}

void TUserDlg::InitDlg(int32_t& labelCount, int32_t& imageCount) {
  labelCount = 0;
  for (auto& c : Label) {
    c.Visible = false;
    c.Text.clear();
  }
  // Only hidden: the texts stay, and GetDlgText does not look at Visible.
  for (auto& c : Edit) c.Visible = false;
  for (auto& c : CheckBox) c.Visible = false;
  imageCount = 0;
  for (auto& c : Image) c.Visible = false;
  RadioGroup.Box.Visible = false;
  RadioGroup.Items.clear();
  RadioGroup.ItemIndex = -1;
}

bool TUserDlg::ShowDlg(int32_t width, int32_t height, const std::string& caption) {
  ClientWidth = width;
  ClientHeight = height;
  Caption = caption;
  OkBtn.Left = width - 200;
  OkBtn.Top = height - 32;
  CanBtn.Left = width - 110;
  CanBtn.Top = height - 32;
  Bevel1.Width = width - 16;
  Bevel1.Height = height - 50;
  // Without a view the result is false, the same as a dialog not closed with OK.
  return View && View->ShowModal(*this);
}

void TUserDlg::AddLabel(int32_t& labelCount, int32_t left, int32_t top, int32_t width, int32_t height,
                        const std::string& text) {
  // Counts even when no slot is left: the 21st call places nothing but leaves the counter at 21.
  ++labelCount;
  if (labelCount < 1 || labelCount > kLabels) return;
  Label[labelCount - 1] = {left, top, width, height, true, text};
}

void TUserDlg::AddEdit(int32_t no, int32_t left, int32_t top, int32_t width, int32_t height, const std::string& ini) {
  if (no < 1 || no > kEdits) return;
  Edit[no - 1] = {left, top, width, height, true, ini};
}

bool TUserDlg::GetDlgText(int32_t no, std::string& text) const {
  if (no < 1 || no > kEdits) return false;
  text = Edit[no - 1].Text;
  return true;
}

// The height comes from the slot itself, so the constructor's 17 survives. A text of 6 bytes gives
// a width of 7 * 6 + 17 = 59.
void TUserDlg::AddCheckBox(int32_t no, int32_t left, int32_t top, bool checked, const std::string& text) {
  if (no < 1 || no > kCheckBoxes) return;
  // Seven pixels a byte and the box itself: a double-byte character counts twice.
  CheckBox[no - 1] = {left, top, 7 * static_cast<int32_t>(text.size()) + 17, CheckBox[no - 1].Height, true, text, checked};
}

bool TUserDlg::CheckBoxChecked(int32_t no, bool& checked) const {
  if (no < 1 || no > kCheckBoxes) return false;
  checked = CheckBox[no - 1].Checked;
  return true;
}

// programFolder must end with its separator, because "Script/" is appended directly.
void TUserDlg::AddImage(int32_t& imageCount, const std::string& programFolder, int32_t left, int32_t top,
                        const std::string& fname) {
  // "Script" and the name as they are spelled on disk, whatever their case.
  const std::string path = platform::ResolvePath(programFolder + "Script/" + fname);
  if (!platform::FileExists(path)) {
    platform::MessageBox(path + " Not Found", LookupMessage(16, ""), platform::MsgButtons::Ok, platform::MsgIcon::Error);
    return;
  }
  int32_t w = 0, h = 0;
  if (View && !View->PictureSize(path, w, h)) throw std::runtime_error("not a picture: " + path);
  // Counted only after the file was found and its size read, so a failed call uses up no slot.
  ++imageCount;
  if (imageCount < 1 || imageCount > kImages) return;
  Image[imageCount - 1] = {left, top, w, h, true, path};
}

void TUserDlg::AddRadio(const std::string& caption, int32_t left, int32_t top, int32_t width, int32_t height,
                        int32_t columns) {
  // Items have to be added before this call for the first to be preselected; those added later
  // leave the index at -1.
  RadioGroup.Box = {left, top, width, height, true, caption};
  RadioGroup.Columns = columns;
  // Index 0 chooses the first item only when there is one.
  RadioGroup.ItemIndex = RadioGroup.Items.empty() ? -1 : 0;
}

std::string TUserDlg::GetRadioItemsText() const {
  const int32_t i = RadioGroup.ItemIndex;
  if (i < 0 || i >= static_cast<int32_t>(RadioGroup.Items.size())) return {};
  return RadioGroup.Items[i];
}
