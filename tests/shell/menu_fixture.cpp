/*
 * Gives the menu tests a drive table, a mount table and an application of their own, and clears
 * the globals afterwards. A test adds products, then calls CreateMenu and Show, in that order.
 */
#include "menu_fixture.h"

#include <QTest>

#include "platform/dos/params.h"
#include "platform/host/mounts.h"
#include "platform/ui/label.h"
#include "shell/cd_search.h"
#include "support/widgets.h"

namespace test {

using ui::native::WidgetOf;

MenuTest::MenuTest()
    : savedMountTable(host::SetMountTable(mountTable.string())), app(std::make_unique<ui::Application>()) {
  drives.Map('D', true);
  drives.Map('E');
  drives.SetCurrent('D');
  app->SetTitle(kAppTitle);
}

MenuTest::~MenuTest() {
  // The application goes first, while the globals it may still use are in place.
  app.reset();
  dos::SetParams({});
  MainForm = nullptr;
  cdsearch::CdNamedByOption = false;
  host::SetMountTable(savedMountTable);
}

void MenuTest::AddProducts(char letter, const std::vector<const char*>& products, const std::string& below) {
  for (const char* product : products) drives.Write(letter, below + "/" + product, "setup\n");
}

TMainForm* MenuTest::CreateMenu(const std::vector<std::string>& arguments) {
  dos::SetParams(arguments);
  MainForm = app->CreateForm<TMainForm>();
  return MainForm;
}

void MenuTest::Show(TMainForm* form) {
  WidgetOf(form)->show();
  // A failed ASSERT returns from Show alone; the calling test goes on.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(form)));
}

QPoint MenuTest::CentreOf(TMainForm* form, const std::string& label) const {
  const ui::Label* found = form->FindLabel(label);
  // Throws because GoogleTest's ASSERT macros can't be used in a function that returns a value.
  if (found == nullptr) throw std::logic_error("no label " + label);
  return WidgetOf(found)->mapTo(WidgetOf(form), WidgetOf(found)->rect().center());
}

}  // namespace test
