/*
 * Turns signals, which show up as a readable descriptor, into calls on Qt's event loop through a
 * notifier that the application object owns and deletes.
 */
#include "platform/programs/end_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include "platform/host/end_signals.h"

namespace programs {

void EndOnSignals(std::function<void()> end) {
  const int descriptor = host::EndSignalsDescriptor();
  if (descriptor < 0) return;
  auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [end = std::move(end)] {
    // Drained first: a descriptor left readable would set the notifier off again.
    host::DrainEndSignals();
    end();
  });
}

}  // namespace programs
