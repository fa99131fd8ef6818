#pragma once

#include <cstdint>

#include "cleaners/browsers/domain_entry.h"
#include "engine/plugin_statistics.h"

class CProgressReporter;

// A profile's history file is "history.dat", also spelt "History.dat"; where
// the volume tells case apart and both names stand, both are history files.

// Counts the hosts of the addresses in every profile's history files. False
// when a file could not be read (other than missing), on a cancel, or
// without an application-data folder.
bool GetNetscapeHistory(CDomainMap& domains, CProgressReporter* reporter);

// Overwrites and deletes every profile's history files, adding the number
// and sizes of those that went to `went`; sets *restart when one could only
// be left for the next restart. True when every existing file went or waits
// for the restart.
bool DeleteNetscapeHistory(EraseTally& went, bool* restart = nullptr);
