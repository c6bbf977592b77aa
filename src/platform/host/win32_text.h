#pragma once

#include <string>

// For the *_win32.cpp files only: host paths and names are UTF-8 in the program and
// UTF-16 at the Win32 calls, so that every name a Windows folder can hold round-trips.
namespace host {

std::wstring Wide(const std::string& text);
std::string Narrow(const std::wstring& text);
std::string Narrow(const wchar_t* text, std::size_t length);
// An absolute path as the wide calls take it past MAX_PATH ("\\?\C:\..."), with "/" as "\".
std::wstring LongPath(const std::string& path);

}  // namespace host
