#pragma once

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "copy/progress_window.h"
#include "platform/ui/gauge.h"
#include "support/copy_windows.h"
#include "support/message_pass.h"

namespace test {

// Records the caption of every window that shows while it lives.
class ShownWindows : public QObject {
 public:
  ShownWindows() { qApp->installEventFilter(this); }
  ~ShownWindows() override { qApp->removeEventFilter(this); }

  const std::vector<std::string>& Captions() const { return captions_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && widget != nullptr && widget->isWindow()) {
      captions_.push_back(widget->windowTitle().toStdString());
    }
    return false;
  }

 private:
  std::vector<std::string> captions_;
};

// Looks at the progress window in every pass of message processing. Records each new
// Progress of the gauge and runs a reaction, as a user would act at that moment.
class GaugeWatch {
 public:
  std::function<void(copy::TFileCopyForm&)> OnMessages;
  const std::vector<std::int32_t>& Steps() const { return steps_; }
  std::int32_t MaxValue() const { return maxValue_; }

 private:
  void Look() {
    copy::TFileCopyForm* progress = RunningProgress();
    if (progress == nullptr) return;
    const ui::Gauge& gauge = *progress->Gauge1;
    if (steps_.empty() || steps_.back() != gauge.Progress()) steps_.push_back(gauge.Progress());
    maxValue_ = gauge.MaxValue();
    if (OnMessages) OnMessages(*progress);
  }

  std::vector<std::int32_t> steps_;
  std::int32_t maxValue_ = 0;
  EveryMessagePass pass_{[this] { Look(); }};
};

}  // namespace test
