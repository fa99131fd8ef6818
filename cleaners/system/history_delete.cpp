/*
 * Deletes the history files of one messenger and reports how many went and how many stayed. The
 * three public functions differ only in the collector they hand to the shared routine, which
 * refills the caller's list, tries each file in turn and writes the outcome back into the same
 * entry. The list therefore serves afterwards as the record of the erase, while the sink gets the
 * totals.
 */
#include "cleaners/system/history_files.h"
#include "engine/plugin.h"
#include "engine/stats_sink.h"
#include "services/log.h"
#include "services/name_delete.h"

namespace {

using Collector = int (*)(HistoryList& list, HANDLE cancel_event);

// A file that cannot be queried counts as 0 bytes. The two 32-bit halves are joined, so high 1 and
// low 0 give 4294967296.
uint64_t FileSize(const CString& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return 0;
  return (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

void Add(EraseTally& tally, uint64_t size) {
  ++tally.count;
  tally.bytes += size;
}

// What was collected before a cancel is deleted all the same.
int DeleteHistory(Collector collect, HistoryList& list, HANDLE cancel_event, CStatsSinkBase* sink) {
  collect(list, cancel_event);
  EraseTally deleted;
  EraseTally failed;
  for (HistoryFile& file : list) {
    // Never through a link to a file elsewhere, nor through a folder swapped
    // for one since the file was found.
    NameDeleteOutcome outcome = file.place.empty()
                                    ? NameDeleteOutcome{NameDeleteStatus::kLink, 0, 0}
                                    : DeleteFileName(file.path, false, file.place);
    if (outcome.status == NameDeleteStatus::kDeleted) {
      file.state = kHistoryDeleted;
      // The size comes from the delete itself, because the file can no longer be measured by path.
      file.size = outcome.size;
      Add(deleted, file.size);
      continue;
    }
    if (outcome.status == NameDeleteStatus::kLink) {
      Log(L"Left %s alone: it is a link, or no longer leads where it was found\n", file.path);
    }
    file.state = kHistoryNotDeleted;
    // A link's own bytes, never its target's.
    file.size = outcome.status == NameDeleteStatus::kLink ? 0 : FileSize(file.path);
    Add(failed, file.size);
  }
  // The sink may be null. An empty list still reports a zero tally and returns kResultDoneQuiet.
  if (sink) {
    sink->AddErased(deleted);
    if (failed.count) sink->AddFailed(failed);
  }
  return failed.count ? kResultErrors : kResultDoneQuiet;
}

}  // namespace

int DeleteIcqLite5History(HistoryList& list, HANDLE cancel_event, CStatsSinkBase* sink) {
  return DeleteHistory(&CollectIcqLite5History, list, cancel_event, sink);
}

int DeleteIcqPro2003bHistory(HistoryList& list, HANDLE cancel_event, CStatsSinkBase* sink) {
  return DeleteHistory(&CollectIcqPro2003bHistory, list, cancel_event, sink);
}

int DeleteMsn70History(HistoryList& list, HANDLE cancel_event, CStatsSinkBase* sink) {
  return DeleteHistory(&CollectMsn70History, list, cancel_event, sink);
}
