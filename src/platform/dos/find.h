#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dos/dos_error.h"
#include "platform/dos/drive.h"

namespace dos {

struct SearchState;

// A directory search: the found entry, and the rest of the search, which the record
// owns until FindClose (or its destruction) releases it.
struct SearchRec {
  std::uint8_t Attr = 0;
  std::uint32_t Time = 0;  // DOS packed date (high word) and time (low word)
  std::int32_t Size = 0;
  std::string Name;      // the DOS 8.3 name
  std::string LongName;  // the host's own name, for display only

  SearchRec();
  ~SearchRec();
  SearchRec(SearchRec&&) noexcept;
  SearchRec& operator=(SearchRec&&) noexcept;

 private:
  friend ErrorCode FindFirst(const std::string&, std::uint8_t, SearchRec&);
  friend ErrorCode FindNext(SearchRec&);
  friend void FindClose(SearchRec&);
  std::unique_ptr<SearchState> state_;
};

// Find-first with the DOS attribute-mask rule: ordinary files (read-only and archive
// ones too) always match; hidden, system and directory entries only when the mask holds
// their bit; the volume label (root only) only when it holds 0x08. Outside a root, "."
// and ".." come first when the mask holds 0x10. Entries come in the drive's order (for
// a host folder, the sorted order of the host names). Returns 0 when an entry was found,
// else the DOS code: 3 for a missing directory, 2 or 18 when nothing matches, 15 for an
// unmapped drive, 5 for a folder that is there but cannot be read.
ErrorCode FindFirst(const std::string& pattern, std::uint8_t attr, SearchRec& rec);
ErrorCode FindNext(SearchRec& rec);  // 0, or 18 at the end
void FindClose(SearchRec& rec);

// The DOS attributes of one entry: 0 and the attributes, or the DOS code.
[[nodiscard]] ErrorCode GetFAttr(const std::string& path, std::uint8_t& attr);

}  // namespace dos
