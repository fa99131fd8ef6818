#pragma once

#include <string>
#include <vector>

// The restart deletion list of the system (its rename entries with no new
// name), limited to the entries of files below a folder of the test's own.
class PendingDeletes {
 public:
  // Entries below `folder` (a Win32 path) are the test's.
  explicit PendingDeletes(std::wstring folder);
  // Takes the test's entries off the list again.
  ~PendingDeletes();
  PendingDeletes(const PendingDeletes&) = delete;
  PendingDeletes& operator=(const PendingDeletes&) = delete;

  // The Win32 paths of the test's files that are to be deleted at restart.
  std::vector<std::wstring> Paths() const;

 private:
  std::wstring folder_;
};
