/*
 * Makes a test file of a chosen size, together with the folders its path lacks.
 */
#include "tests/system/fixture_files.h"

#include <windows.h>

#include <shlobj.h>

#include "tests/support/temp_folder.h"

bool WriteFixtureFile(const std::wstring& path, size_t size) {
  std::wstring folder = path.substr(0, path.rfind(L'\\'));
  int made = SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  // An existing folder is fine, so fixtures can share one.
  if (made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS) return false;
  return WriteFileBytes(path, std::string(size, 'h'));
}
