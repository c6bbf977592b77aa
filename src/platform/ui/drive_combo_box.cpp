/*
 * Offers the mapped drives in a combo box and reports a change of drive through OnChange. Fill
 * adds items and letters_ in the same order, which lets IndexOf and Picked translate between a
 * letter and its position. A user's pick and a call from code both end in SetDrive.
 */
#include "platform/ui/drive_combo_box.h"

#include <QStyle>
#include <algorithm>
#include <string>

#include "platform/dos/drive_table.h"
#include "platform/dos/find.h"
#include "platform/dos/short_names.h"
#include "platform/ui/application.h"
#include "platform/ui/qt/accessibility.h"
#include "platform/ui/qt/ansi_text.h"
#include "platform/ui/qt/drive_combo_box_widget.h"

namespace ui {
namespace {

std::string VolumeLabel(char letter) {
  dos::SearchRec entry;
  for (int found = dos::FindFirst(std::string(1, letter) + ":\\*.*", dos::faVolumeID, entry); found == 0;
       found = dos::FindNext(entry)) {
    // The attribute is tested on each match, so other entries are passed over; a drive without a
    // label gives an empty text.
    if ((entry.Attr & dos::faVolumeID) != 0) return entry.Name;
  }
  return {};
}

std::string DriveText(char letter) {
  std::string text = std::string(1, letter) + ":";
  if (const std::string label = VolumeLabel(letter); !label.empty()) text += " " + label;
  return dos::UpperCase(text);
}

QStyle::StandardPixmap DriveIcon(const dos::DriveMapping& drive) {
  if (drive.letter == 'A' || drive.letter == 'B') return QStyle::SP_DriveFDIcon;
  return drive.readOnly ? QStyle::SP_DriveCDIcon : QStyle::SP_DriveHDIcon;
}

}  // namespace

DriveComboBox::DriveComboBox(Control* parent)
    : Control(parent, new native::DriveComboBoxWidget(*this, native::WidgetOf(parent))) {
  native::InstallAccessibility();
  Fill();
  drive_ = dos::UpperCase(dos::GetDir(0).front());
  QComboBox* box = native::WidgetOf(this);
  box->setCurrentIndex(IndexOf(drive_));
  // Qt emits activated for the user's picks only, so setCurrentIndex in SetDrive does not lead
  // back here.
  QObject::connect(box, &QComboBox::activated, box, [this](int index) { Picked(index); });
}

void DriveComboBox::Fill() {
  QComboBox* box = native::WidgetOf(this);
  for (char letter : dos::Drives().Letters()) {
    const dos::DriveMapping* drive = dos::Drives().Find(letter);
    box->addItem(box->style()->standardIcon(DriveIcon(*drive)), native::FromAnsi(DriveText(letter)));
    letters_.push_back(letter);
  }
}

int DriveComboBox::IndexOf(char letter) const {
  const auto found = std::find(letters_.begin(), letters_.end(), letter);
  // Qt takes -1 as "no item", so the result can go straight to setCurrentIndex.
  return found == letters_.end() ? -1 : static_cast<int>(found - letters_.begin());
}

void DriveComboBox::SetDrive(char letter) {
  letter = dos::UpperCase(letter);
  QComboBox* box = native::WidgetOf(this);
  // After a pick the box already shows the new item, so the change is detected by drive_, not by
  // the index.
  if (letter == drive_ && box->currentIndex() >= 0) return;
  // Stored before OnChange runs, so the handler already reads the new letter from Drive.
  drive_ = letter;
  box->setCurrentIndex(IndexOf(letter));
  if (OnChange) OnChange();
}

void DriveComboBox::Picked(int index) {
  if (index < 0 || index >= static_cast<int>(letters_.size())) return;
  App().Guard([this, index] { SetDrive(letters_[static_cast<std::size_t>(index)]); });
}

}  // namespace ui
