/*
 * Checks that a message box with no scripted answer throws instead of returning a choice, and that
 * posted calls run one message pass at a time.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/message_box.h"
#include "support/scripted_ui.h"
#include "windowless_ui/native.h"

namespace {

// The stand-in is only worth its tests if it never answers for a user.
TEST(WindowlessUi, ABoxThatNoTestAnswersIsAFaultThatNamesIt) {
  ui::Application app;
  try {
    app.MessageBox("Insert disk 2.", "ORV CD", ui::MB_OKCANCEL);
    FAIL() << "the box was answered";
  } catch (const std::logic_error& error) {
    EXPECT_NE(std::string(error.what()).find("ORV CD|Insert disk 2."), std::string::npos) << error.what();
  }
  // Guard reports the caught runtime_error in a box, and that unanswered box throws the
  // logic_error seen here.
  EXPECT_THROW(app.Guard([] { throw std::runtime_error("Disk full"); }), std::logic_error)
      << "the guard's error box escapes too";

  // Comes after the unanswered cases, because from here on the boxes get scripted answers.
  test::ScriptedUi scripted;
  scripted.Answer(ui::IDCANCEL);
  EXPECT_EQ(app.MessageBox("Insert disk 2.", "ORV CD", ui::MB_OKCANCEL), ui::IDCANCEL);
  EXPECT_EQ(scripted.Log(), std::vector<std::string>{"box ORV CD|Insert disk 2.|0x01"});
}

TEST(WindowlessUi, APassRunsWhatWasPostedBeforeItAndNothingOfAForgottenReceiver) {
  ui::Application app;
  std::vector<std::string> ran;
  // Only the addresses matter: they tell the two receivers apart.
  const int kept = 0;
  const int forgotten = 0;
  ui::native::Post(&kept, [&] {
    ran.push_back("first");
    ui::native::Post(&kept, [&] { ran.push_back("posted during the pass"); });
  });
  ui::native::Post(&forgotten, [&] { ran.push_back("forgotten"); });
  // Must precede the first pass, or the call would already have run.
  ui::native::ForgetPosted(&forgotten);
  app.ProcessMessages();
  // The inner call was queued while this pass ran, so it appears only after the second.
  EXPECT_EQ(ran, std::vector<std::string>{"first"});
  app.ProcessMessages();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "posted during the pass"}));
}

}  // namespace
