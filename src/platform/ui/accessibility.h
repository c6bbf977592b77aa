#pragma once

namespace ui {

// Makes Qt's accessibility describe the controls it cannot know by their class: labels
// by their caption and access kind, gauges as progress bars. Safe to call more than once;
// the first call installs the descriptions for the whole program.
void InstallAccessibility();

}  // namespace ui
