#include <optional>
#include <string>

#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "services/file_erase.h"
#include "services/file_set_gather.h"
#include "services/file_sets.h"
#include "services/final_path.h"
#include "services/folder_listing.h"
#include "services/log.h"
#include "services/name_delete.h"
#include "services/path_list.h"
#include "services/tree_erase_hook.h"
#include "services/walk_place.h"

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
  // A name too long to reach, or a listing that failed: what it holds stays.
  if (!complete && job.sink) job.sink->AddStayed({1, 0});
  RemoveDuplicatePaths(&files);
  if (job.Cancelled()) return false;
  bool erased = EraseFileList(files, job.restart, job.overwrite, job.pattern, job.time_filter,
                              job.reporter, job.sink);
  return erased && complete;
}

// A folder that is empty now goes, and a link as itself where the system
// opens it as itself; what a link points to is never removed. A folder that
// cannot be removed stays without failing the erase.
void RemoveSubfolder(const CString& path, const std::wstring& place, CStatsSinkBase* sink) {
  bool removed = DeleteFileName(path, true, place).status == NameDeleteStatus::kDeleted;
  if (removed && sink) sink->AddErased(EraseTally{1, 0});
}

bool EraseTree(const CString& folder, const std::wstring& place, const CString& part,
               const EraseJob& job);

// A subfolder is entered only where it stands at its place now; what it holds
// is checked again on each handle it is erased through, so a swap after this
// check leads nowhere either.
bool EraseSubtree(const CString& folder, const std::wstring& place, const CString& part,
                  const EraseJob& job) {
  if (!IsAtPlace(folder, place)) {
    Log(L"Left %s alone: it no longer leads where the erase found it\n", folder);
    if (job.sink) job.sink->AddStayed({1, 0});
    return false;
  }
  RunTreeEraseHook(TreeErasePoint::kSubfolderChecked, folder);
  return EraseTree(folder, place, part, job);
}

// Erasing files leaves the subfolders as they were: one listing gives both.
// `place` is the folder's final path as the walk expects it: the final path
// of the folder it began from, taken once, joined with the names below.
bool EraseTree(const CString& folder, const std::wstring& place, const CString& part,
               const EraseJob& job) {
  WalkListing listing = ListForWalk(folder, place);
  bool result = EraseFileSet({folder}, {part}, job, &listing);
  if (job.Cancelled()) return false;
  RunTreeEraseHook(TreeErasePoint::kListed, folder);
  std::vector<Subfolder> subfolders;
  if (!SubfoldersForWalk(listing, &subfolders)) {
    result = false;
    if (job.sink) job.sink->AddStayed({1, 0});
  }
  for (const Subfolder& subfolder : subfolders) {
    const std::wstring subfolder_place = PlaceBelow(place, subfolder.name);
    if (!subfolder.link && !EraseSubtree(subfolder.path, subfolder_place, part, job)) {
      result = false;
      if (job.Cancelled()) return false;
      continue;
    }
    RemoveSubfolder(subfolder.path, subfolder_place, job.sink);
  }
  return result;
}

bool EraseTreeFrom(const CString& folder, const CString& part, const EraseJob& job,
                   bool follow_link) {
  std::optional<std::wstring> place = WalkStartPlace(folder, follow_link);
  if (!place) {
    Log(L"Left %s alone: it cannot be opened, or is a link where it may not be\n", folder);
    return false;
  }
  return EraseTree(folder, *place, part, job);
}

bool EraseTrees(const CString& folders, const CString& mask_list, const EraseJob& job,
                bool follow_link) {
  return WalkFileSetTrees(
      folders, mask_list,
      [&](const CString& folder, const CString& part) {
        return EraseTreeFrom(folder, part, job, follow_link);
      },
      [&job] { return job.Cancelled(); });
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
  return EraseTrees(folders, mask_list, job, true);
}

bool EraseFilesRecursiveWithoutLinks(const CString& folder, const CString& mask_list,
                                     bool overwrite, int pattern, CProgressReporter* reporter,
                                     CStatsSinkBase* sink) {
  const std::vector<CString> none;
  FileSetRule rule{none, none, false};
  EraseJob job{rule, nullptr, overwrite, pattern, nullptr, reporter, sink};
  return EraseTrees(folder, mask_list, job, false);
}
