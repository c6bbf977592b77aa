#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace test {

// The exit code of a child that could not give up its privileges.
inline constexpr int kCannotDropPrivileges = 77;

// Runs body in a forked child as a user whom permission bits stop: "nobody" when the
// tests run as root, else the user itself. Returns body's result (0..76), 78 for an
// exception, or kCannotDropPrivileges. The child ends with _exit: nothing of this
// process's own clean-up runs twice.
inline int RunUnprivileged(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child < 0) return kCannotDropPrivileges;
  if (child == 0) {
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      if (nobody == nullptr || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
          setuid(nobody->pw_uid) != 0) {
        _exit(kCannotDropPrivileges);
      }
    }
    int result = 78;
    try {
      result = body();
    } catch (...) {
    }
    _exit(result);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return kCannotDropPrivileges;
  return WEXITSTATUS(status);
}

}  // namespace test
