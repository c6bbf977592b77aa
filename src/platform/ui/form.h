#pragma once

#include <QDialog>
#include <string>

namespace ui {

class Button;

// The modal results of buttons and of a modal run.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// A secondary window (TForm): laid out in code at fixed pixel positions, centred on the
// screen, shown modeless or modal. Escape presses the cancel button and Enter the
// default one; the buttons' modal results end a modal run. Closing the window from its
// title bar or with Alt+F4 presses an enabled cancel button too.
class Form : public QDialog {
 public:
  enum class Border { Single, Dialog };

  explicit Form(Border border);

  void SetCaption(const std::string& caption);
  std::string Caption() const;
  void SetClientSize(int width, int height);

  // Modeless: visible and brought to the front.
  void Show();
  // Hides a modeless form; ends a modal run.
  void Close();
  // Runs the form modally and returns its modal result.
  int ShowModal();
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result) { modalResult_ = result; }
  bool InModalRun() const { return inModalRun_; }

  void SetCancelButton(Button* button) { cancelButton_ = button; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // The system menu's Close. With an enabled cancel button: presses it; a modeless form
  // stays up. Without one: hides a modeless form; ends a modal run with mrCancel.
  void closeEvent(QCloseEvent* event) override;

 private:
  bool PressCancel();

  int modalResult_ = mrNone;
  bool inModalRun_ = false;
  bool centred_ = false;
  Button* cancelButton_ = nullptr;
};

// The font families of every window, best first.
QStringList FontFamilies();

// The dialogs' font, standing in for the 8-point "MS Sans Serif": 11 pixels high.
QFont DialogFont();

}  // namespace ui
