#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/cstring.h"

class CProgressReporter;

// Profile folders of the Mozilla suite, Firefox and Netscape 4, each a full
// path ending in a backslash. Folders are found by their directory bit; names
// beginning with '.' are never profiles. Folder links are followed, but not at
// or below a drive root (see IsAtOrBelowDriveRoot).

// True when the folder, or a folder on the way down to it from the
// application-data folder, is a drive root once its links are followed:
// anyone may have made the folders there, or planted links in them.
bool IsAtOrBelowDriveRoot(const CString& folder);

// Appends the folders one level below each "Mozilla\Profiles" profile in the
// application-data folder. False only without an application-data folder.
bool GetMozillaProfiles(std::vector<CString>& profiles);

// Appends the folders of "Mozilla\Firefox\Profiles" in the application-data
// folder. False only without an application-data folder.
bool GetFirefoxProfiles(std::vector<CString>& profiles);

// The "Users" folder beside the Netscape 4 program folder joined with its
// current user; empty when a value is missing or unusable.
CString GetNetscape4ProfileDir();

// Progress of a profile walk: each step polls for a cancel and reports the
// dots, then adds one.
class ProfileProgress {
 public:
  ProfileProgress(CProgressReporter* reporter, std::wstring dots)
      : reporter_(reporter), dots_(std::move(dots)) {}
  // False when the user cancelled. Without a reporter always true.
  bool Step();

 private:
  CProgressReporter* reporter_;
  std::wstring dots_;
};

// How a walk differs from another.
struct ProfileWalk {
  bool firefox = true;         // Firefox profiles too
  bool firstReport = false;    // one report of the prefix alone first
  bool stepEach = true;        // a progress step before each profile
  bool stepEmpty = false;      // ... the missing Netscape 4 one included
  const wchar_t* dots = L".";  // the progress text's start
};

enum class WalkEnd { kDone, kNoAppData, kCancelled };

// Visits the profiles in order: Mozilla, Firefox when asked, Netscape 4. A
// visit returning false ends the walk as cancelled.
using ProfileVisit = std::function<bool(const CString& profile, ProfileProgress& progress)>;
WalkEnd WalkProfiles(const ProfileWalk& walk, CProgressReporter* reporter,
                     const ProfileVisit& visit);
