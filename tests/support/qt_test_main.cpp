/*
 * Runs the tests inside one Qt application, with program state and then the pointer reset before
 * each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "support/pointer_state.h"
#include "support/program_state.h"

namespace {

QtMessageHandler standardHandler = nullptr;

// The offscreen platform warns each time a window is raised; nothing else is dropped.
void QuietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith("This plugin does not support")) return;
  standardHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  // The 0 keeps a platform the caller has set. This must precede QApplication, which reads the
  // variable.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The handler replaced here is the one QuietOffscreen passes messages on to.
  standardHandler = qInstallMessageHandler(QuietOffscreen);
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new test::ProgramStateReset);
  testing::UnitTest::GetInstance()->listeners().Append(new test::PointerReset);
  return RUN_ALL_TESTS();
}
