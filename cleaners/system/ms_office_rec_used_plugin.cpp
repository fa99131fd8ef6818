/*
 * Lists and clears the recent documents of Word and of the other Office programs, kept in two
 * separate lists. The scan fills both lists; the erase leaves them untouched and records one
 * success flag for each. The report then shows the scanned documents again, with the result taken
 * from those flags. Page building and opening of documents are left to the base class.
 */
#include "cleaners/system/ms_office_rec_used_plugin.h"

#include "cleaners/system/office_recent_docs.h"
#include "cleaners/system/word_recent_files.h"
#include "engine/progress_reporter.h"
#include "htmlview/html_element.h"
#include "services/text_file.h"

namespace {

constexpr DWORD kProgressInterval = 1000;
// These prefixes must match the ones in recent_doc_click.cpp, which picks the list to open from by
// them.
constexpr wchar_t kWordIds[] = L"MSWDocId-";
constexpr wchar_t kOfficeIds[] = L"MSODocId-";

int32_t Count(const RecentDocList& docs) { return static_cast<int32_t>(docs.size()); }

}  // namespace

CMSOfficeRecUsedPlugin::CMSOfficeRecUsedPlugin(CPluginOwner* owner)
    : CRecentDocPlugin(L"MSOfficeRecUsed", L"Microsoft Office recently used documents", owner) {}

CMSOfficeRecUsedPlugin::~CMSOfficeRecUsedPlugin() {
  // The worker must be gone before the lists it uses.
  WaitForWorker();
}

int CMSOfficeRecUsedPlugin::Scan() {
  // Both listing functions append, so without clearing, a second scan would show every document
  // twice.
  officeDocuments.clear();
  wordDocuments.clear();
  CString prefix = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"Scaning.html");
  CProgressReporter reporter(this, prefix, cancelEvent);
  reporter.SetInterval(kProgressInterval);
  // The two results are stored before they are combined, so a failure with Word's list does not
  // skip the registry lists.
  const bool word_listed = ListWordRecentFiles(wordDocuments);
  const bool office_listed = ListOfficeRecentDocs(officeDocuments, reporter);
  return word_listed && office_listed ? kResultDone : kResultErrors;
}

int CMSOfficeRecUsedPlugin::Erase() {
  CString prefix = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"Clearing.html");
  CProgressReporter reporter(this, prefix, cancelEvent);
  reporter.SetInterval(kProgressInterval);
  wordCleared = ClearWordRecentFiles(!wordDocuments.empty());
  // The tally has 0 bytes because it counts list entries, not files. Word's count is added before
  // the Office step, so it stands even if that step is cancelled.
  if (wordCleared) AddErased({Count(wordDocuments), 0});
  officeCleared = ClearOfficeRecentDocs(reporter);
  if (reporter.IsCancelled()) return kResultCancelled;
  if (officeCleared) AddErased({Count(officeDocuments), 0});
  return wordCleared && officeCleared ? kResultDone : kResultErrors;
}

int CMSOfficeRecUsedPlugin::RenderDetails(ElementRef element) {
  return RenderDocDetails(std::move(element), L"#msodocid#",
                          {{wordDocuments, kWordIds, resOk}, {officeDocuments, kOfficeIds, resOk}});
}

int CMSOfficeRecUsedPlugin::RenderReport(ElementRef element) {
  // The flag covers a whole list, so all its rows show the same result.
  return RenderDocReport(std::move(element),
                         {{wordDocuments, kWordIds, wordCleared ? resErased : resError},
                          {officeDocuments, kOfficeIds, officeCleared ? resErased : resError}});
}

void CMSOfficeRecUsedPlugin::OpenWordDoc(int n) const { OpenListedDoc(wordDocuments, n); }

void CMSOfficeRecUsedPlugin::OpenOfficeDoc(int n) const { OpenListedDoc(officeDocuments, n); }
