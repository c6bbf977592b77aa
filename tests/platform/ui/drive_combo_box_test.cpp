/*
 * Checks how a drive combo box lists the mapped drives, which row it selects and when it fires
 * OnChange. The same change is made from code with SetDrive and by the user with mouse or
 * keyboard, because the two differ when the handler throws: from code the exception reaches the
 * caller, from the user it becomes a message box. Most handlers append Drive() to a string, which
 * records how often they ran and which letter was already in force at that moment.
 */
#include "platform/ui/drive_combo_box.h"

#include <gtest/gtest.h>

#include <QTest>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/ui/application.h"
#include "support/app_test.h"
#include "support/scripted_ui.h"
#include "support/temp_drives.h"
#include "support/user_actions.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

class DriveComboBoxTest : public test::AppTest {
 protected:
  // Gives the rows A, C and D at indexes 0, 1 and 2, with C current before a combo box is built. D
  // is mapped onto a folder inside C, and that folder's name appears as its label.
  DriveComboBoxTest() {
    drives.Map('A');
    drives.Map('C');
    drives.MapTo('D', drives.MakeDir('C', "cdrom"), true);
    drives.SetCurrent('C');
  }

  std::vector<std::string> Texts(const ui::DriveComboBox& combo) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(WidgetOf(&combo)->count()));
    for (int i = 0; i < WidgetOf(&combo)->count(); ++i)
      texts.push_back(WidgetOf(&combo)->itemText(i).toStdString());
    return texts;
  }
};

TEST_F(DriveComboBoxTest, ListsTheDrivesWithTheirLabelsInUpperCaseAndSelectsTheCurrentOne) {
  ui::DriveComboBox combo(nullptr);
  EXPECT_EQ(Texts(combo), (std::vector<std::string>{"A: A", "C: C", "D: CDROM"}));
  EXPECT_EQ(combo.Drive(), 'C');
  EXPECT_EQ(WidgetOf(&combo)->currentIndex(), 1);
}

TEST_F(DriveComboBoxTest, SettingAnotherLetterSelectsItAndFiresOnChangeOnce) {
  ui::DriveComboBox combo(nullptr);
  std::string fired;
  combo.OnChange = [&] { fired += combo.Drive(); };

  combo.SetDrive('d');
  EXPECT_EQ(fired, "D");
  EXPECT_EQ(combo.Drive(), 'D');
  EXPECT_EQ(WidgetOf(&combo)->currentIndex(), 2);

  combo.SetDrive('D');
  // A lower-case letter counts as the same drive, so the string still holds the single "D" from
  // the first change.
  combo.SetDrive('d');
  EXPECT_EQ(fired, "D") << "the selected letter changes nothing, in either case";
}

TEST_F(DriveComboBoxTest, AnUnlistedLetterLeavesNothingSelectedAndTheNextSetFiresAgain) {
  ui::DriveComboBox combo(nullptr);
  int fired = 0;
  combo.OnChange = [&] { ++fired; };

  // Q has no row, so the index becomes -1, yet Drive() still answers with the letter. Setting Q a
  // second time fires again, since the test for "no change" needs a selected row.
  combo.SetDrive('Q');
  EXPECT_EQ(combo.Drive(), 'Q');
  EXPECT_EQ(WidgetOf(&combo)->currentIndex(), -1);
  combo.SetDrive('Q');
  EXPECT_EQ(fired, 2) << "while nothing is selected every letter fires";
}

TEST_F(DriveComboBoxTest, AnErrorOfOnChangeFromCodeReachesTheCaller) {
  ui::DriveComboBox combo(nullptr);
  combo.OnChange = [] { dos::Check(dos::kInvalidDrive); };
  // The handler's exception passes through SetDrive to the caller, and no box is shown for it.
  EXPECT_THROW(combo.SetDrive('A'), dos::IoError);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(DriveComboBoxTest, ADrivePickedWithTheMouseFiresOnChange) {
  ui::DriveComboBox combo(nullptr);
  WidgetOf(&combo)->resize(206, 19);
  WidgetOf(&combo)->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(&combo)));
  std::string fired;
  combo.OnChange = [&] { fired += combo.Drive(); };

  test::PickComboItem(*WidgetOf(&combo), 0);
  EXPECT_EQ(fired, "A");
  test::PickComboItem(*WidgetOf(&combo), 0);
  EXPECT_EQ(fired, "A") << "picking the selected drive again fires nothing";
}

TEST_F(DriveComboBoxTest, ADrivePickedWithTheKeyboardFiresOnChange) {
  ui::DriveComboBox combo(nullptr);
  WidgetOf(&combo)->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(&combo)));
  std::string fired;
  combo.OnChange = [&] { fired += combo.Drive(); };

  // Starting at C, Down selects D, Up returns to C and the second Up reaches A. Each step fires at
  // once, without the list being opened, which gives "DCA".
  QTest::keyClick(WidgetOf(&combo), Qt::Key_Down);
  QTest::keyClick(WidgetOf(&combo), Qt::Key_Up);
  QTest::keyClick(WidgetOf(&combo), Qt::Key_Up);
  EXPECT_EQ(fired, "DCA");
}

TEST_F(DriveComboBoxTest, AnErrorOfAUserPickIsShownInTheDefaultBoxAndThePickStays) {
  ui::DriveComboBox combo(nullptr);
  WidgetOf(&combo)->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(&combo)));
  combo.OnChange = [] { dos::Check(dos::kInvalidDrive); };

  // Row 2 is D. The selection is made before the handler fails and is not taken back, so both
  // Drive() and the index stay on it.
  test::PickComboItem(*WidgetOf(&combo), 2);
  EXPECT_EQ(boxes.Log(), (std::vector<std::string>{"box ORV CD|Invalid drive.|0x10"}));
  EXPECT_EQ(combo.Drive(), 'D');
  EXPECT_EQ(WidgetOf(&combo)->currentIndex(), 2);
}

}  // namespace
