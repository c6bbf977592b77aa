// The setup program of a product as a Windows program, started from the menu through the
// real wine of the host: a 64-bit one runs in a prefix that Wine makes on that start, and
// finds its CD at D:; a 32-bit one on a wine without 32-bit support gets the box that
// says what runs it, and the menu stays open.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "e2e/orvcd_session.h"
#include "platform/programs/wine.h"
#include "support/menu_points.h"
#include "support/recording_program.h"

namespace {

using namespace std::chrono_literals;

// Writes WINE.TXT into the folder it runs in.
constexpr char kSetupSource[] = R"(#include <stdio.h>
int main(void) {
  FILE* file = fopen("WINE.TXT", "w");
  if (file == NULL) return 1;
  fputs("SETUP.EXE ran\n", file);
  return fclose(file) == 0 ? 0 : 1;
}
)";

class WineSetup : public e2e::OrvcdWindow {
 protected:
  void SetUp() override {
    e2e::OrvcdWindow::SetUp();
    ASSERT_FALSE(QStandardPaths::findExecutable("wine").isEmpty()) << "wine is not installed";
    AddProducts(true);
  }

  ~WineSetup() override {
    // Whatever the setup left running in the test's prefix ends with the test.
    QProcess server;
    server.setProcessEnvironment(WineEnvironment());
    server.start("wineserver", {"-k"});
    server.waitForFinished(30000);
  }

  // The setup program of "Install 3.1", built from kSetupSource by this mingw compiler.
  void BuildSetup(const QString& compiler) {
    const std::filesystem::path source = drives_.Root() / "setup.c";
    std::ofstream(source) << kSetupSource;
    const std::filesystem::path setup = cd_ / "ORV3/DISK1/SETUP.EXE";
    std::filesystem::remove(setup);
    const e2e::Finished built = e2e::RunProgram(
        compiler, {"-O2", "-o", QString::fromStdString(setup.string()), QString::fromStdString(source.string())});
    ASSERT_EQ(built.exitCode, 0) << compiler.toStdString() << " (mingw-w64) failed: " << built.err;
  }

  // A fresh prefix in the test's folder; no add-ons asked for, nothing written to the
  // terminal.
  QProcessEnvironment WineEnvironment() const {
    QProcessEnvironment env = display_ ? display_->Environment() : QProcessEnvironment::systemEnvironment();
    env.insert("WINEPREFIX", QString::fromStdString((drives_.Root() / "wineprefix").string()));
    env.insert("WINEDEBUG", "-all");
    env.insert("WINEDLLOVERRIDES", "mscoree,mshtml=");
    return env;
  }

  void StartWithWine() {
    menu_.setProcessEnvironment(WineEnvironment());
    menu_.start(ORVCD_BINARY, {"--cd", QString::fromStdString(cd_.string()), "--drive",
                               "A=" + QString::fromStdString(floppy_.string())});
    ASSERT_TRUE(menu_.waitForStarted());
  }
};

std::string ReadWhenThere(const std::filesystem::path& path, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::ifstream file(path); file && std::filesystem::file_size(path) > 0) {
      return std::string(std::istreambuf_iterator<char>(file), {});
    }
    std::this_thread::sleep_for(200ms);
  }
  return {};
}

TEST_F(WineSetup, A64BitSetupRunsUnderWineAndTheMenuEnds) {
  BuildSetup("x86_64-w64-mingw32-gcc");
  StartWithWine();
  ClickAt("ORV CD", test::ItemPoint("Everything", "Install 3.1"));
  const e2e::Finished menu = e2e::RunToEnd(menu_);
  EXPECT_EQ(menu.exitCode, 0) << menu.err;
  const std::string folder = (cd_ / "ORV3/DISK1").string();
  EXPECT_NE(menu.err.find("orvcd: started D:\\ORV3\\DISK1\\SETUP.EXE ("), std::string::npos) << menu.err;
  EXPECT_NE(menu.err.find("wine start /d D:\\ORV3\\DISK1 D:\\ORV3\\DISK1\\SETUP.EXE) in " + folder + "\n"),
            std::string::npos)
      << menu.err;
  // The first start makes the prefix, which takes wine most of a minute.
  EXPECT_EQ(ReadWhenThere(cd_ / "ORV3/DISK1/WINE.TXT", 240s), "SETUP.EXE ran\r\n");
  const std::filesystem::path prefix = drives_.Root() / "wineprefix";
  EXPECT_EQ(std::filesystem::read_symlink(prefix / "dosdevices/d:"), std::filesystem::canonical(cd_))
      << "the entry stays for the installed product";
}

TEST_F(WineSetup, A32BitSetupGetsTheBoxWhereWineLacks32BitSupport) {
  const std::optional<programs::Wine> wine = programs::FindWine();
  ASSERT_TRUE(wine.has_value());
  BuildSetup("i686-w64-mingw32-gcc");
  StartWithWine();
  const e2e::Window menuWindow = e2e::FindWindow(*display_, "ORV CD");
  ClickAt("ORV CD", test::ItemPoint("Everything", "Install 3.1"));
  if (wine->runs32Bit) {
    // A wine with 32-bit support runs it instead, and the menu ends.
    EXPECT_EQ(e2e::RunToEnd(menu_).exitCode, 0);
    EXPECT_EQ(ReadWhenThere(cd_ / "ORV3/DISK1/WINE.TXT", 240s), "SETUP.EXE ran\r\n");
    return;
  }
  // The box has the menu's caption: it is the other window of that name.
  EXPECT_FALSE(Answer("ORV CD", menuWindow.id).isEmpty());
  EXPECT_EQ(menu_.state(), QProcess::Running) << "the menu stays open";
  EXPECT_EQ(FindWindow(*display_, "ORV CD").id, menuWindow.id);
  ClickAt("ORV CD", test::ItemPoint("Everything", "Exit"));
  const e2e::Finished menu = e2e::RunToEnd(menu_);
  EXPECT_EQ(menu.exitCode, 0) << menu.err;
  EXPECT_EQ(menu.err.find("orvcd: started"), std::string::npos) << menu.err;
  EXPECT_FALSE(std::filesystem::exists(drives_.Root() / "wineprefix")) << "wine was never started";
}

}  // namespace
