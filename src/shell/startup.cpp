#include "fileutil/fileutil.h"
#include "platform/dos/drives.h"
#include "platform/dos/params.h"
#include "platform/ui/application.h"
#include "platform/ui/image.h"
#include "platform/ui/message_box.h"
#include "platform/ui/notebook.h"
#include "shell/main_form.h"

namespace {

// A product's setup program below CdRoot and the page that it selects.
struct Probe {
  const char* path;
  int page;
};

constexpr Probe kProbes[] = {
    {"\\ORV3\\DISK1\\SETUP.EXE", 0},
    {"\\ORVQUILL\\SETUP.EXE", 1},
    {"\\ORVVANT\\SETUP.EXE", 2},
    {"\\ORVMARL\\SETUP.EXE", 3},
};
constexpr int kEverythingPage = 4;

}  // namespace

void TMainForm::FormCreate() {
  CdRoot = fileutil::ShortString(dos::GetDir(0));
  fileutil::SplitPath(CdRoot, 0);
  for (int i = 1; i <= dos::ParamCount(); ++i) {
    std::string s = fileutil::ShortString(dos::ParamStr(i));
    fileutil::NormalizeName(s);
    if (s.find(":\\") == std::string::npos) continue;
    fileutil::SplitPath(s, 0);
    CdRoot = s;
  }

  int found = 0;
  for (const Probe& probe : kProbes) {
    if (fileutil::FileCheck(fileutil::ShortString(CdRoot + probe.path)) != 0) continue;
    Notebook1->SetPageIndex(probe.page);
    ++found;
  }
  if (found == 4) Notebook1->SetPageIndex(kEverythingPage);
  if (found == 0) {
    ui::App().MessageBox("You must assign a drive letter to the CD!", "Error", ui::MB_ICONEXCLAMATION | ui::MB_OK);
    ui::App().Terminate();
  }
}

void TMainForm::FormClose(TCloseAction& Action) {
  delete Image1;
  Image1 = nullptr;
  Action = TCloseAction::caFree;
}
