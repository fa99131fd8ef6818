/*
 * Finds, erases and displays the chat histories of three messengers. A scan fills one set of
 * lists, which the details page shows and the open methods index, while an erase fills a second
 * set of its own, which the report shows. Both pages go through the same table renderer, which
 * builds rows from HTML templates and differs only by the details flag. The pages check the
 * plugin's state first, so details need a scan and the report needs a finished erase.
 */
#include "cleaners/system/message_history_plugin.h"

#include <string>

#include "engine/stats_sink.h"
#include "framework/cwinapp.h"
#include "htmlview/html_element.h"
#include "htmlview/html_escape.h"
#include "htmlview/html_fragment.h"
#include "services/shell_open.h"
#include "services/text_file.h"
#include "ui/message_box.h"

namespace {

struct Messenger {
  const wchar_t* header;
  const wchar_t* prefix;
};

// The order is ICQ Lite 5, ICQ Pro 2003b, MSN 7.0. RenderTables pairs entry i with lists[i], so
// the arrays in RenderDetails and RenderReport must keep this order too.
constexpr Messenger kMessengers[3] = {
    {L"detailheadericqlite5.html", L"icqlite5-"},
    {L"detailheadericqpro2003b.html", L"icqpro2003b-"},
    {L"detailheadermsn70.html", L"msn70-"},
};

// Must stay equal to the second prefix in kMessengers, since RenderHistoryRows recognises that
// messenger by this text.
constexpr wchar_t kIcqPro2003bPrefix[] = L"icqpro2003b-";

CString Number(size_t value) { return CString(std::to_wstring(value)); }

}  // namespace

CMessageHistoryPlugin::CMessageHistoryPlugin(CPluginOwner* owner)
    : CPlugin(L"MessageHistory", L"Instant messaging history", owner) {}

CMessageHistoryPlugin::~CMessageHistoryPlugin() {
  // The worker must be gone before the lists it fills.
  WaitForWorker();
}

// Each collector runs only if the one before it finished, so a cancel leaves the later lists as
// they were. The closing wait is skipped when there is no cancel event.
int CMessageHistoryPlugin::Scan() {
  int result = CollectIcqLite5History(icqLite5, cancelEvent);
  if (result == kResultDoneQuiet) result = CollectIcqPro2003bHistory(icqPro2003b, cancelEvent);
  if (result == kResultDoneQuiet) result = CollectMsn70History(msn70, cancelEvent);
  if (result != kResultDoneQuiet) return result;
  // The pause ends early on a cancel.
  if (cancelEvent && WaitForSingleObject(cancelEvent, scanPauseMs) == WAIT_OBJECT_0) {
    return kResultCancelled;
  }
  return kResultDoneQuiet;
}

int CMessageHistoryPlugin::Erase() {
  CStatsSink sink(this);
  // A braced list is evaluated from left to right and in full, so a failure for one messenger does
  // not keep the others from being erased. All three add their tallies to the one sink.
  const int results[] = {
      DeleteIcqLite5History(erasedIcqLite5, cancelEvent, &sink),
      DeleteIcqPro2003bHistory(erasedIcqPro2003b, cancelEvent, &sink),
      DeleteMsn70History(erasedMsn70, cancelEvent, &sink),
  };
  for (int result : results) {
    if (result != kResultDoneQuiet) return kResultErrors;
  }
  return kResultDoneQuiet;
}

// Adds one messenger's table to rows. An empty list still gives one row, with the "no history"
// text and a header filled for 1 row. Otherwise the header goes into the first row only, filled
// with the row count: three MSN files give a header with 3 and the ids msn70-1 to msn70-3.
void CMessageHistoryPlugin::RenderHistoryRows(HtmlString& rows, const CString& header,
                                              const HistoryList& list, const wchar_t* prefix,
                                              bool details) const {
  CString nothing = LoadTextFileUtf8(GetHtmlFolder() + L"nohistory.html");
  CString row =
      LoadTextFileUtf8(GetHtmlFolder() + (details ? L"historydetail.html" : L"historyreport.html"));
  if (list.empty()) {
    AppendFilled(rows, row,
                 {{L"#historyfile#", nothing},
                  {L"#classname#", L"linkstyle"},
                  {L"#messenger#", FillPlaceholders(header, {{L"#rows#", L"1"}})},
                  {L"#result#", resOk},
                  {L"#historyid#", L"noref"}});
    return;
  }
  CString filled_header = FillPlaceholders(header, {{L"#rows#", Number(list.size())}});
  // Rows take the link class only on the details page, and not for ICQ Pro 2003b, for which this
  // class has no open method. Wrapping the prefix in a CString compares the text rather than the
  // pointers.
  const bool links = details && CString(prefix) != kIcqPro2003bPrefix;
  for (size_t n = 1; n <= list.size(); ++n) {
    const HistoryFile& file = list[n - 1];
    // Files from a scan are still kHistoryFound and so fall through to resOk.
    CString result = file.state == kHistoryNotDeleted ? resError
                     : file.state == kHistoryDeleted  ? resErased
                                                      : resOk;
    // The path is escaped because a file name may contain characters such as & that have a meaning
    // in HTML.
    AppendFilled(rows, row,
                 {{L"#historyfile#", EscapeHtml(file.path)},
                  {L"#classname#", links ? L"domen" : L"linkstyle"},
                  {L"#historyid#", CString(prefix) + Number(n)},
                  {L"#messenger#", n == 1 ? filled_header : CString()},
                  {L"#result#", result}});
  }
}

// Sets count to the length of all three lists together, whatever the state of their files. In a
// report, five files of which one could not be deleted still count as 5.
HtmlString CMessageHistoryPlugin::RenderTables(const HistoryList* const lists[3], bool details,
                                               size_t* count) const {
  HtmlString rows;
  *count = 0;
  for (int i = 0; i < 3; ++i) {
    CString header = LoadTextFileUtf8(GetHtmlFolder() + kMessengers[i].header);
    RenderHistoryRows(rows, header, *lists[i], kMessengers[i].prefix, details);
    *count += lists[i]->size();
  }
  return rows;
}

int CMessageHistoryPlugin::RenderDetails(ElementRef element) {
  if (GetState() == kNotScanned || !element) return kViewWrongState;
  const HistoryList* const lists[3] = {&icqLite5, &icqPro2003b, &msn70};
  size_t count = 0;
  HtmlString rows = RenderTables(lists, true, &count);
  // The icon depends only on whether anything was found: okicon for a total of zero, noicon
  // otherwise.
  CString icon =
      LoadTextFileUtf8(count ? L"html\\common\\noicon.html" : L"html\\common\\okicon.html");
  CString total = FillPlaceholders(LoadTextFileUtf8(GetHtmlFolder() + L"totaldetails.html"),
                                   {{L"#num#", Number(count)}, {L"#icon#", icon}});
  PutFilledHtml(*element, LoadTextFileUtf8(GetHtmlFolder() + L"details.html"),
                {{L"#messagetable#", rows}, {L"#totalinfo#", total}});
  return kViewWritten;
}

int CMessageHistoryPlugin::RenderReport(ElementRef element) {
  if (GetState() != kErased || !element) return kViewWrongState;
  // The erase's own lists are used here, as their entries carry the deleted or not deleted state;
  // the scan's lists are not updated by an erase.
  const HistoryList* const lists[3] = {&erasedIcqLite5, &erasedIcqPro2003b, &erasedMsn70};
  size_t count = 0;
  HtmlString rows = RenderTables(lists, false, &count);
  CString total = FillPlaceholders(LoadTextFileUtf8(GetHtmlFolder() + L"totalreport.html"),
                                   {{L"#num#", Number(count)}});
  PutFilledHtml(*element, LoadTextFileUtf8(GetHtmlFolder() + L"report.html"),
                {{L"#messagetable#", rows}, {L"#totalinfo#", total}});
  return kViewWritten;
}

void CMessageHistoryPlugin::OpenIcqLite5File(int n) { OpenFile(icqLite5, n); }

void CMessageHistoryPlugin::OpenMsn70File(int n) { OpenFile(msn70, n); }

void CMessageHistoryPlugin::OpenFile(const HistoryList& list, int n) {
  // The test for n < 1 is needed because 0 would pass the size test and then wrap around when 1 is
  // subtracted for the index.
  if (n < 1 || static_cast<size_t>(n) > list.size()) return;
  CWnd* main_window = AfxGetMainWnd();
  // Without a main window the document and the message box get no owner.
  HWND owner_window = main_window ? main_window->m_hWnd : nullptr;
  if (OpenDocumentFile(owner_window, list[static_cast<size_t>(n) - 1].path)) return;
  ShowMessageBox(owner_window, LoadTextFileUtf8(L"html\\" + language + L"\\cantopenfile.html"),
                 L"Quentor Erase", MB_ICONERROR);
}
