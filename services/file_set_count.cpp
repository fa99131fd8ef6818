/*
 * Counts the files of a file set and sums their sizes, in the given folders alone or through whole
 * trees. A CountJob carries the rule, the caller's two totals and the reporter down the recursion.
 * The totals are only added to, so what they held before the call stays in the sum.
 */
#include "engine/progress_reporter.h"
#include "services/file_set_gather.h"
#include "services/file_sets.h"
#include "services/folder_listing.h"
#include "services/path_list.h"

namespace {

struct CountJob {
  const FileSetRule& rule;
  int32_t* count;
  uint64_t* bytes;
  CProgressReporter* reporter;

  bool Cancelled() const { return reporter && reporter->IsCancelled(); }
};

// The sizes come from the listing: no file is opened.
bool CountFileSet(const std::vector<CString>& folders, const std::vector<CString>& parts,
                  const CountJob& job, const WalkListing* walk) {
  std::vector<ListedFile> files;
  // Under kStopAtGap an outcome other than kFound gives false here, and files already gathered
  // from earlier folders or masks do not reach the totals.
  if (!GatherFileSet(folders, parts, job.rule, GatherMode::kStopAtGap, walk, &files)) return false;
  for (const ListedFile& file : files) {
    ++*job.count;
    *job.bytes += file.size;
  }
  return true;
}

bool CountTree(const CString& folder, const CString& part, const CountJob& job) {
  WalkListing listing = ListForWalk(folder);
  // A false result is kept but does not end the walk: the subfolders are still counted.
  bool result = CountFileSet({folder}, {part}, job, &listing);
  if (job.Cancelled()) return false;
  std::vector<Subfolder> subfolders;
  if (!SubfoldersForWalk(listing, &subfolders)) result = false;
  for (const Subfolder& subfolder : subfolders) {
    // Links are not entered, as one that leads back to a folder above would make the recursion
    // circle.
    if (subfolder.link || CountTree(subfolder.path, part, job)) continue;
    result = false;
    if (job.Cancelled()) return false;
  }
  return result;
}

}  // namespace

bool CountFiles(const CString& folders, const std::vector<CString>& exclusions,
                const std::vector<CString>& masks, const CString& mask_list, bool use_masks,
                int32_t* count, uint64_t* bytes) {
  FileSetRule rule{exclusions, masks, use_masks};
  return CountFileSet(SplitBarList(folders), SplitBarList(mask_list), {rule, count, bytes, nullptr},
                      nullptr);
}

bool CountFilesRecursive(const CString& folders, const std::vector<CString>& exclusions,
                         const std::vector<CString>& masks, const CString& mask_list,
                         bool use_masks, int32_t* count, uint64_t* bytes,
                         CProgressReporter* reporter) {
  FileSetRule rule{exclusions, masks, use_masks};
  // The job holds a reference to the rule, which must therefore outlive the walk.
  CountJob job{rule, count, bytes, reporter};
  return WalkFileSetTrees(
      folders, mask_list,
      [&job](const CString& folder, const CString& part) { return CountTree(folder, part, job); },
      [&job] { return job.Cancelled(); });
}
