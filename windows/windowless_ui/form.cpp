#include "platform/ui/form.h"

#include "windowless_ui/native.h"

namespace ui {
namespace {
int forms = 0;

// A form's widget, counted while it exists.
class FormWidget : public native::Widget {
 public:
  explicit FormWidget(Form& form) : Widget(form, nullptr) { ++forms; }
  ~FormWidget() override { --forms; }
  FormWidget(const FormWidget&) = delete;
  FormWidget& operator=(const FormWidget&) = delete;
};

}  // namespace

Form::Form(Border) : Control(nullptr, new FormWidget(*this)) {}

void Form::SetCaption(const std::string& caption) { native::WidgetOf(this)->caption = caption; }

std::string Form::Caption() const { return native::WidgetOf(this)->caption; }

void Form::SetClientSize(int width, int height) { SetBounds(Left(), Top(), width, height); }

// No client area is painted.
void Form::SetColor(Color) {}

void Form::Show() { native::WidgetOf(this)->visible = true; }

// No modal run is ever entered: nothing would end it.
void Form::Close() { native::WidgetOf(this)->visible = false; }

namespace native {
int FormCount() { return forms; }
}  // namespace native

}  // namespace ui
