/*
 * Builds the modal folder picker and runs it for a caller. The constructor wires the controls so
 * that a change in the drive box moves the folder list, while the two buttons write the dialog's
 * result code. ChooseDirectory seeds list and drive box from the caller's path, blocks in
 * ShowModal and then reads the folder back out of the list. The running copy session keeps a plain
 * pointer to the dialog, which RunningChooser hands out and the destructor withdraws.
 */
#include "manual/inpdir.h"

#include "copy/copy_session.h"
#include "fileutil/fileutil.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/file.h"
#include "platform/ui/button.h"
#include "platform/ui/directory_list_box.h"
#include "platform/ui/drive_combo_box.h"
#include "platform/ui/label.h"

namespace inpdir {

namespace {

constexpr unsigned kProbeRecordSize = 128;

ui::Label* MakeLabel(ui::Control* parent, int left, int top, const std::string& caption) {
  auto* label = new ui::Label(parent);
  label->Move(left, top);
  label->SetCaption(caption);
  return label;
}

ui::Button* MakeButton(ui::Form* form, int top, const std::string& caption, int modalResult) {
  auto* button = new ui::Button(form, caption);
  button->SetBounds(224, top, 77, 24);
  button->SetModalResult(modalResult);
  return button;
}

}  // namespace

TInpDirectory::TInpDirectory() : ui::Form(ui::Form::Border::Dialog) {
  SetCaption("Select Directory");
  SetClientSize(303, 232);

  DirectoryListBox1 = new ui::DirectoryListBox(this);
  DirectoryListBox1->SetBounds(9, 42, 206, 139);
  DirectoryListBox1->SetItemHeight(16);
  DriveComboBox1 = new ui::DriveComboBox(this);
  DriveComboBox1->SetBounds(9, 202, 206, 19);
  DriveComboBox1->OnChange = [this] { DriveComboBox1Change(); };
  OK = MakeButton(this, 9, "&OK", ui::mrOk);
  OK->SetDefault(true);
  OK->OnClick = [this] { OKClick(); };
  Cancel = MakeButton(this, 38, "&Cancel", ui::mrCancel);
  Cancel->SetCancel(true);
  Cancel->OnClick = [this] { CancelClick(); };
  Label1 = MakeLabel(this, 12, 22, "Label1");
  Label2 = MakeLabel(this, 11, 5, "Folders:");
  Label3 = MakeLabel(this, 11, 186, "Drives:");
  DirectoryListBox1->SetDirLabel(Label1);
  DirectoryListBox1->SetAccessibleName("Folders");
  DriveComboBox1->SetAccessibleName("Drives");

  SetTabOrder(DirectoryListBox1, OK);
  SetTabOrder(OK, Cancel);
  SetTabOrder(Cancel, DriveComboBox1);
  DirectoryListBox1->SetFocus();
}

TInpDirectory::~TInpDirectory() {
  copy::CopySession* session = copy::RunningSession();
  // The session outlives the dialog, so a pointer left in it would dangle for RunningChooser. The
  // comparison keeps one dialog's end from clearing the entry of another.
  if (session != nullptr && session->InpDirectory == this) session->InpDirectory = nullptr;
}

void TInpDirectory::DriveComboBox1Change() {
  const char letter = DriveComboBox1->Drive();
  if (letter == 'A' || letter == 'B') {
    // Opening a file in the root makes the floppy answer for itself. The pending code is dropped
    // first, so the one read afterwards comes from this Reset and not from an earlier call.
    dos::File probe(std::string(1, letter) + ":\\$.$");
    (void)dos::IOResult();
    (void)probe.Reset(dos::FileMode::ReadWrite, kProbeRecordSize);
    // Taken before Close, which may leave a code of its own.
    const int result = dos::IOResult();
    if (probe.IsOpen()) (void)probe.Close();
    // Other codes, such as 2 for a missing probe file, keep the picked letter.
    if (result == dos::kAccessDenied) DriveComboBox1->SetDrive('C');
  }
  // Asks the box again instead of using letter, which is stale once the box was put on C.
  DirectoryListBox1->SetDrive(DriveComboBox1->Drive());
}

void TInpDirectory::OKClick() { DirDialogResult = 1; }

void TInpDirectory::CancelClick() { DirDialogResult = 2; }

std::int16_t ChooseDirectory(const std::string& caption, std::string& directory, TInpDirectory& dialog) {
  dialog.SetCaption(caption);
  dialog.DirDialogResult = 1;
  // CopyManual's "C:" has 2 characters and becomes "C:\", the root; a bare "C:" would mean the
  // current folder of C in a DOS path.
  if (directory.size() < 3) directory += '\\';
  dialog.DirectoryListBox1->SetDirectory(directory);
  dialog.DriveComboBox1->SetDrive(dialog.DirectoryListBox1->Drive());
  (void)dialog.ShowModal();
  // This runs after a cancel too, so a caller must test the result before it uses directory.
  directory = fileutil::ShortString(dialog.DirectoryListBox1->Directory());
  fileutil::NormalizeName(directory);
  return dialog.DirDialogResult;
}

TInpDirectory* RunningChooser() {
  const copy::CopySession* session = copy::RunningSession();
  // The cast is unchecked: InpDirectory may only ever be set to a TInpDirectory.
  return session == nullptr ? nullptr : static_cast<TInpDirectory*>(session->InpDirectory);
}

}  // namespace inpdir
