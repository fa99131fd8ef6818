#pragma once

#include <string>

#include "cleaners/browsers/domain_lines.h"

class CDomainList;

// The process's web lists as a test changes them, put back with their files
// as they were when the test ends.
class ScopedWebLists {
 public:
  ScopedWebLists();
  ~ScopedWebLists();
  ScopedWebLists(const ScopedWebLists&) = delete;
  ScopedWebLists& operator=(const ScopedWebLists&) = delete;

  // Replaces the list by the lines of a file written for it, in the order
  // written.
  static bool ReadFrom(CDomainList& list, const std::wstring& path, const std::string& text);

 private:
  DomainLines black_, white_;
  std::wstring blackFile_, whiteFile_;
  bool whiteUnreadable_;
};
