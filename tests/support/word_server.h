#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Registers the tests' Word server (the library beside the running program)
// under HKCR as "Word.Application" with a list of recent files, one
// "folder|name" each; removes it and its state at the end.
class TestWordServer {
 public:
  explicit TestWordServer(const std::vector<std::wstring>& files);
  ~TestWordServer();
  TestWordServer(const TestWordServer&) = delete;
  TestWordServer& operator=(const TestWordServer&) = delete;

  bool registered() const { return registered_; }

  // Word's list as it stands, and the calls the server received, in order.
  static std::vector<std::wstring> Files();
  static std::vector<std::wstring> Calls();
  static void ClearCalls();
  // What Delete answers; another answer than S_OK leaves the entry.
  static void SetDeleteResult(HRESULT result);
  // A member whose calls fail.
  static void SetFailing(const std::wstring& member);

 private:
  bool registered_ = false;
};

// Writes the server's registration under HKCR, its library at `dll_path`,
// and its list; false when the registry refused. RemoveWordServer undoes both.
bool RegisterWordServer(const std::wstring& dll_path, const std::vector<std::wstring>& files);
void RemoveWordServer();
