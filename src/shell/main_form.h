#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fileutil/cd_root.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"

namespace copy {
class CopySession;
class PreparedCd;
}  // namespace copy

namespace programs {
struct CdView;
}  // namespace programs

namespace ui {
class Image;
class Label;
class Notebook;
}  // namespace ui

// The application's title: the caption of the default error box and of the menu's own
// messages.
inline constexpr char kAppTitle[] = "ORV CD";

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// The menu window: the picture on the left, the notebook of menu pages on the right.
class TMainForm : public ui::Form {
 public:
  // Builds the layout, then runs FormCreate.
  TMainForm();

  ui::Image* Image1 = nullptr;  // gone once FormClose has run
  ui::Notebook* Notebook1 = nullptr;

  // The label of a layout name such as "Label50"; nullptr for any other name.
  ui::Label* FindLabel(const std::string& name) const;
  // The front item labels of all five pages, in layout order.
  const std::vector<ui::Label*>& ItemLabels() const { return items_; }

  void FormCreate();
  void FormClose(TCloseAction& Action);
  void LabelMouseMove(ui::Label* Sender);
  void MouseMove();
  void LabelClick(ui::Label* Sender);

 private:
  void BuildLayout();
  // Tab, Shift+Tab and the arrow keys move the keyboard focus over the shown page's
  // items; Return, Enter and Space run the focused one.
  bool KeyDown(const ui::KeyEvent& key);
  // Closing the main window runs FormClose and, unless it keeps the window open, ends
  // the application.
  bool CloseMenu();
  // A pointer movement off the items: the highlight and the keyboard focus go.
  void PointerMove();
  // The items of the shown page, from the top of the page down.
  std::vector<ui::Label*> ShownItems() const;
  // The item that has the keyboard focus, or nullptr.
  ui::Label* KeyboardItem() const;
  void MoveKeyboardFocus(bool forward);
  // The pointer takes the highlight back: a focused item other than keep loses the focus.
  void DropKeyboardFocus(const ui::Label* keep);
  void RunCopyCommand(void (*command)(copy::CopySession&, const std::string&), const std::string& MenuKey);
  // A running copy is cancelled first; the program ends once it has stopped.
  void LaunchSetup(const std::string& dir);
  void StartReaderInstaller();
  // Starts a program of the CD (program: its DOS path there), which sees the CD at its
  // letter; false when it did not start.
  bool StartFromCd(const std::string& CmdLine, const std::string& program);
  // A host copy of an image CD for its program to start from; nothing when it was
  // cancelled or cannot be made (a box says why).
  std::unique_ptr<copy::PreparedCd> Prepared(const std::string& program);
  // Starts a program; a failure is reported and gives false.
  bool StartProgram(const std::string& CmdLine, const programs::CdView& cd);
  void ReportStartFailure(const std::string& text);

  std::map<std::string, ui::Label*> labels_;  // by layout name
  std::vector<ui::Label*> items_;
};

// The main window, once the application has created it.
extern TMainForm* MainForm;
