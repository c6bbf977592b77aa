#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/form.h"

namespace ui {
class Button;
class DirectoryListBox;
class DriveComboBox;
class Label;
}  // namespace ui

// The directory chooser: the modal "Select Directory" dialog in which the user picks
// the folder that the manual is copied into.
namespace inpdir {

class TInpDirectory : public ui::Form {
 public:
  TInpDirectory();
  ~TInpDirectory() override;

  ui::DirectoryListBox* DirectoryListBox1;
  ui::DriveComboBox* DriveComboBox1;
  ui::Button* OK;
  ui::Button* Cancel;
  ui::Label* Label1;
  ui::Label* Label2;
  ui::Label* Label3;
  // 1 = OK, 2 = Cancel.
  std::int16_t DirDialogResult = 1;

  // Keeps the folder list on the picked drive; a floppy that refuses the probe with
  // "access denied" gives way to drive C.
  void DriveComboBox1Change();
  void OKClick();
  void CancelClick();
};

// Shows the dialog on directory (a text shorter than 3 characters gets a "\") and hands
// back the folder list's directory in NormalizeName form, however the dialog closed.
// Returns the dialog's DirDialogResult: 1 accepted, 2 cancelled (Cancel, Escape, or
// closing the window, which presses Cancel). A directory that cannot be entered raises
// dos::IoError before the dialog shows.
std::int16_t ChooseDirectory(const std::string& caption, std::string& directory, TInpDirectory& dialog);

// The chooser of the running copy command (its session's InpDirectory); nullptr when
// there is none.
TInpDirectory* RunningChooser();

}  // namespace inpdir
