/* A setup program that writes what it sees of its drives to C:\PROBE.TXT: its own path,
   the current directory, every drive with its type and label, and the entries of its
   drive's root and of ORV3\DISK2 there. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

/* Lines "in <folder>: <name>", or "in <folder>: error <code>". */
static void List(FILE* out, const char* folder) {
  char pattern[MAX_PATH];
  WIN32_FIND_DATAA entry;
  const size_t length = strlen(folder);
  snprintf(pattern, sizeof pattern, "%s%s*", folder, length > 0 && folder[length - 1] == '\\' ? "" : "\\");
  HANDLE find = FindFirstFileA(pattern, &entry);
  if (find == INVALID_HANDLE_VALUE) {
    fprintf(out, "in %s: error %lu\n", folder, GetLastError());
    return;
  }
  do {
    if (strcmp(entry.cFileName, ".") != 0 && strcmp(entry.cFileName, "..") != 0)
      fprintf(out, "in %s: %s\n", folder, entry.cFileName);
  } while (FindNextFileA(find, &entry));
  FindClose(find);
}

int main(void) {
  FILE* out = fopen("C:\\PROBE.TMP", "wb");
  if (out == NULL) return 1;
  char module[MAX_PATH] = "";
  char current[MAX_PATH] = "";
  GetModuleFileNameA(NULL, module, sizeof module);
  GetCurrentDirectoryA(sizeof current, current);
  fprintf(out, "module %s\ncwd %s\n", module, current);
  const DWORD drives = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if ((drives & (1u << i)) == 0) continue;
    char root[] = "A:\\";
    char label[MAX_PATH] = "";
    root[0] = (char)('A' + i);
    if (!GetVolumeInformationA(root, label, sizeof label, NULL, NULL, NULL, NULL, 0)) strcpy(label, "?");
    fprintf(out, "drive %c: type %u label %s\n", root[0], GetDriveTypeA(root), label);
  }
  const char root[] = {module[0], ':', '\\', 0};
  char disk2[MAX_PATH];
  snprintf(disk2, sizeof disk2, "%sORV3\\DISK2", root);
  List(out, root);
  List(out, disk2);
  if (fclose(out) != 0) return 1;
  return MoveFileExA("C:\\PROBE.TMP", "C:\\PROBE.TXT", MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
