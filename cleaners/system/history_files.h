#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/cstring.h"

class CStatsSinkBase;

enum HistoryFileState {
  kHistoryFound = 0,
  kHistoryNotDeleted = 10,
  kHistoryDeleted = 20,
};

struct HistoryFile {
  CString path;
  uint64_t size = 0;  // set when the erase looks at the file
  int32_t state = kHistoryFound;
  // Where the file was found (see WalkStartPlace), joined with its name. The
  // erase deletes it only there; without a place it stays.
  std::wstring place = {};
};

using HistoryList = std::vector<HistoryFile>;

// Codes of GetHistoryFolder.
enum HistoryFolder {
  kIcqLite5Folder = 1,
  kIcqPro2003bFolder = 500,
  kMsnReceivedFolder = 1000,
};

// The messenger's history folder as its registry value names it; the empty
// text for an unknown code. The registry is read, never written.
CString GetHistoryFolder(int code);

// Appends the file unless the list holds its path already, in any case.
void AddUniqueHistoryFile(HistoryList& list, const HistoryFile& file);

// Each empties the list, then finds the messenger's history files: 2 done,
// 3 cancelled.
int CollectIcqLite5History(HistoryList& list, HANDLE cancel_event);
int CollectIcqPro2003bHistory(HistoryList& list, HANDLE cancel_event);
int CollectMsn70History(HistoryList& list, HANDLE cancel_event);

// Each collects the files anew into the list and deletes them without
// overwriting: 2 when every file went, 1 when one stayed (it is counted as
// failed).
int DeleteIcqLite5History(HistoryList& list, HANDLE cancel_event, CStatsSinkBase* sink);
int DeleteIcqPro2003bHistory(HistoryList& list, HANDLE cancel_event, CStatsSinkBase* sink);
int DeleteMsn70History(HistoryList& list, HANDLE cancel_event, CStatsSinkBase* sink);
