#include <gmock/gmock.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QCoreApplication>
#include <QTest>
#include <functional>

#include "copy/progress_window.h"
#include "manual/inpdir.h"
#include "menu_fixture.h"
#include "platform/ui/drive_combo_box.h"
#include "platform/ui/gauge.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/notebook.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

using Names = std::vector<std::string>;

struct Shown {
  Names buttons;
  Names texts;
  std::string picture;  // the name of the picture's node
};

// What a screen reader can see of a window: the named objects that are not invisible.
void Collect(QAccessibleInterface* node, const QObject* picture, Shown& shown) {
  // Returning here drops the whole subtree, so nothing on a hidden page is reached, whatever state
  // its children report. Null stands for a window or child without an interface.
  if (node == nullptr || node->state().invisible) return;
  const std::string name = node->text(QAccessible::Name).toStdString();
  if (node->role() == QAccessible::Button) shown.buttons.push_back(name);
  if (node->role() == QAccessible::StaticText) shown.texts.push_back(name);
  // Found by its object and not by its role; the name stays empty when the picture is hidden, so a
  // test that expects one fails.
  if (node->object() == picture) shown.picture = name;
  for (int i = 0; i < node->childCount(); ++i) Collect(node->child(i), picture, shown);
}

Shown Tree(TMainForm* window) {
  Shown shown;
  Collect(QAccessible::queryAccessibleInterface(WidgetOf(window)), WidgetOf(window->Image1), shown);
  return shown;
}

// Goes through the whole tree without stopping at a match: among visible buttons of the same name
// the last in tree order is returned, and null when there is none. Unlike Collect it also goes
// below invisible nodes and tests each button's own state.
QAccessibleInterface* Button(QWidget* window, const std::string& name) {
  QAccessibleInterface* found = nullptr;
  // A std::function, because a lambda held by auto could not name itself in its own recursive
  // call.
  std::function<void(QAccessibleInterface*)> search = [&](QAccessibleInterface* node) {
    if (node->role() == QAccessible::Button && !node->state().invisible &&
        node->text(QAccessible::Name).toStdString() == name) {
      found = node;
    }
    for (int i = 0; i < node->childCount(); ++i) search(node->child(i));
  };
  search(QAccessible::queryAccessibleInterface(window));
  return found;
}

// Role and name of every node that is not invisible, in tree order.
using Node = std::pair<QAccessible::Role, std::string>;
void CollectNodes(QAccessibleInterface* node, std::vector<Node>& nodes) {
  if (node == nullptr || node->state().invisible) return;
  nodes.emplace_back(node->role(), node->text(QAccessible::Name).toStdString());
  for (int i = 0; i < node->childCount(); ++i) CollectNodes(node->child(i), nodes);
}

std::vector<Node> Nodes(QWidget* window) {
  std::vector<Node> nodes;
  CollectNodes(QAccessible::queryAccessibleInterface(window), nodes);
  return nodes;
}

class AccessibilityTest : public test::MenuTest {};

struct PageView {
  const char* name;
  std::vector<const char*> products;
  Names buttons;  // in the order of the layout
  Names texts;
};

TEST_F(AccessibilityTest, TheWindowListsTheShownPagesItemsAsNamedButtonsAndThePictureAsORV) {
  const PageView views[] = {
      {"Everything",
       {test::kBramble, test::kQuillon, test::kVantor, test::kMarlo},
       {"Install 3.1", "Create 3.1 Installation Disks", "Copy 3.1 Manual", "Install 2.24",
        "Create 2.24 Installation Disks", "Copy 2.24 Manual", "Install Acrobat Reader", "Exit",
        "ORV Quillon Installation", "ORV Vantor Installation", "ORV Marlo Installation"},
       {"ORV Bramble"}},
      {"Quillon",
       {test::kQuillon},
       {"Copy Manual", "ORV Bramble Installation", "Install Acrobat Reader", "Exit", "ORV Quillon Installation"},
       {}},
  };
  for (const PageView& view : views) {
    SCOPED_TRACE(view.name);
    test::TempDrives cd;
    cd.Map('D', true);
    cd.SetCurrent('D');
    for (const char* product : view.products) cd.Write('D', product, "setup\n");
    // Without this reset two applications would exist for a moment, as make_unique builds the new
    // one before the assignment destroys the old.
    app.reset();
    app = std::make_unique<ui::Application>();
    TMainForm* form = CreateMenu();
    Show(form);
    // Read after Show: Qt reports a widget that is not shown as invisible, and the walk would come
    // back empty.
    const Shown shown = Tree(form);
    EXPECT_EQ(shown.buttons, view.buttons);
    EXPECT_EQ(shown.texts, view.texts) << "the shadows are not read out twice";
    EXPECT_EQ(shown.picture, "ORV");
  }
}

// The press returns before the command runs: a command may hold a modal window open,
// and the screen reader waits for the press to return.
TEST_F(AccessibilityTest, ThePressActionRunsTheItemsCommandFromTheEventLoop) {
  AddProducts('D', {test::kBramble});
  TMainForm* form = CreateMenu();
  Show(form);
  QAccessibleInterface* reader = Button(WidgetOf(form), "Install Acrobat Reader");
  ASSERT_NE(reader, nullptr);
  ASSERT_NE(reader->actionInterface(), nullptr);
  EXPECT_EQ(reader->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
  reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(scripted.Log().empty()) << "nothing ran inside the press";
  QCoreApplication::processEvents();
  EXPECT_EQ(scripted.Log(),
            std::vector<std::string>{
                "box ORV CD|Cannot start D:\\ACROBAT\\AR32E30.EXE.\nIts folder does not exist.|0x10"});
  EXPECT_FALSE(app->Terminated());

  QAccessibleInterface* exit = Button(WidgetOf(form), "Exit");
  ASSERT_NE(exit, nullptr);
  exit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  EXPECT_TRUE(app->Terminated());
}

// Every page holds an "Exit"; only the shown page's one acts.
TEST_F(AccessibilityTest, TheItemsOfHiddenPagesAreInvisibleAndRefuseThePress) {
  AddProducts('D', {test::kVantor});
  TMainForm* form = CreateMenu();
  Show(form);
  int hidden = 0;
  for (ui::Label* item : form->ItemLabels()) {
    if (WidgetOf(item)->isVisible()) continue;
    ++hidden;
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(WidgetOf(item));
    ASSERT_NE(node, nullptr);
    SCOPED_TRACE(node->text(QAccessible::Name).toStdString());
    EXPECT_TRUE(node->state().invisible);
    EXPECT_TRUE(node->actionInterface()->actionNames().isEmpty());
    node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  }
  EXPECT_GT(hidden, 0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(scripted.Log().empty());
  EXPECT_FALSE(app->Terminated()) << "no hidden Exit ended the menu";
}

TEST_F(AccessibilityTest, TheChoosersControlsAreNamedByTheirCaptions) {
  inpdir::TInpDirectory chooser;
  WidgetOf(&chooser)->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(&chooser)));
  using testing::Contains;
  const std::vector<Node> nodes = Nodes(WidgetOf(&chooser));
  EXPECT_THAT(nodes, Contains(Node{QAccessible::Dialog, "Select Directory"}));
  EXPECT_THAT(nodes, Contains(Node{QAccessible::Button, "OK"}));
  EXPECT_THAT(nodes, Contains(Node{QAccessible::Button, "Cancel"}));
  EXPECT_THAT(nodes, Contains(Node{QAccessible::List, "Folders"}));
  EXPECT_THAT(nodes, Contains(Node{QAccessible::ComboBox, "Drives"}));
  EXPECT_THAT(nodes, Contains(Node{QAccessible::StaticText, "Folders:"}));
  EXPECT_THAT(nodes, Contains(Node{QAccessible::StaticText, chooser.Label1->Caption()})) << "the folder shown";

  QAccessibleInterface* drives = QAccessible::queryAccessibleInterface(WidgetOf(chooser.DriveComboBox1));
  EXPECT_EQ(drives->text(QAccessible::Value), WidgetOf(chooser.DriveComboBox1)->currentText());
  const auto labels = drives->relations(QAccessible::Label);
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels.front().first->text(QAccessible::Name), "Drives:");
  // Each caption with a colon names the control of that name.
  for (ui::Label* label : {chooser.Label2, chooser.Label3}) {
    const auto named = QAccessible::queryAccessibleInterface(WidgetOf(label))->relations(QAccessible::Labelled);
    ASSERT_EQ(named.size(), 1) << label->Caption();
    EXPECT_EQ(named.front().first->text(QAccessible::Name).toStdString() + ":", label->Caption());
  }
}

TEST_F(AccessibilityTest, TheProgressWindowNamesItsStatusAndButtonAndReadsOutThePercentage) {
  copy::CopySession session;
  copy::TFileCopyForm progress(session);
  progress.Label1->SetCaption("Creating Disk 1 ...");
  progress.Gauge1->SetMaxValue(200);
  progress.Gauge1->SetProgress(50);
  WidgetOf(&progress)->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(&progress)));
  const std::vector<Node> nodes = Nodes(WidgetOf(&progress));
  EXPECT_THAT(nodes, testing::Contains(Node{QAccessible::StaticText, "Creating Disk 1 ..."}));
  EXPECT_THAT(nodes, testing::Contains(Node{QAccessible::Button, "Cancel"}));
  QAccessibleInterface* gauge = QAccessible::queryAccessibleInterface(WidgetOf(progress.Gauge1));
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->role(), QAccessible::ProgressBar);
  EXPECT_EQ(gauge->text(QAccessible::Value), "25%");
  EXPECT_EQ(gauge->text(QAccessible::Name), WidgetOf(&progress)->windowTitle());
  QAccessibleValueInterface* value = gauge->valueInterface();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->currentValue().toInt(), 50);
  EXPECT_EQ(value->minimumValue().toInt(), 0);
  EXPECT_EQ(value->maximumValue().toInt(), 200);
  progress.Gauge1->SetProgress(150);
  EXPECT_EQ(value->currentValue().toInt(), 150);
}

}  // namespace
