#pragma once
// What the scripts' own windows need of the toolkit: a form and five standard controls with
// their properties and events, made and pumped by a factory the script window installs
// (TScriptDlg::Widgets). The forms and standard-controls libraries work only through this.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class TWidgetKind { Form, Button, Edit, Label, CheckBox, Memo };

enum class TWidgetProp {
  Left, Top, Width, Height, Color, FontSize, FontColor,
  FontStyle,    // bits 1 bold, 2 italic, 4 underline, 8 strike-out
  Enabled, Visible, ReadOnly, Checked, Default, Cancel,
  BorderStyle,  // 0 none, 1 single, 2 dialog, 3 sizeable
  BorderIcons,  // bits 1 system menu, 2 minimize, 4 maximize
};

class TScriptWidget {
 public:
  virtual ~TScriptWidget() = default;
  virtual TWidgetKind Kind() const = 0;
  // A label draws on its parent and can hold no controls.
  bool Windowed() const { return Kind() != TWidgetKind::Label; }
  virtual void SetParent(TScriptWidget* parent) = 0;  // null: no parent
  virtual std::vector<TScriptWidget*> Children() const = 0;
  virtual int32_t Get(TWidgetProp p) const = 0;
  virtual void Set(TWidgetProp p, int32_t v) = 0;
  // Caption or text (CP932), and the font's name.
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& cp932) = 0;
  virtual std::string FontName() const = 0;
  virtual void SetFontName(const std::string& cp932) = 0;
  virtual void SetBounds(int32_t l, int32_t t, int32_t w, int32_t h) = 0;
  // Forms only.
  virtual void Close() {}
  virtual void Center() {}
  virtual void SetActiveControl(TScriptWidget*) {}

  // Raised by the toolkit; the libraries attach the bridges to the script's handlers.
  std::function<void()> OnClick, OnDblClick, OnChange;
  std::function<void(char& key)> OnKeyPress;  // a single-byte character; 0 swallows it
  std::function<void(bool& canClose)> OnCloseQuery;
  // The script object the widget belongs to.
  void* Tag = nullptr;
};

class TScriptWidgets {
 public:
  virtual ~TScriptWidgets() = default;
  virtual std::unique_ptr<TScriptWidget> Make(TWidgetKind kind) = 0;
  // Handles every pending window message.
  virtual void ProcessMessages() = 0;
};
