/*
 * Exercises the DOS-style file object on drives mapped to temporary host folders: opening, block
 * reads and writes, copying between files, closing, and the error code each gives. An I/O error
 * shows up twice, as the code a call returns and as a pending code that dos::IOResult hands out
 * once and clears. Several tests therefore drain the pending code before or after a step, so that
 * a later check sees only its own. What reached the disk is read back from the host side, past the
 * code under test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dos/dos_error.h"
#include "platform/dos/file.h"
#include "platform/dos/find.h"
#include "platform/dos/folder.h"
#include "support/temp_drives.h"

namespace {

class FileTest : public testing::Test {
 protected:
  void SetUp() override {
    drives.Map('C');
    // 5000 bytes are more than two buffers of 2048 and no multiple of one, so reads meet full,
    // short and empty blocks. With a single repeated byte, any copied part can be compared with a
    // plain run of x's.
    drives.Write('C', "DATA.BIN", std::string(5000, 'x'));
    drives.MakeDir('C', "FOLDER");
    drives.SetCurrent('C');
  }
  test::TempDrives drives;
};

TEST_F(FileTest, BlockReadAndWriteCountRecords) {
  dos::File in("C:\\DATA.BIN");
  ASSERT_EQ(in.Reset(dos::FileMode::ReadOnly, 1), 0);
  char buffer[2048];
  unsigned counts[4];
  // Each read goes on where the last one stopped: 2048 + 2048 + 904 = 5000, then 0. Short and
  // empty reads still return 0, so only the count tells the end of the file.
  for (unsigned& count : counts) ASSERT_EQ(in.BlockRead(buffer, sizeof buffer, count), 0);
  EXPECT_EQ(std::vector<unsigned>(counts, counts + 4), (std::vector<unsigned>{2048, 2048, 904, 0}));

  // Reset on a file that is still open goes back to its start, here with records of 128 bytes: 16
  // of them are 2048 bytes, just the size of the buffer.
  ASSERT_EQ(in.Reset(dos::FileMode::ReadOnly, 128), 0);
  unsigned records = 0;
  ASSERT_EQ(in.BlockRead(buffer, 16, records), 0);
  EXPECT_EQ(records, 16u);
  ASSERT_EQ(in.Close(), 0);
  EXPECT_EQ(in.Close(), 103) << "closing twice";

  // The lower-case folder finds the existing FOLDER, while a file that does not exist yet gets its
  // name in the letters given.
  dos::File out("C:\\folder\\copy.bin");
  ASSERT_EQ(out.Rewrite(1), 0);
  unsigned written = 0;
  ASSERT_EQ(out.BlockWrite(buffer, 100, written), 0);
  EXPECT_EQ(written, 100u);
  ASSERT_EQ(out.Close(), 0);
  EXPECT_EQ(test::ReadHostFile(drives.Host('C', "FOLDER/copy.bin")), std::string(100, 'x'))
      << "made with the DOS name as given";
}

TEST_F(FileTest, ModesRefuseTheOtherDirection) {
  char buffer[16] = {};
  unsigned count = 0;
  dos::File file("C:\\DATA.BIN");
  ASSERT_EQ(file.Reset(dos::FileMode::ReadOnly, 1), 0);
  EXPECT_EQ(file.BlockWrite(buffer, 16, count), dos::kAccessDenied);
  // The same object is opened again in another mode without a Close in between.
  ASSERT_EQ(file.Reset(dos::FileMode::WriteOnly, 1), 0);
  EXPECT_EQ(file.BlockRead(buffer, 16, count), dos::kAccessDenied);
}

TEST_F(FileTest, RewriteCutsTheExistingFileItResolvesTo) {
  // The host name is in lower case and 0x22 is hidden plus archive; the upper-case DOS path must
  // still find this file instead of making a second one. "new" is shorter than the old contents,
  // so a file that was not cut would show a leftover tail.
  const auto hidden = drives.Write('C', "readme.txt", "old contents");
  test::SetDosAttrib(hidden, 0x22);
  dos::File file("C:\\README.TXT");
  ASSERT_EQ(file.Rewrite(1), 0);
  unsigned written = 0;
  ASSERT_EQ(file.BlockWrite("new", 3, written), 0);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(test::ReadHostFile(hidden), "new");
#ifndef _WIN32  // a Windows folder finds readme.txt under README.TXT too
  EXPECT_FALSE(std::filesystem::exists(drives.Host('C', "README.TXT")));
#endif
  std::uint8_t attr = 0;
  ASSERT_EQ(dos::GetFAttr("C:\\README.TXT", attr), 0);
  EXPECT_EQ(attr, dos::faArchive) << "a file made anew is a plain file";
}

// A file of a held folder answers as the file of its path: the same codes, the same
// checks of attributes, and a name that is no plain one goes by the path.
TEST_F(FileTest, AHeldFolderOpensAndMakesItsFilesAsTheirPathsDo) {
  test::SetDosAttrib(drives.Write('C', "FOLDER\\LOCKED.BIN", "locked"), 0x21);
  const dos::Folder folder("C:\\FOLDER");
  ASSERT_TRUE(folder.Held());
  dos::File made(folder, "NEW.BIN");
  EXPECT_EQ(made.Name(), "C:\\FOLDER\\NEW.BIN");
  ASSERT_EQ(made.Rewrite(1), 0);
  unsigned count = 0;
  ASSERT_EQ(made.BlockWrite("abc", 3, count), 0);
  ASSERT_EQ(made.Close(), 0);
  EXPECT_EQ(test::ReadHostFile(drives.Host('C', "FOLDER/NEW.BIN")), "abc");

  // Each name is opened from the held folder and by its full path, and both must give the same
  // code. LOCKED.BIN is 0x21, read-only plus archive, so it opens for reading only. ".." is a
  // folder and cannot be opened as a file, while "..\\DATA.BIN" leaves the held folder and reaches
  // the file in the root.
  const struct {
    const char* name;
    dos::FileMode mode;
    dos::ErrorCode code;
  } cases[] = {
      {"NEW.BIN", dos::FileMode::ReadOnly, dos::kOk},
      {"new.bin", dos::FileMode::ReadWrite, dos::kOk},
      {"MISSING.BIN", dos::FileMode::ReadOnly, dos::kFileNotFound},
      {"LOCKED.BIN", dos::FileMode::ReadOnly, dos::kOk},
      {"LOCKED.BIN", dos::FileMode::ReadWrite, dos::kAccessDenied},
      {"..", dos::FileMode::ReadOnly, dos::kAccessDenied},
      {"..\\DATA.BIN", dos::FileMode::ReadOnly, dos::kOk},
  };
  for (const auto& c : cases) {
    dos::File held(folder, c.name);
    dos::File byPath(std::string("C:\\FOLDER\\") + c.name);
    EXPECT_EQ(held.Reset(c.mode, 1), c.code) << c.name;
    EXPECT_EQ(byPath.Reset(c.mode, 1), c.code) << c.name;
  }
  dos::File locked(folder, "LOCKED.BIN");
  EXPECT_EQ(locked.Rewrite(1), dos::kAccessDenied);
  EXPECT_EQ(test::ReadHostFile(drives.Host('C', "FOLDER/LOCKED.BIN")), "locked");
  (void)dos::IOResult();

  // Files can be built on a folder that could not be held; the failure comes when they are opened,
  // as a missing path and not as a missing file.
  const dos::Folder missing("C:\\NOWHERE");
  EXPECT_FALSE(missing.Held());
  dos::File lost(missing, "X.BIN");
  EXPECT_EQ(lost.Reset(dos::FileMode::ReadOnly, 1), dos::kPathNotFound);
  EXPECT_EQ(lost.Rewrite(1), dos::kPathNotFound);
  EXPECT_EQ(dos::IOResult(), dos::kPathNotFound);
}

// Between two host files the bytes move from position to position in the kernel; where
// a medium cannot, nothing moves and the caller is told with 1, which is no I/O error.
TEST_F(FileTest, BlockCopyMovesBytesBetweenHostFilesOnly) {
  dos::File source("C:\\DATA.BIN");
  ASSERT_EQ(source.Reset(dos::FileMode::ReadOnly, 1), 0);
  // Reading 1000 bytes first leaves 4000 in the source, so two requests for 3000 bytes yield 3000
  // and then 1000. The target has a position of its own, behind the 4 bytes of "head".
  char skipped[1000];
  unsigned count = 0;
  ASSERT_EQ(source.BlockRead(skipped, sizeof skipped, count), 0);
  dos::File copy("C:\\COPY.BIN");
  ASSERT_EQ(copy.Rewrite(1), 0);
  ASSERT_EQ(copy.BlockWrite("head", 4, count), 0);
  ASSERT_EQ(copy.BlockCopy(source, 3000, count), 0);
  EXPECT_EQ(count, 3000u);
  ASSERT_EQ(copy.BlockCopy(source, 3000, count), 0);
  EXPECT_EQ(count, 1000u) << "short only at the end of the source";
  ASSERT_EQ(copy.Close(), 0);
  EXPECT_EQ(test::ReadHostFile(drives.Host('C', "COPY.BIN")), "head" + std::string(4000, 'x'));

  drives.MakeFull(drives.Host('C', "FULL.BIN"));
  dos::File full("C:\\FULL.BIN");
  ASSERT_EQ(full.Rewrite(1), 0);
  (void)dos::IOResult();
  EXPECT_EQ(full.BlockCopy(source, 100, count), dos::kInvalidFunction);
  EXPECT_EQ(count, 0u);
  // The pending code was drained just before the copy, so this 0 shows that the refusal itself
  // left nothing pending.
  EXPECT_EQ(dos::IOResult(), 0);
  // A source that was never opened is an error of its own: the same target now answers
  // kFileNotOpen instead of kInvalidFunction.
  dos::File closed("C:\\DATA.BIN");
  EXPECT_EQ(full.BlockCopy(closed, 100, count), dos::kFileNotOpen);
  (void)dos::IOResult();
}

TEST_F(FileTest, DestructionClosesTheFile) {
  {
    dos::File file("C:\\OPEN.TXT");
    ASSERT_EQ(file.Rewrite(1), 0);
  }
  EXPECT_TRUE(std::filesystem::exists(drives.Host('C', "OPEN.TXT")));
}

TEST_F(FileTest, PendingResultAndRunTimeError) {
  // Drops whatever may still be pending from before, so that the checks below see only the code of
  // this file.
  dos::IOResult();
  dos::File file("C:\\MISSING.BIN");
  EXPECT_EQ(file.Reset(), dos::kFileNotFound);
  EXPECT_EQ(dos::IOResult(), dos::kFileNotFound);
  EXPECT_EQ(dos::IOResult(), 0) << "reading clears it";
  try {
    // Check turns a code other than 0 into an IoError that carries the code and its text. The
    // failed Reset inside the call had set the pending result as well.
    dos::Check(file.Reset());
    FAIL() << "no error raised";
  } catch (const dos::IoError& error) {
    EXPECT_EQ(error.Code(), dos::kFileNotFound);
    EXPECT_STREQ(error.what(), "File not found");
  }
  EXPECT_EQ(dos::IOResult(), 0) << "a raised error is no longer pending";
}

TEST(IoErrorText, TheRunTimeTexts) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {2, "File not found"},     {3, "Invalid filename"},        {4, "Too many open files"},
      {5, "File access denied"}, {15, "Invalid drive"},          {100, "Read beyond end of file"},
      {101, "Disk full"},        {106, "Invalid numeric input"}, {18, "I/O error 18"},
      {183, "I/O error 183"},
  };
  // Codes 18 and 183 have no text of their own and fall back to "I/O error" with the number.
  for (const auto& c : cases) EXPECT_EQ(dos::IoErrorText(c.code), c.text);
}

TEST(SameFile, ComparesHostFiles) {
  test::TempDrives drives;
  drives.Map('C');
  // The host folder of C gets a second letter, so C:\\MANUAL.PDF and E:\\manual.pdf are two DOS
  // paths to one host file. OTHER.PDF holds the same bytes but is another file, and equal contents
  // must not count.
  drives.MapTo('E', drives.Host('C'));
  drives.Write('C', "MANUAL.PDF", "pdf");
  EXPECT_TRUE(dos::SameFile("C:\\MANUAL.PDF", "E:\\manual.pdf"));
  drives.Write('C', "OTHER.PDF", "pdf");
  EXPECT_FALSE(dos::SameFile("C:\\MANUAL.PDF", "C:\\OTHER.PDF"));
  EXPECT_FALSE(dos::SameFile("C:\\MANUAL.PDF", "C:\\MISSING.PDF"));
}

}  // namespace
