/*
 * Runs the bin scan and erase as a plugin and renders their results as HTML. Scan fills `volumes`
 * and `totals`; Erase walks the same map and gives each drive a status and a BinErase;
 * RenderDetails and RenderReport check the state and then share RenderPage, which reads those
 * fields. Erase works only on drives the last scan entered, so a scan must come first.
 */
#include "cleaners/system/recycle_bin_plugin.h"

#include <algorithm>
#include <string>

#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "htmlview/html_element.h"
#include "htmlview/html_escape.h"
#include "htmlview/html_fragment.h"
#include "services/byte_size.h"
#include "services/text_file.h"

namespace {

CString Size(int64_t bytes) {
  // Negative sizes show as 0; cast to unsigned, -1 would become a huge number.
  return CString(FormatByteSize(bytes > 0 ? static_cast<uint64_t>(bytes) : 0));
}

CString Number(int64_t value) { return CString(std::to_wstring(value)); }

// The zero timeout makes this a poll that does not block; a null event counts as not set.
bool IsSet(HANDLE event) { return event && WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

}  // namespace

CRecycleBinPlugin::CRecycleBinPlugin(CPluginOwner* owner)
    : CPlugin(L"RecycleBin", L"Recyle Bin", owner) {}

CRecycleBinPlugin::~CRecycleBinPlugin() {
  // The worker must be gone before the volumes it fills.
  WaitForWorker();
}

void CRecycleBinPlugin::ReadOverwriteOption() {
  OptionMap options = owner->GetOptions();
  auto option = options.find(L"Owerwrite");
  // A value that is present and not empty turns overwriting on, whatever its text.
  overwrite = option != options.end() && !option->second.empty();
}

int CRecycleBinPlugin::Scan() {
  CString prefix = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"scaning.html");
  ReadOverwriteOption();
  // The scan adds to the totals it is given, so without this reset a second scan would count on
  // top of the first.
  totals = RecycleBinInfo{};
  volumes.clear();
  CProgressReporter reporter(this, prefix, cancelEvent);
  return ScanRecycleBins(volumes, totals, &reporter);
}

int CRecycleBinPlugin::Erase() {
  CString prefix = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"clearing.html");
  ReadOverwriteOption();
  CProgressReporter reporter(this, prefix, cancelEvent);
  CStatsSink sink(this);
  int result = kResultDone;
  // All drives are reset before the first is cleaned, since a cancel returns early and drives not
  // reached would otherwise keep the results of an earlier erase. A failed query stays marked, as
  // such drives are skipped below.
  for (auto& [root, bin] : volumes) {
    bin.erase = BinErase{};
    if (bin.status != kBinQueryFailed) bin.status = kBinFound;
  }
  // Lives across the whole loop: items of D: that the empty of C: took wait here until D: has its
  // turn.
  UncountedItems uncounted;
  for (auto& [root, bin] : volumes) {
    if (bin.status == kBinQueryFailed) continue;
    if (IsSet(cancelEvent)) return kResultCancelled;
    ReportProgress((prefix + L"  " + root).str(), -1, -1);
    if (CleanRecycleBin(root, overwrite, &reporter, &sink, &bin.erase, &uncounted)) {
      bin.status = kBinErased;
    } else if (IsSet(cancelEvent)) {
      return kResultCancelled;
    } else {
      bin.status = kBinCleanFailed;
      result = kResultErrors;
    }
  }
  return result;
}

CString CRecycleBinPlugin::RenderPage(const wchar_t* page, const wchar_t* row, const wchar_t* total,
                                      bool report) const {
  CString row_text = LoadTextFileUtf8(GetHtmlFolder() + row);
  CString rows;
  // The report's rows count what the erase took of what the scan found, so
  // that they agree with the details; what it took beyond that has a line
  // of its own. The statistics count both.
  RecycleBinInfo sum = report ? RecycleBinInfo{} : totals;
  RecycleBinInfo beyond;
  int64_t unwritten_items = 0;
  for (const auto& [root, bin] : volumes) {
    // The report leaves out drives the erase did not finish with. Those whose query failed do get
    // a row, with zero counts and the error text.
    if (report && bin.status == kBinFound) continue;
    int64_t bytes = bin.bytes;
    int64_t items = bin.items;
    if (report) {
      // If the scan found 100 bytes in 2 items and the erase took 130 in 3, the row shows 100 and
      // 2, and `beyond` gains 30 and 1. If the erase took only 60 bytes, the row shows 60 and
      // `beyond` gains no bytes.
      bytes = std::min(static_cast<int64_t>(bin.erase.erased.bytes), bin.bytes);
      items = std::min<int64_t>(bin.erase.erased.count, bin.items);
      beyond.bytes += static_cast<int64_t>(bin.erase.erased.bytes) - bytes;
      beyond.items += bin.erase.erased.count - items;
      sum.bytes += bytes;
      sum.items += items;
      sum.shared_bytes += static_cast<int64_t>(bin.erase.shared_bytes);
      unwritten_items += bin.erase.unwritten;
    }
    rows += FillPlaceholders(row_text,
                             {{L"#name#", EscapeHtml(root)},
                              {L"#size#", Size(bytes)},
                              {L"#numel#", Number(items)},
                              {L"#result#", bin.status == kBinErased ? resErased : resError}});
  }
  // The scan's totals already include the shared bytes, but the report's sum was built from the
  // rows, which lack them.
  if (report) sum.bytes += sum.shared_bytes;
  // The report fills no icon: "#icon#" stands for itself there.
  CString icon = report ? CString(L"#icon#")
                        : LoadTextFileUtf8(totals.items ? L"html\\common\\noicon.html"
                                                        : L"html\\common\\okicon.html");
  CString total_text = FillPlaceholders(
      LoadTextFileUtf8(GetHtmlFolder() + total),
      {{L"#size#", Size(sum.bytes)}, {L"#numel#", Number(sum.items)}, {L"#icon#", icon}});
  return FillPlaceholders(
      LoadTextFileUtf8(GetHtmlFolder() + page),
      {{L"#volumes#", rows},
       {L"#total#", total_text},
       {L"#shared#", Line(L"sharedsize.html", 0, sum.shared_bytes)},
       {L"#beyondscan#", Line(L"beyondscan.html", beyond.items, beyond.bytes)},
       {L"#notoverwritten#", Line(L"notoverwritten.html", unwritten_items, 0)}});
}

CString CRecycleBinPlugin::Line(const wchar_t* fragment, int64_t items, int64_t bytes) const {
  // A line is dropped only when both numbers are zero or less, so a caller with one number to show
  // passes 0 for the other.
  if (items <= 0 && bytes <= 0) return CString();
  return FillPlaceholders(LoadTextFileUtf8(GetHtmlFolder() + fragment),
                          {{L"#numel#", Number(items)}, {L"#size#", Size(bytes)}});
}

int CRecycleBinPlugin::RenderDetails(ElementRef element) {
  if (GetState() == kNotScanned || !element) return kViewWrongState;
  element->put_innerHTML(
      RenderPage(L"details.html", L"volumedetails.html", L"totaldetails.html", false));
  return kViewWritten;
}

int CRecycleBinPlugin::RenderReport(ElementRef element) {
  // The erase results the report shows are filled only by Erase, so a finished scan is not enough
  // here.
  if (GetState() != kErased || !element) return kViewWrongState;
  element->put_innerHTML(
      RenderPage(L"report.html", L"volumereport.html", L"totalreport.html", true));
  return kViewWritten;
}

int CRecycleBinPlugin::Invalidate(ElementRef) {
  // Only the state changes; `volumes` and `totals` keep their contents until the next Scan clears
  // them.
  state = kNotScanned;
  return kViewMissing;
}
