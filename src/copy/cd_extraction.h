#pragma once

#include <string>

#include "copy/copy_session.h"

namespace copy {

// True when a DOS path names an existing entry on a drive that holds no host files (a
// CD image): a program there must be extracted before the host can start it.
bool NeedsExtraction(const std::string& dosPath);

// A host copy of the CD's top-level folder that holds a path ("\ORV3" for
// "\ORV3\DISK1"), kept in a cache folder of that CD under a name made of the folder's
// name and a key of its records (every entry's path, attributes, size and stamp); the
// copy's folder is mapped on a free letter while this object lives. A complete earlier
// copy of the same records is used as it is, one whose records have changed since is
// removed; otherwise the folder is copied in the
// progress window ("Preparing the CD ...") into a private folder of this run's own, which
// takes the copy's name when complete. A cancelled copy is removed; a failed one is
// removed and its run-time I/O error raised.
class ExtractedFolder {
 public:
  // below is a path under cdRoot that begins with a backslash; cacheFolder is the CD's
  // host cache folder.
  ExtractedFolder(CopySession& session, const std::string& cdRoot, const std::string& below,
                  const std::string& cacheFolder);
  ExtractedFolder(const ExtractedFolder&) = delete;
  ExtractedFolder& operator=(const ExtractedFolder&) = delete;

  // False when it was cancelled, or when no letter was free or the path lies in no folder.
  bool Ready() const { return ready_; }
  // The DOS path of the copy of the path, such as "F:\ORV3\DISK1".
  const std::string& Path() const { return path_; }

 private:
  void DropIfChanged(const std::string& cacheFolder, const std::string& name, const std::string& top,
                     const std::string& key, char letter);
  bool Prepare(CopySession& session, const std::string& source, const std::string& top,
               const std::string& cacheFolder, const std::string& name, char letter);
  bool Extract(CopySession& session, const std::string& source, const std::string& copy);

  // The cache folder's letter, unmapped when it goes, also when the copy raised an error.
  struct CacheLetter {
    char letter = 0;
    ~CacheLetter();
  };

  CacheLetter cache_;
  bool ready_ = false;
  std::string path_;
};

}  // namespace copy
