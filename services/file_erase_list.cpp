/*
 * Erases a list of files in order and tells a sink what was erased, scheduled for the restart or
 * left in place. One template, EraseEach, serves plain paths and listed files; the overloads of
 * EraseOne, ScheduledSize and NameGone pick the handling for each type. Erased files gather in a
 * PendingTally and are handed over in batches, while scheduled and remaining ones go to the sink
 * at once. Cancelling is noticed between batches and after a file that was not erased.
 */
#include <optional>
#include <string>
#include <type_traits>

#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "framework/scoped_handle.h"
#include "services/file_erase.h"
#include "services/file_readers.h"
#include "services/final_path.h"

namespace {

constexpr int kBatchFiles = 20;

// The tally not yet handed to the sink.
class PendingTally {
 public:
  explicit PendingTally(CStatsSinkBase* sink) : sink_(sink) {}
  void Add(uint64_t bytes) {
    ++tally_.count;
    tally_.bytes += bytes;
  }
  int count() const { return tally_.count; }
  // The tally is cleared even without a sink, and a sink can receive an empty one when no file of
  // the batch was erased.
  void Flush() {
    if (sink_) sink_->AddErased(tally_);
    tally_ = {};
  }

 private:
  CStatsSinkBase* sink_;
  EraseTally tally_;
};

// The size of a file left for the restart or left as it was, which is still
// there and may be held open: read from its folder's entry, never by opening
// it.
uint64_t ScheduledSize(const CString& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return 0;
  return (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}
// The listing already holds the size, so the disk is not asked again.
uint64_t ScheduledSize(const ListedFile& file) { return file.size; }

uint64_t EraseOne(const CString& path, bool overwrite, int pattern, const SYSTEMTIME* time_filter,
                  CProgressReporter* reporter) {
  return EraseFile(path, overwrite, pattern, time_filter, reporter);
}
uint64_t EraseOne(const ListedFile& file, bool overwrite, int pattern,
                  const SYSTEMTIME* time_filter, CProgressReporter* reporter) {
  return EraseListedFile(file, overwrite, pattern, time_filter, reporter);
}

// The text before the last backslash.
std::wstring FolderPart(const std::wstring& path) {
  size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// The name is no longer in its folder, and the folder is still the one the
// file was listed in; a link whose target went is still there.
bool NameGone(const CString& path) {
  WIN32_FIND_DATAW found;
  ScopedFindHandle search(FindFirstFileW(path, &found));
  return !search.IsValid() && IsMissingFileError(GetLastError());
}
bool NameGone(const ListedFile& file) {
  if (!file.place.empty()) {
    const std::wstring folder = FolderPart(file.path.str());
    // Without a folder part the place cannot be checked, so the file is not taken for gone.
    if (folder.empty()) return false;
    std::optional<std::wstring> now = FinalFolderPath(CString(folder));
    // If the folder now leads elsewhere, a missing name there proves nothing about the listed
    // file.
    if (!now || !IsSamePlace(*now, FolderPart(file.place))) return false;
  }
  return NameGone(file.path);
}

// `gone_is_erased`: a listed file that went meanwhile counts as erased.
template <typename File>
bool EraseEach(const std::vector<File>& files, bool* restart, bool overwrite, int pattern,
               const SYSTEMTIME* time_filter, CProgressReporter* reporter, CStatsSinkBase* sink,
               bool gone_is_erased = false) {
  PendingTally pending(sink);
  bool result = true;
  int since_flush = 0;
  for (const File& file : files) {
    if (reporter) {
      // Counts files tried, not files erased. The pass that flushes resets the count without
      // adding its own file, so flushes come before files 21, 42 and 63.
      if (since_flush == kBatchFiles) {
        since_flush = 0;
        pending.Flush();
        if (reporter->IsCancelled()) {
          result = false;
          break;
        }
      } else {
        ++since_flush;
      }
    } else if (sink && pending.count() == kBatchFiles) {
      pending.Flush();
    }
    uint64_t erased = EraseOne(file, overwrite, pattern, time_filter, reporter);
    if (erased != 0 && erased != kEraseScheduled) {
      // The result is the size plus one, so an empty file comes back as 1 and adds one file of 0
      // bytes.
      pending.Add(erased - 1);
      continue;
    }
    // Compiled for listed files alone, since the branch needs the size from the listing.
    if constexpr (std::is_same_v<File, ListedFile>) {
      if (erased == 0 && gone_is_erased && NameGone(file)) {
        pending.Add(file.size);
        continue;
      }
    }
    result = false;
    if (erased == kEraseScheduled) {
      if (restart) *restart = true;
      if (sink) sink->AddScheduled({1, ScheduledSize(file)});
    } else if (sink && !(reporter && reporter->IsCancelled()) && !NameGone(file)) {
      // Reached with a result of 0, which also covers a file spared by the time filter. After a
      // cancel, or when the name is gone, nothing is reported, yet the overall result is still
      // false.
      sink->AddStayed({1, ScheduledSize(file)});
    }
    if (reporter && reporter->IsCancelled()) break;
  }
  pending.Flush();
  return result;
}

}  // namespace

bool EraseFileList(const std::vector<CString>& paths, bool* restart, bool overwrite, int pattern,
                   const SYSTEMTIME* time_filter, CProgressReporter* reporter,
                   CStatsSinkBase* sink) {
  return EraseEach(paths, restart, overwrite, pattern, time_filter, reporter, sink);
}

bool EraseFileList(const std::vector<ListedFile>& files, bool* restart, bool overwrite, int pattern,
                   const SYSTEMTIME* time_filter, CProgressReporter* reporter,
                   CStatsSinkBase* sink) {
  return EraseEach(files, restart, overwrite, pattern, time_filter, reporter, sink);
}

bool EraseListedFilesGoneOrErased(const std::vector<ListedFile>& files, bool* restart,
                                  bool overwrite, int pattern, const SYSTEMTIME* time_filter,
                                  CProgressReporter* reporter, CStatsSinkBase* sink) {
  return EraseEach(files, restart, overwrite, pattern, time_filter, reporter, sink, true);
}
