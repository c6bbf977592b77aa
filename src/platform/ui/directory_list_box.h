#pragma once

#include <string>

#include "platform/ui/control.h"

namespace ui {

class Label;

namespace native {
class DirectoryListBoxWidget;
}

// The folders of one drive (TDirectoryListBox): the path from the root down to the
// list's directory, then that directory's subdirectories. A double-click, or Enter on
// another folder than the list's own, opens the entry; Enter on the list's own folder
// goes on to the form's default button. The process's current drive and directory
// follow the list. Entries show the DOS name, with the host's long name beside an alias.
class DirectoryListBox : public Control {
 public:
  // Starts on the process's current directory.
  explicit DirectoryListBox(Control* parent);

  // "c:\" at a root, "c:\docs" below it: lower case, the DOS path.
  std::string Directory() const;
  // Enters another directory (compared without regard to case) and makes it the
  // process's current one; an empty text or the present directory changes nothing.
  // Raises dos::IoError and leaves everything as it was when it cannot be entered.
  void SetDirectory(const std::string& directory);
  // The letter of the list's directory, lower case.
  char Drive() const;
  // Another letter (without regard to case) switches to that drive's current directory,
  // with the same error when the drive cannot be entered.
  void SetDrive(char letter);

  // The label that always shows the list's directory, shortened to the list's width.
  void SetDirLabel(Label* label);
  void SetItemHeight(int height);

 private:
  friend class native::DirectoryListBoxWidget;

  void Enter(const std::string& path);
  void BuildList();
  void UpdateLabel();
  // Enters the folder of an entry, inside the application's guard.
  void Open(const std::string& path);
  // Whether the path is the list's own directory.
  bool IsOwn(const std::string& path) const;

  std::string directory_;  // as GetDir gives it: "C:\", "C:\DOCS"
  Label* dirLabel_ = nullptr;
  int itemHeight_ = 16;
};

}  // namespace ui
