#include "support/cd_image.h"

#include <cstdlib>
#include <stdexcept>

namespace test {

bool HaveXorriso() { return std::system("xorriso -version >/dev/null 2>&1") == 0; }

void MakeCdImage(const std::filesystem::path& tree, const std::filesystem::path& image, const std::string& volumeId) {
  const std::string command = "xorriso -as mkisofs -quiet -R -J -V '" + volumeId + "' -o '" + image.string() + "' '" +
                              tree.string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot make the image: " + command);
}

}  // namespace test
