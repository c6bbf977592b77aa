#pragma once

#include <functional>
#include <vector>

#include "platform/ui/control.h"

namespace ui {

// A drop-down list of the drive table's drives (TDriveComboBox), each shown by its
// letter and volume label in upper case. It selects the process's current drive when it
// is made and keeps no link to a directory list: its owner follows OnChange.
class DriveComboBox : public Control {
 public:
  explicit DriveComboBox(Control* parent);

  // The selected letter, in upper case.
  char Drive() const { return drive_; }
  // A letter other than the selected one (without regard to case), or any letter while
  // nothing is selected, is selected and fires OnChange; the selected letter does
  // nothing. A letter that is not in the list leaves no entry selected.
  void SetDrive(char letter);

  // Runs in the caller of SetDrive; for a drive the user picks, inside the
  // application's guard.
  std::function<void()> OnChange;

 private:
  void Fill();
  int IndexOf(char letter) const;  // -1 when not listed
  void Picked(int index);

  std::vector<char> letters_;  // parallel to the items
  char drive_ = 0;
};

}  // namespace ui
