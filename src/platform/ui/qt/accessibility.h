#pragma once

namespace ui::native {

// Makes Qt's accessibility describe the controls it cannot know by their class: labels
// by their caption and access kind, gauges as progress bars with their values, the drive
// box by its name. A label whose caption is a control's name with a colon ("Drives:")
// is that control's label, as a QLabel is its buddy's. Safe to call more than once;
// the first call installs the descriptions for the whole program.
void InstallAccessibility();

}  // namespace ui::native
