/*
 * Works the menu by keyboard and reads the result back from the labels: the highlighted item is
 * the one whose text is lime. ShowMenu picks the page through the products it puts on D:, Press
 * sends a key to the window, and Walk records the highlight after each press. The tests cover the
 * order of the walk, how pointer and keys share one highlight, and what the activating keys run.
 */
#include <QTest>
#include <QWindow>

#include "menu_fixture.h"
#include "platform/ui/label.h"
#include "platform/ui/notebook.h"
#include "support/menu_points.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

using Names = std::vector<std::string>;

class KeyboardTest : public test::MenuTest {
 protected:
  // Every product: the page "Everything".
  TMainForm* ShowMenu(const std::vector<const char*>& products = {test::kBramble, test::kQuillon, test::kVantor,
                                                                  test::kMarlo}) {
    // The products decide the page: all four give "Everything", kVantor alone gives page 2. They
    // have to be on the drive before the menu is created.
    AddProducts('D', products);
    TMainForm* form = CreateMenu();
    Show(form);
    return form;
  }

  // Through the window, as the platform delivers a key: to the focused widget, if any.
  static void Press(TMainForm* form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The window handle exists once the form has been shown, so ShowMenu comes first.
    QTest::keyClick(WidgetOf(form)->windowHandle(), key, modifiers);
  }

  // Returns all lime items, not just the first, so that two highlights at once can be noticed.
  static Names Lime(const TMainForm* form) {
    Names lime;
    for (const ui::Label* item : form->ItemLabels()) {
      if (item->FontColor() == ui::Color{0, 255, 0}) lime.push_back(WidgetOf(item)->objectName().toStdString());
    }
    return lime;
  }

  // The lime item after each key.
  static Names Walk(TMainForm* form, Qt::Key key, Qt::KeyboardModifiers modifiers, int keys) {
    Names walk;
    for (int i = 0; i < keys; ++i) {
      Press(form, key, modifiers);
      const Names lime = Lime(form);
      // A count other than one goes in as text, such as "(0 lime)" or "(2 lime)", so a failed
      // comparison shows at which key the highlight went wrong.
      walk.push_back(lime.size() == 1 ? lime.front()
                                      : std::string("(").append(std::to_string(lime.size())).append(" lime)"));
    }
    return walk;
  }
};

// From the top of the page down, whatever the order the labels were created in.
const Names kEverythingInPageOrder = {"Label50", "Label52", "Label54", "Label58", "Label60", "Label62",
                                      "Label68", "Label70", "Label72", "Label64", "Label66"};

TEST_F(KeyboardTest, NothingIsFocusedOrLitBeforeTheFirstKey) {
  TMainForm* form = ShowMenu();
  EXPECT_EQ(WidgetOf(form)->focusWidget(), nullptr);
  EXPECT_EQ(Lime(form), Names{});
  // With no item focused, neither key has anything to run.
  Press(form, Qt::Key_Return);
  Press(form, Qt::Key_Space);
  EXPECT_FALSE(app->Terminated());
  EXPECT_TRUE(scripted.Boxes().empty());
}

struct Direction {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  bool forward;
};

TEST_F(KeyboardTest, EveryMovingKeyWalksTheShownPageInPageOrderAndWrapsRound) {
  // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still set.
  const Direction directions[] = {
      {"Tab", Qt::Key_Tab, Qt::NoModifier, true},
      {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, false},
      {"Down", Qt::Key_Down, Qt::NoModifier, true},
      {"Right", Qt::Key_Right, Qt::NoModifier, true},
      {"Up", Qt::Key_Up, Qt::NoModifier, false},
      {"Left", Qt::Key_Left, Qt::NoModifier, false},
      {"keypad Down", Qt::Key_Down, Qt::KeypadModifier, true},
  };
  // The page has eleven items and the walk takes twelve keys, so the twelfth has to come back to
  // the first: Label50 going forward, Label66 going backward.
  Names forward = kEverythingInPageOrder;
  forward.push_back(forward.front());
  Names backward(kEverythingInPageOrder.rbegin(), kEverythingInPageOrder.rend());
  backward.push_back(backward.front());
  for (const Direction& direction : directions) {
    SCOPED_TRACE(direction.name);
    // A new menu for each key, so that each walk starts with nothing focused.
    app.reset();
    app = std::make_unique<ui::Application>();
    TMainForm* form = ShowMenu();
    EXPECT_EQ(Walk(form, direction.key, direction.modifiers, 12), direction.forward ? forward : backward);
  }
}

TEST_F(KeyboardTest, OnlyTheShownPagesItemsAreVisited) {
  TMainForm* form = ShowMenu({test::kVantor});
  ASSERT_EQ(form->Notebook1->PageIndex(), 2);
  // Five items and six keys: from Label30 at the top down to Label28, then round to Label30.
  EXPECT_EQ(Walk(form, Qt::Key_Tab, Qt::NoModifier, 6),
            (Names{"Label30", "Label24", "Label22", "Label26", "Label28", "Label30"}));
}

TEST_F(KeyboardTest, ThePointerTakesTheHighlightBackAndTheKeysGoOnFromIt) {
  TMainForm* form = ShowMenu();
  // Leaves the focus on Label52, the second item, for the pointer to take away.
  Walk(form, Qt::Key_Tab, Qt::NoModifier, 2);
  QTest::mouseMove(WidgetOf(form), CentreOf(form, "Label60"));
  EXPECT_EQ(Lime(form), Names{"Label60"});
  EXPECT_EQ(WidgetOf(form)->focusWidget(), nullptr) << "the focused item gave the focus up";
  Press(form, Qt::Key_Return);
  EXPECT_TRUE(scripted.Boxes().empty()) << "nothing is focused, so nothing runs";
  EXPECT_EQ(Walk(form, Qt::Key_Down, Qt::NoModifier, 1), Names{"Label62"})
      << "on from the item under the pointer";

  QTest::mouseMove(WidgetOf(form), test::OffTheItems());
  EXPECT_EQ(Lime(form), Names{});
  EXPECT_EQ(WidgetOf(form)->focusWidget(), nullptr);
  // Leaving the items also clears the place to go on from: Up lands on Label66, the last item, as
  // in a fresh menu, and not on Label60 above the item lit before.
  EXPECT_EQ(Walk(form, Qt::Key_Up, Qt::NoModifier, 1), Names{"Label66"});
  QTest::mouseMove(WidgetOf(form), CentreOf(form, "Label66"));
  EXPECT_EQ(WidgetOf(form)->focusWidget(), WidgetOf(form->FindLabel("Label66")))
      << "moving within the focused item keeps it";
}

struct Activation {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

// Uses two items with different effects: the reader's item shows a box and the menu stays, "Exit"
// ends it.
TEST_F(KeyboardTest, ReturnEnterAndSpaceRunTheFocusedItemAsAClickWould) {
  const Activation keys[] = {{"Return", Qt::Key_Return, Qt::NoModifier},
                             {"Enter", Qt::Key_Enter, Qt::KeypadModifier},
                             {"Space", Qt::Key_Space, Qt::NoModifier}};
  for (const Activation& activation : keys) {
    SCOPED_TRACE(activation.name);
    app.reset();
    app = std::make_unique<ui::Application>();
    TMainForm* form = ShowMenu({test::kMarlo});
    // The boxes add up over the three keys, so the check is for one more than before.
    const std::size_t boxes = scripted.Boxes().size();
    Press(form, Qt::Key_Up);  // "Exit", the lowest item
    Press(form, Qt::Key_Up);  // "Install Acrobat Reader", with no installer on the CD
    ASSERT_EQ(Lime(form), Names{"Label40"});
    Press(form, activation.key, activation.modifiers);
    EXPECT_EQ(scripted.Boxes().size(), boxes + 1);
    EXPECT_FALSE(app->Terminated());
    // Reaches "Exit" only if the focus is still on Label40 after the box.
    Press(form, Qt::Key_Down);
    Press(form, activation.key, activation.modifiers);
    EXPECT_TRUE(app->Terminated());
  }
}

TEST_F(KeyboardTest, AKeyHeldDownRunsTheCommandOnce) {
  TMainForm* form = ShowMenu({test::kMarlo});
  Press(form, Qt::Key_Up);
  Press(form, Qt::Key_Up);
  ASSERT_EQ(Lime(form), Names{"Label40"});
  QTest::keyPress(WidgetOf(form)->windowHandle(), Qt::Key_Return);
  // The last argument marks the event as an auto-repeat, which is what a held key sends after its
  // first press. If the repeat ran the command too, the log would hold two entries.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString("\r"), true);
  QCoreApplication::sendEvent(WidgetOf(form->FindLabel("Label40")), &repeat);
  QTest::keyRelease(WidgetOf(form)->windowHandle(), Qt::Key_Return);
  EXPECT_EQ(scripted.Log().size(), 1u);
}

}  // namespace
