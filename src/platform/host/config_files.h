#pragma once

#include <string>

#include "platform/host/error.h"

// What other programs keep in the user's own folders, by plain host paths (links on the
// way followed, as those programs follow them): folders, symbolic links and small text
// files, each made or changed in one step.
namespace host {

// Makes one folder (0777 less the umask); Exists when something has the name.
Error MakeFolder(const std::string& path);
// Makes a symbolic link that holds target; Exists when something has the name.
Error MakeLink(const std::string& path, const std::string& target);
// Points a symbolic link at target in one step, over whatever had the name: the new link
// is made beside it and then takes the name.
Error ReplaceLink(const std::string& path, const std::string& target);
// The text of a symbolic link; NoEntry when nothing has the name, AccessDenied when the
// entry is no link.
Error ReadLink(const std::string& path, std::string& target);

// The whole content of a regular file.
Error ReadTextFile(const std::string& path, std::string& text);
// Replaces a file's content in one step: the text goes into a new file beside it, which
// then takes its name, so a reader sees the old content or the new, never a part. The
// file keeps its permissions; a new one gets 0666 less the umask.
Error ReplaceTextFile(const std::string& path, const std::string& text);

}  // namespace host
