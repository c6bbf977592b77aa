#include "platform/programs/dosbox.h"

#include <QString>
#include <algorithm>
#include <cctype>

#include "platform/mapping/medium_kind.h"

namespace programs {
namespace {

constexpr std::size_t kLabelLength = 11;

bool HandsOverWhole(const std::string& text) {
  if (std::ranges::any_of(text, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == '"' || byte < ' ' || byte == 0x7F;
      }))
    return false;
  return QString::fromStdString(text).toStdString() == text;
}

// Batch files, which DOSBox's start-up commands are, expand "%".
std::string PercentsDoubled(const std::string& text) {
  std::string doubled;
  for (const char c : text) {
    doubled += c;
    if (c == '%') doubled += '%';
  }
  return doubled;
}

// A label as DOSBox's -label takes it: a volume label's characters, the rest as "_".
std::string LabelWord(std::string label) {
  label.resize(std::min(label.size(), kLabelLength));
  for (char& c : label) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
  }
  return label;
}

// The command that mounts a mapped letter as the launcher has it; empty for a medium
// that no host file holds.
std::optional<std::string> MountCommand(const dos::DriveMapping& mapping, bool asCd, std::string& why) {
  const mapping::MediumKind kind = mapping::KindOf(mapping);
  if (kind == mapping::MediumKind::Other) return std::string();
  const std::optional<std::string> path = DosboxQuoted(mapping.hostRoot);
  if (!path) {
    why = "DOSBox cannot be given the path of drive " + std::string(1, mapping.letter) + ": (" +
          mapping.hostRoot + "): it holds a quote, a control character or bytes that are no UTF-8";
    return std::nullopt;
  }
  // Appended, not added: GCC 12 at -O3 takes "..." + std::string&& for an overlapping copy.
  const std::string drive = std::string(" ").append(1, mapping.letter).append(" ").append(*path);
  if (kind == mapping::MediumKind::CdImage) return "imgmount" + drive + " -t iso";
  if (kind == mapping::MediumKind::FloppyImage) return "imgmount" + drive + " -t floppy";
  std::string command = "mount" + drive;
  if (asCd) {
    command += " -t cdrom";
    if (const std::string label = LabelWord(mapping.drive->VolumeLabel()); !label.empty())
      command += " -label " + label;
  } else if (mapping.letter == 'A' || mapping.letter == 'B') {
    command += " -t floppy";
  }
  return command;
}

// The program's drive first, which it needs; C: and A: where they are mapped.
std::vector<char> LettersToMount(char programDrive) {
  std::vector<char> letters = {programDrive};
  for (const char letter : {'C', 'A'}) {
    if (letter != programDrive && dos::Drives().Find(letter) != nullptr) letters.push_back(letter);
  }
  return letters;
}

std::string FolderCommand(const dos::DosPath& program) {
  std::string folder = "\\";
  for (std::size_t i = 0; i + 1 < program.components.size(); ++i) {
    folder += program.components[i];
    if (i + 2 < program.components.size()) folder += '\\';
  }
  return "cd " + PercentsDoubled(folder);
}

}  // namespace

std::optional<std::string> DosboxQuoted(const std::string& text) {
  if (!HandsOverWhole(text)) return std::nullopt;
  return std::string("\"").append(PercentsDoubled(text)).append("\"");
}

std::optional<QStringList> DosboxArguments(const dos::DosPath& program, const std::vector<std::string>& args,
                                           char cdLetter, std::string& why) {
  QStringList arguments = {"-noautoexec"};
  for (const char letter : LettersToMount(program.drive)) {
    const std::optional<std::string> mount = MountCommand(*dos::Drives().Find(letter), letter == cdLetter, why);
    if (!mount) return std::nullopt;
    if (mount->empty() && letter == program.drive) {
      why = "DOSBox cannot mount drive " + std::string(1, letter) +
            ":, which is neither a folder nor an image file";
      return std::nullopt;
    }
    if (!mount->empty()) arguments << "-c" << QString::fromStdString(*mount);
  }
  std::string run = PercentsDoubled(program.components.empty() ? std::string() : program.components.back());
  for (const std::string& arg : args) {
    // The program gets its arguments as they are: no quotes, and nothing the shell would
    // take for a redirection.
    if (!HandsOverWhole(arg) || arg.find_first_of("<>|") != std::string::npos) {
      why = "DOSBox cannot be given the argument " + arg;
      return std::nullopt;
    }
    run.append(" ").append(PercentsDoubled(arg));
  }
  arguments << "-c" << QString(QChar(program.drive)) + ":"
            << "-c" << QString::fromStdString(FolderCommand(program));
  arguments << "-c" << QString::fromStdString(run) << "-c"
            << "exit";
  return arguments;
}

}  // namespace programs
