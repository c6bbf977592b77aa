#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QProcess>
#include <string>

#include "platform/ui/font.h"
#include "support/widgets.h"

namespace {

// The launcher's longer texts, and one line short enough never to wrap.
const QStringList kTexts = {
    "Cannot start D:\\ORVMARL\\SETUP.EXE.\nThe file is not marked as executable.",
    "Cannot start D:\\ACROBAT\\AR32E30.EXE.\nIts folder does not exist.",
    "You must assign a drive letter to the CD!",
    "Please have 7 formated disks ready.",
    "OK?",
};

// Per text: "1 family" when Qt broke a line of it, "0 family" when not.
QStringList Probe(const QString& scale) {
  QProcess probe;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  // Qt reads the scale factor when the application starts, so each scale needs a process of its
  // own.
  env.insert("QT_SCALE_FACTOR", scale);
  probe.setProcessEnvironment(env);
  probe.start(MESSAGE_BOX_PROBE, kTexts);
  // A probe that hangs is killed after a minute, so it cannot block the test run.
  if (!probe.waitForFinished(60000)) probe.kill();
  EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
  return QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

TEST(RealMessageBox, BreaksNoLineAtScaleTwoThatItKeepsWholeAtOne) {
  const QStringList once = Probe("1");
  const QStringList twice = Probe("2");
  ASSERT_EQ(once.size(), kTexts.size()) << once.join(QChar(0x7c)).toStdString();
  EXPECT_EQ(twice.join(QChar(0x7c)).toStdString(), once.join(QChar(0x7c)).toStdString());
  // The prefix also rules out the probe's "no box" line, which the comparison above would accept
  // if both runs printed it.
  for (const QString& line : once) EXPECT_TRUE(line.startsWith("0 ")) << line.toStdString();
}

TEST(RealMessageBox, DrawsInTheFontFamilyOfTheOtherWindows) {
  const QString family = QFontInfo(ui::native::ToQFont(ui::DialogFont())).family();
  for (const QString& line : Probe("1"))
    EXPECT_EQ(line.section(QChar(0x20), 1).toStdString(), family.toStdString());
}

}  // namespace
