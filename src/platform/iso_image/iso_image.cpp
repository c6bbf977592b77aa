#include "platform/iso_image/iso_image.h"

#include <cdio/iso9660.h>
#include <cdio/logging.h>

#include <string_view>
#include <utility>

#include "platform/host/files.h"

namespace dos {
namespace {

void IgnoreLog(cdio_log_level_t, const char[]) {}

// libcdio logs every failed probe on stderr; a file that is no image is no error here.
class QuietLog {
 public:
  QuietLog() : saved_(cdio_log_set_handler(IgnoreLog)) {}
  ~QuietLog() { cdio_log_set_handler(saved_); }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;

 private:
  cdio_log_handler_t saved_;
};

std::string Trimmed(std::string_view text) {
  constexpr std::string_view kBlank(" \0", 2);
  const std::size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kBlank) - first + 1));
}

// The volume ID as the primary descriptor holds it, not as a Joliet descriptor would.
std::string PrimaryVolumeId(const iso9660_t* iso) {
  iso9660_pvd_t pvd;
  if (!iso9660_ifs_read_pvd(iso, &pvd)) return {};
  return Trimmed(std::string_view(pvd.volume_id, sizeof pvd.volume_id));
}

}  // namespace

// The file is held open before libiso9660 opens it by its name, and the name must still
// lead to it afterwards: the identity told of the image is that of the file read.
std::unique_ptr<IsoImage> IsoImage::Open(const std::string& hostFile) {
  host::ImageFile file;
  host::Info info;
  // libiso9660 takes a primary descriptor cut short by the file's end for a whole one.
  if (host::ImageFile::Open(hostFile, file, true) != host::Error::None ||
      file.Describe(info) != host::Error::None || info.size < static_cast<std::int64_t>(17 * kIsoSectorSize)) {
    return nullptr;
  }
  const QuietLog quiet;
  iso9660_t* iso = iso9660_open_ext(hostFile.c_str(), ISO_EXTENSION_ALL);
  if (iso == nullptr) return nullptr;
  host::Info named;
  if (host::StatPath(hostFile, named) != host::Error::None || named.device != info.device ||
      named.inode != info.inode) {
    iso9660_close(iso);
    return nullptr;
  }
  return std::unique_ptr<IsoImage>(
      new IsoImage(iso, std::move(file), static_cast<std::uint64_t>(info.size), PrimaryVolumeId(iso)));
}

IsoImage::IsoImage(iso9660_t* iso, host::ImageFile file, std::uint64_t size, std::string volumeId)
    : iso_(iso), file_(std::move(file)), size_(size), volumeId_(std::move(volumeId)) {}

IsoImage::~IsoImage() {
  const QuietLog quiet;
  iso9660_close(iso_);
}

bool IsoImage::Holds(std::uint64_t offset, std::uint64_t size) const {
  return offset <= size_ && size <= size_ - offset;
}

// Straight from the file the records were read from: libiso9660 finds the volume, the
// sectors need no library between them and the caller.
bool IsoImage::ReadSectors(std::uint32_t first, std::uint32_t count, void* buffer) const {
  const std::uint64_t bytes = std::uint64_t{count} * kIsoSectorSize;
  if (!Holds(std::uint64_t{first} * kIsoSectorSize, bytes)) return false;
  std::size_t done = 0;
  return file_.ReadAt(std::uint64_t{first} * kIsoSectorSize, buffer, static_cast<std::size_t>(bytes), done) ==
             host::Error::None &&
         done == bytes;
}

}  // namespace dos
