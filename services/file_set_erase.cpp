#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "services/file_erase.h"
#include "services/file_set_gather.h"
#include "services/file_sets.h"
#include "services/folder_listing.h"
#include "services/name_delete.h"
#include "services/path_list.h"

namespace {

struct EraseJob {
  const FileSetRule& rule;
  bool* restart;
  bool overwrite;
  int pattern;
  const SYSTEMTIME* time_filter;
  CProgressReporter* reporter;
  CStatsSinkBase* sink;

  bool Cancelled() const { return reporter && reporter->IsCancelled(); }
};

bool EraseFileSet(const std::vector<CString>& folders, const std::vector<CString>& parts,
                  const EraseJob& job, const WalkListing* walk) {
  std::vector<ListedFile> files;
  bool complete = GatherFileSet(folders, parts, job.rule, GatherMode::kSkipGaps, walk, &files);
  RemoveDuplicatePaths(&files);
  if (job.Cancelled()) return false;
  bool erased = EraseFileList(files, job.restart, job.overwrite, job.pattern, job.time_filter,
                              job.reporter, job.sink);
  return erased && complete;
}

// A folder that is empty now goes, and a link as itself where the system
// opens it as itself; what a link points to is never removed. A folder that
// cannot be removed stays without failing the erase.
void RemoveSubfolder(const CString& path, CStatsSinkBase* sink) {
  bool removed = DeleteFileName(path, true).status == NameDeleteStatus::kDeleted;
  if (removed && sink) sink->AddErased(EraseTally{1, 0});
}

// Erasing files leaves the subfolders as they were: one listing gives both.
bool EraseTree(const CString& folder, const CString& part, const EraseJob& job) {
  WalkListing listing = ListForWalk(folder);
  bool result = EraseFileSet({folder}, {part}, job, &listing);
  if (job.Cancelled()) return false;
  std::vector<Subfolder> subfolders;
  if (!SubfoldersForWalk(listing, &subfolders)) result = false;
  for (const Subfolder& subfolder : subfolders) {
    if (!subfolder.link && !EraseTree(subfolder.path, part, job)) {
      result = false;
      if (job.Cancelled()) return false;
      continue;
    }
    RemoveSubfolder(subfolder.path, job.sink);
  }
  return result;
}

}  // namespace

bool EraseFiles(const CString& folders, bool* restart, const std::vector<CString>& exclusions,
                const std::vector<CString>& masks, const CString& mask_list, bool use_masks,
                bool overwrite, int pattern, const SYSTEMTIME* time_filter,
                CProgressReporter* reporter, CStatsSinkBase* sink) {
  FileSetRule rule{exclusions, masks, use_masks};
  EraseJob job{rule, restart, overwrite, pattern, time_filter, reporter, sink};
  return EraseFileSet(SplitBarList(folders), SplitBarList(mask_list), job, nullptr);
}

bool EraseFilesRecursive(const CString& folders, bool* restart,
                         const std::vector<CString>& exclusions, const std::vector<CString>& masks,
                         const CString& mask_list, bool use_masks, bool overwrite, int pattern,
                         const SYSTEMTIME* time_filter, CProgressReporter* reporter,
                         CStatsSinkBase* sink) {
  FileSetRule rule{exclusions, masks, use_masks};
  EraseJob job{rule, restart, overwrite, pattern, time_filter, reporter, sink};
  return WalkFileSetTrees(
      folders, mask_list,
      [&job](const CString& folder, const CString& part) { return EraseTree(folder, part, job); },
      [&job] { return job.Cancelled(); });
}
