#pragma once

#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/drive_table.h"

namespace programs {

// A text as DOSBox's command line takes it whole, one word that its shell neither splits
// nor redirects nor expands: in quotes, with "%" doubled. Empty where no quoting keeps
// it whole: it holds a quote or a control character, or bytes that are no UTF-8 (a
// program's arguments pass as text).
std::optional<std::string> DosboxQuoted(const std::string& text);

// The arguments of dosbox that run a DOS program with the launcher's drives at the same
// letters: the program's drive (a CD-ROM drive with the CD's label where it is cdLetter;
// an image is mounted as the image it is), C: and A: where they are mapped; then the
// program's folder current, the program run with its arguments, and DOSBox ended after
// it. The [autoexec] of the user's DOSBox configuration is skipped, so that its mounts
// do not take the letters. Empty, with why as a sentence, where a drive's host path or an
// argument cannot be handed over whole.
std::optional<QStringList> DosboxArguments(const dos::DosPath& program, const std::vector<std::string>& args,
                                           char cdLetter, std::string& why);

}  // namespace programs
