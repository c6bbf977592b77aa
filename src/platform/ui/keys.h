#pragma once

namespace ui {

// The keys that the windows' own handlers tell apart; every other one is Other.
enum class Key { Other, Up, Down, Left, Right, Return, Enter, Space };

// A key press as a form's OnKeyDown sees it. The keypad is no modifier: its arrows and
// Enter are the keys themselves.
struct KeyEvent {
  Key key = Key::Other;
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool meta = false;
  bool autoRepeat = false;  // sent again while the key is held down

  bool Plain() const { return !shift && !control && !alt && !meta; }
};

}  // namespace ui
