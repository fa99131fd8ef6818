/*
 * Counts the Netscape cache files and their bytes, erases them and shows the totals. Scan keeps
 * only two sums and no list of files, so Erase has the folders walked anew. During the erase a
 * TotalsSink passes the tallies on to the cleaner's statistics and adds them up itself; its sums
 * are then copied into the members that the report reads.
 */
#include "cleaners/browsers/netscape_cache_plugin.h"

#include <string>

#include "cleaners/browsers/netscape_cache.h"
#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "htmlview/html_element.h"
#include "htmlview/html_fragment.h"
#include "services/byte_size.h"
#include "services/text_file.h"

namespace {

// Feeds the cleaner's statistics and keeps the erase's own totals.
class TotalsSink : public CStatsSinkBase {
 public:
  explicit TotalsSink(CPlugin* plugin) : statistics_(plugin) {}
  void AddErased(const EraseTally& tally) override {
    statistics_.AddErased(tally);
    totals.AddErased(tally);
  }
  void AddNotErased(const EraseTally& tally) override {
    statistics_.AddNotErased(tally);
    totals.AddNotErased(tally);
  }
  void AddFailed(const EraseTally& tally) override {
    statistics_.AddFailed(tally);
    totals.AddFailed(tally);
  }
  // Neither erased nor failed in the statistics; the report tells them.
  void AddScheduled(const EraseTally& tally) override { totals.AddScheduled(tally); }

  CStatsAccumulator totals;

 private:
  CStatsSink statistics_;
};

// The same fragment serves for erased, scheduled and failed files; only the tally and the result
// text differ.
CString TotalsRow(const CString& row, const EraseTally& tally, const CString& result) {
  return FillPlaceholders(row, {{L"#result#", result},
                                {L"#numit#", CString(std::to_wstring(tally.count))},
                                {L"#size#", CString(FormatByteSize(tally.bytes))}});
}

}  // namespace

CNetscapeFileCachePlugin::CNetscapeFileCachePlugin(CPluginOwner* owner)
    : CPlugin(L"NetscapeFileCache", L"Cache", owner) {}

// The worker uses this object's members, so it must have ended before they are destroyed.
CNetscapeFileCachePlugin::~CNetscapeFileCachePlugin() { WaitForWorker(); }

int CNetscapeFileCachePlugin::Scan() {
  CString prefix = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"Scaning.html");
  CProgressReporter reporter(this, prefix, cancelEvent);
  // Both sums are set to zero at the start of the call, so a second scan does not add to the
  // first.
  return GetNetscapeCacheSize(size, files, &reporter) ? kResultDone : kResultErrors;
}

int CNetscapeFileCachePlugin::Erase() {
  CString prefix = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"Clearing.html");
  OptionMap options = owner->GetOptions();
  auto option = options.find(L"Owerwrite");
  // Any text that is not empty turns overwriting on, even "0"; a missing or empty option turns it
  // off.
  overwrite = option != options.end() && !option->second.empty();
  CProgressReporter reporter(this, prefix, cancelEvent);
  TotalsSink sink(this);
  bool cleared = ClearNetscapeCache(overwrite, &rebootNeeded, &reporter, &sink);
  // Copied whether or not the clear succeeded, so the report of a partly failed erase still shows
  // what went. The sink ends with this method, which is why the members take the sums over.
  erased = sink.totals.erased;
  failed = sink.totals.failed;
  atRestart = sink.totals.scheduled;
  return cleared ? kResultDone : kResultErrors;
}

int CNetscapeFileCachePlugin::RenderDetails(ElementRef element) {
  if (GetState() == kNotScanned || !element) return kViewWrongState;
  CString page = LoadTextFileUtf8(GetHtmlFolder() + L"details.html");
  CString total = LoadTextFileUtf8(GetHtmlFolder() + L"totaldetails.html");
  // The choice of icon rests on the number of files, not on the bytes, so a cache of empty files
  // still counts as found.
  CString icon =
      LoadTextFileUtf8(files == 0 ? L"html\\common\\okicon.html" : L"html\\common\\noicon.html");
  CString totals = FillPlaceholders(total, {{L"#numit#", CString(std::to_wstring(files))},
                                            {L"#size#", CString(FormatByteSize(size))},
                                            {L"#icon#", icon}});
  element->put_innerHTML(FillPlaceholders(page, {{L"#total#", totals}}));
  return kViewWritten;
}

int CNetscapeFileCachePlugin::RenderReport(ElementRef element) {
  if (GetState() != kErased || !element) return kViewWrongState;
  CString page = LoadTextFileUtf8(GetHtmlFolder() + L"report.html");
  CString total = LoadTextFileUtf8(GetHtmlFolder() + L"totalreport.html");
  // The row for erased files is there even when it shows zero, while the other two appear only
  // when they have something to tell. Ten files erased, two left for the restart and none failed
  // make two rows.
  CString totals = TotalsRow(total, erased, resErased);
  if (atRestart.count != 0) {
    totals += TotalsRow(total, atRestart,
                        LoadTextFileUtf8(GetPluginsHtmlFolder() + L"res_AtRestart.html"));
  }
  if (failed.count != 0) totals += TotalsRow(total, failed, resError);
  element->put_innerHTML(FillPlaceholders(page, {{L"#total#", totals}}));
  return kViewWritten;
}
