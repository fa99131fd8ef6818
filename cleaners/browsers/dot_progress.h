#pragma once

#include <string>

#include "engine/progress_reporter.h"

// The progress of the URL cache routines: after every `every` steps the next
// one polls for a cancel and reports one more dot (no step numbers). Without
// a reporter nothing is polled or reported.
class DotProgress {
 public:
  DotProgress(CProgressReporter* reporter, int every) : reporter_(reporter), every_(every) {}

  // False when the user cancelled.
  bool Step() {
    if (counter_ != every_ || !reporter_) {
      ++counter_;
      return true;
    }
    counter_ = 0;
    if (reporter_->IsCancelled()) return false;
    dots_ += L'.';
    reporter_->Report(dots_.c_str(), -1, -1);
    return true;
  }

 private:
  CProgressReporter* reporter_;
  int every_;
  int counter_ = 0;
  std::wstring dots_;
};
