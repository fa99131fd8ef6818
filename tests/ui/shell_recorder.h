#pragma once

#include <string>
#include <vector>

// Records the shell opens of the code under test instead of running them,
// each as "file parameters directory" without empty parts, and the web pages
// it opens in the view's browser, for its lifetime.
class ShellRecorder {
 public:
  ShellRecorder();
  ~ShellRecorder();
  ShellRecorder(const ShellRecorder&) = delete;
  ShellRecorder& operator=(const ShellRecorder&) = delete;

  static std::vector<std::wstring>& opened();
  static std::vector<std::wstring>& webPages();
};
