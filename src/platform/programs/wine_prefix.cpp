/*
 * Gives a host folder a drive letter in a Wine prefix by linking it under dosdevices and marking
 * the letter in system.reg. ShowCdInPrefix runs the steps in order: it checks the paths, makes the
 * prefix folder, checks its owner, begins dosdevices, then tries letters until one shows the
 * folder. All state lives in the prefix on disk, so a later call finds the earlier link and uses
 * it again. Failures come back as a sentence in WineDrive::why with the letter left at 0.
 */
#include "platform/programs/wine_prefix.h"

#include <cctype>
#include <optional>

#include "platform/dos/dos_error.h"
#include "platform/host/config_files.h"
#include "platform/host/environment.h"
#include "platform/host/files.h"
#include "platform/host/programs.h"
#include "platform/mapping/cd_cache.h"
#include "platform/programs/wine_registry.h"

namespace programs {
namespace {

std::string Reason(host::Error error) { return dos::IoErrorText(host::DosCode(error, dos::kWriteFault, true)); }

// Counts an entry that is there already as made, so a repeated call passes over steps done before.
bool Made(host::Error error) { return error == host::Error::None || error == host::Error::Exists; }

// Wine makes c: and z: only where it makes dosdevices itself.
host::Error BeginDevices(const std::string& prefix) {
  // The outcome of this call decides the rest: a dosdevices that exists returns success at once,
  // so a prefix in use never gets back a c: or z: that its user removed.
  host::Error error = host::MakeFolder(prefix + "/dosdevices");
  if (error != host::Error::None) return error == host::Error::Exists ? host::Error::None : error;
  error = host::MakeFolder(prefix + "/drive_c");
  if (Made(error)) error = host::MakeLink(prefix + "/dosdevices/c:", "../drive_c");
  if (Made(error)) error = host::MakeLink(prefix + "/dosdevices/z:", "/");
  return Made(error) ? host::Error::None : error;
}

// Empty means the folder can be used. It must run before anything is written inside the prefix,
// and the caller stops at the first text it gets.
std::string OwnerProblem(const std::string& prefix) {
  host::FileHandle folder;
  host::Privacy privacy = host::Privacy::Private;
  const host::Error error = host::OpenOwnFolder(prefix, folder, privacy, true);
  if (error == host::Error::NotADirectory || privacy == host::Privacy::NotAFolder)
    return "The Wine prefix " + prefix + " is not a folder";
  if (error != host::Error::None) return "The Wine prefix " + prefix + " cannot be used (" + Reason(error) + ")";
  if (privacy == host::Privacy::OtherOwner) return "The Wine prefix " + prefix + " belongs to another user";
  return {};
}

// Decides a letter's fate in ShowCdInPrefix: Free gets a new link, Shows is used as it is, Ours is
// pointed at the new folder, and Taken sends the search to the next letter.
enum class Entry { Free, Shows, Ours, Taken };

// What the prefix holds at a letter: nothing, a link to the folder, a link into the
// launcher's own setup cache (a copy of another image, or one that is gone), or anything
// else.
Entry EntryAt(const std::string& link, const std::string& realFolder) {
  std::string target;
  const host::Error error = host::ReadLink(link, target);
  if (error == host::Error::NoEntry) {
    std::string device;
    // With no "d:" link, a "d::" device link still holds the letter, and so does one that cannot
    // be read for another reason than being absent.
    return host::ReadLink(link + ":", device) == host::Error::NoEntry ? Entry::Free : Entry::Taken;
  }
  if (error != host::Error::None) return Entry::Taken;
  std::string real;
  // Compares resolved paths, so a link that reaches the folder by another route also counts. A
  // dangling link fails to resolve and is judged below by its stored target alone.
  if (host::RealPath(link, real) == host::Error::None && real == realFolder) return Entry::Shows;
  return target.starts_with(mapping::CacheRoot() + "/") ? Entry::Ours : Entry::Taken;
}

// The letters to try: the wanted one, then D: to Z:.
std::string Candidates(char wanted) {
  // For 'E' this gives "EDFGH" and on to 'Z': the wanted letter leads and is not tried twice.
  std::string letters(1, wanted);
  for (char letter = 'D'; letter <= 'Z'; ++letter) {
    if (letter != wanted) letters += letter;
  }
  return letters;
}

host::Error MarkAsCdrom(const std::string& prefix, char letter, WineArch arch) {
  const std::string file = prefix + "/system.reg";
  std::string text;
  const host::Error error = host::ReadTextFile(file, text);
  // Only a missing file is started anew. Any other read error returns before the write, so a
  // registry that could not be read is not replaced by a nearly empty one.
  if (error == host::Error::NoEntry) {
    text = NewSystemReg(arch);
  } else if (error != host::Error::None) {
    return error;
  }
  return MarkCdromDrive(text, letter) ? host::ReplaceTextFile(file, text) : host::Error::None;
}

}  // namespace

std::string WinePrefix() {
  // An empty WINEPREFIX counts as unset.
  const std::optional<std::string> named = host::Environment("WINEPREFIX");
  return named && !named->empty() ? *named : host::HomeFolder() + "/.wine";
}

WineDrive ShowCdInPrefix(const std::string& prefix, char wanted, const std::string& hostFolder, WineArch arch) {
  WineDrive drive;
  if (!prefix.starts_with('/')) {
    drive.why = "The Wine prefix " + prefix + " is not an absolute path";
    return drive;
  }
  // Resolved before the prefix is touched, so a missing CD folder leaves nothing behind; the links
  // are also compared with and made to this path.
  std::string realFolder;
  if (const host::Error error = host::RealPath(hostFolder, realFolder); error != host::Error::None) {
    drive.why = "The CD's folder " + hostFolder + " cannot be found (" + Reason(error) + ")";
    return drive;
  }
  if (const host::Error error = host::MakeFolder(prefix); !Made(error)) {
    drive.why = "The Wine prefix " + prefix + " cannot be made (" + Reason(error) + ")";
    return drive;
  }
  if (drive.why = OwnerProblem(prefix); !drive.why.empty()) return drive;
  if (const host::Error error = BeginDevices(prefix); error != host::Error::None) {
    drive.why = "The Wine prefix " + prefix + " cannot be made (" + Reason(error) + ")";
    return drive;
  }
  for (const char letter : Candidates(static_cast<char>(std::toupper(static_cast<unsigned char>(wanted))))) {
    // The link's name is lower case while the reported letter is upper case: 'E' is looked up as
    // dosdevices/e:.
    const std::string link = prefix + "/dosdevices/" + static_cast<char>(std::tolower(letter)) + ":";
    Entry entry = EntryAt(link, realFolder);
    // A letter the launcher gave an image's copy before is the launcher's to give again.
    if (entry == Entry::Ours) {
      if (const host::Error error = host::ReplaceLink(link, realFolder); error != host::Error::None) {
        drive.why =
            "The Wine prefix " + prefix + " cannot take the drive " + letter + ": (" + Reason(error) + ")";
        return drive;
      }
      entry = Entry::Shows;
    }
    if (entry == Entry::Free) {
      const host::Error error = host::MakeLink(link, realFolder);
      // Another launcher may have made it meanwhile, for this folder or another.
      if (error == host::Error::Exists) entry = EntryAt(link, realFolder);
      if (error == host::Error::None) entry = Entry::Shows;
      if (!Made(error)) {
        drive.why =
            "The Wine prefix " + prefix + " cannot take the drive " + letter + ": (" + Reason(error) + ")";
        return drive;
      }
    }
    if (entry != Entry::Shows) continue;
    if (const host::Error error = MarkAsCdrom(prefix, letter, arch); error != host::Error::None) {
      drive.why = "The registry of the Wine prefix " + prefix + " cannot be written (" + Reason(error) + ")";
      return drive;
    }
    // Set last, so a letter is reported only when both the link and the registry mark are in
    // place.
    drive.letter = letter;
    return drive;
  }
  drive.why = "The Wine prefix " + prefix + " has no drive letter free for the CD";
  return drive;
}

}  // namespace programs
