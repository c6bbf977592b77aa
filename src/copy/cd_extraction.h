#pragma once

#include <string>

#include "copy/copy_session.h"

namespace copy {

// True when a DOS path names an existing entry on a drive that holds no host files (a
// CD image): a program there must be extracted before the host can start it.
bool NeedsExtraction(const std::string& dosPath);

// A host copy of a whole CD, for programs that need real files and read other folders
// of their CD than their own, kept in the CD's cache folder under a name made of a key
// of its records (every entry's path, attributes, size and stamp); its root holds the
// CD's volume label for Wine (mapping::kLabelFile) and the note of the image file it was
// made from (mapping::kMediumFile) beside the CD's files, and is mapped on a free letter
// while this object lives. A complete earlier copy of the same records is used when it
// holds the CD's bytes: its note names the image file as it is now, or else its files
// compare equal with the CD's. One that fails is removed; otherwise the CD is copied in
// the progress window ("Preparing the CD ...") into a locked work folder of this run's
// own, which takes the copy's name when complete. A cancelled copy is removed; a failed
// one is removed and its run-time I/O error raised. Work folders of runs that were
// killed are removed first.
class PreparedCd {
 public:
  // cdRoot is the CD's root ("D:"); cacheFolder is the CD's host cache folder.
  PreparedCd(CopySession& session, const std::string& cdRoot, const std::string& cacheFolder);
  PreparedCd(const PreparedCd&) = delete;
  PreparedCd& operator=(const PreparedCd&) = delete;

  // False when it was cancelled, or when no letter was free.
  bool Ready() const { return ready_; }
  // The letter whose root holds the copy, such as 'F'.
  char Letter() const { return cache_.letter; }

 private:
  void DropIfChanged(const std::string& cdRoot, const std::string& cacheFolder, const std::string& name,
                     const std::string& key, const std::string& medium);
  bool Prepare(CopySession& session, const std::string& cdRoot, const std::string& cacheFolder,
               const std::string& name, const std::string& medium);
  bool Extract(CopySession& session, const std::string& cdRoot);

  // The cache folder's letter, unmapped when it goes, also when the copy raised an error.
  struct CacheLetter {
    char letter = 0;
    ~CacheLetter();
  };

  CacheLetter cache_;
  bool ready_ = false;
};

}  // namespace copy
