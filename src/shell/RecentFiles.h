#pragma once
// TMRUFiles: a list of recently used file paths, newest first, shown as numbered entries of a
// menu and kept in a section of the settings file. The list knows nothing of drawings; its
// owner decides what a click on an entry does (OnClick).
//
// The menu is described here in plain C++ (MenuItems): a separator and one entry per path,
// inserted after an anchor item of the owner's menu. The Qt main window turns that
// description into menu actions whenever OnMenuChanged tells it the items were rebuilt.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TMRUFiles {
 public:
  // One menu item the list inserts after its anchor.
  struct TMenuItem {
    std::string Caption;  // CP932; "-" for the separator
    std::string Hint;
    int32_t Tag = -1;     // the entry's index; -1 for the separator
    bool Separator = false;
  };

  // The anchor is the name of the menu item the entries follow (MenuItem).
  explicit TMRUFiles(uint8_t maxEntries = 9, std::string anchorName = {});
  virtual ~TMRUFiles() = default;

  // Puts path at the top: an entry equal to it when the letters A to Z are compared without
  // case goes, the list is cut to MaxEntries - 1, and path is inserted first. An empty path
  // does nothing.
  void Add(const std::string& path);
  // Empties the list.
  void Clear();
  // Reads keys Prefix1 .. Prefix<MaxEntries> of the section; stops at the first missing or
  // empty value; a path already held (case ignored) is skipped.
  void LoadFromIni(const std::string& iniPath, const std::string& section);
  // Erases the section and writes every entry under Prefix1, Prefix2, ...; false when the
  // settings file could not be written.
  bool SaveToIni(const std::string& iniPath, const std::string& section) const;
  // As SaveToIni, merged with what the section holds at this moment (another running copy
  // may have written it since this list was read): the paths added to this list since it
  // was loaded come first, then the section's entries, then this list's other entries, cut
  // to MaxEntries. The reading and writing run under the settings file's lock
  // (platform/FileLock.h), so a copy closing at the same instant loses nothing.
  bool SaveMergedToIni(const std::string& iniPath, const std::string& section) const;

  const std::vector<std::string>& Items() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }

  uint8_t MaxEntries() const { return maxEntries_; }
  void SetMaxEntries(uint8_t value);
  bool FullPath() const { return fullPath_; }
  void SetFullPath(bool value);
  bool Numbered() const { return numbered_; }
  void SetNumbered(bool value);
  // Format of each entry's hint; its one "%s" receives the entry's full path.
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& value);
  // Key prefix in the settings section.
  std::string Prefix = "File";

  // The anchor item of the owner's menu, by name; empty: the list shows no menu items.
  const std::string& MenuItem() const { return anchor_; }
  void SetMenuItem(const std::string& anchorName);

  // The items below the anchor: a separator, then one item per entry (none when the list is
  // empty or no anchor is set).
  const std::vector<TMenuItem>& MenuItems() const { return menu_; }
  // Rebuilds MenuItems from the list; every change of the list or of the display settings
  // calls it.
  void RebuildMenu();

  // A click on the menu item with this Tag.
  void ClickItem(int32_t tag) { DoClick(tag); }

  // Raised by a click on an entry, with its full path.
  std::function<void(TMRUFiles& sender, const std::string& fileName)> OnClick;
  // Raised for each entry's item before it is inserted, so the owner can adjust it.
  std::function<void(TMRUFiles& sender, int index, TMenuItem& item)> OnMenuItem;
  // Told after MenuItems was rebuilt (the Qt window refreshes its menu).
  std::function<void(TMRUFiles& sender)> OnMenuChanged;

 protected:
  virtual void DoClick(int index);
  virtual void DoMenuItem(int index, TMenuItem& item);

 private:
  std::vector<std::string> items_;
  std::vector<std::string> touched_;  // paths added since the list was loaded, newest first
  std::vector<TMenuItem> menu_;
  std::string anchor_;
  std::string hint_ = "Opens %s";
  uint8_t maxEntries_;
  bool fullPath_ = true;
  bool numbered_ = true;
};
