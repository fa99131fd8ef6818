// Times every cleaner's details view and report for a given number of rows:
// the cleaner's own render into the in-process DOM, then the serialization
// the view sends to the browser. The rows are synthetic, filled through the
// cleaners' own types as a scan or an erase would leave them. Each size of
// each cleaner runs in a process of its own, the two taking turns at their
// renders (tools/bench-views.sh): neither size finds the heap the other left,
// and both see the same load of the machine.
//   views_bench.exe ROWS RENDERS [CLEANER [PARTNER first|second]]
//       every cleaner by default; with PARTNER (the partner's ROWS), taking
//       turns with a process of that many rows, one fill or render a turn
//   views_bench.exe list   the cleaners' names, one a line
// Prints "VIEW|<measurement>|grows|fixed|<seconds of each render>" lines.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cleaners/browsers/domain_view.h"
#include "cleaners/browsers/ie_cookies_plugin.h"
#include "cleaners/browsers/ie_file_cache_plugin.h"
#include "cleaners/browsers/ie_forms_autocomplete_plugin.h"
#include "cleaners/browsers/ie_history_plugin.h"
#include "cleaners/browsers/netscape_cache_plugin.h"
#include "cleaners/browsers/netscape_cookies_plugin.h"
#include "cleaners/browsers/netscape_forms_plugin.h"
#include "cleaners/browsers/netscape_history_plugin.h"
#include "cleaners/browsers/web_lists.h"
#include "cleaners/system/message_history_plugin.h"
#include "cleaners/system/ms_office_rec_used_plugin.h"
#include "cleaners/system/recycle_bin_plugin.h"
#include "cleaners/system/win_rec_used_plugin.h"
#include "engine/custom_plugin.h"
#include "htmlview/html_document.h"
#include "htmlview/html_element.h"
#include "tools/bench/bench_support.h"
#include "tools/bench/taking_turns.h"

namespace {

std::wstring Host(int number) { return L"site" + std::to_wstring(number) + L".bench.example"; }

std::wstring FilePath(const wchar_t* folder, int number) {
  return std::wstring(L"C:\\Documents and Settings\\user\\") + folder + L"\\file" +
         std::to_wstring(number) + L".txt";
}

// A cleaner with its rows as a scan (or an erase) left them.
class Filled {
 public:
  virtual ~Filled() = default;
  virtual CPlugin& Plugin() = 0;
  // Rows of the details view; the report shows each of them as erased.
  virtual void Fill(int rows, bool erased) = 0;
};

void FillDomains(CDomainMap& domains, DomainView& view, int rows, bool erased) {
  view.clear();
  domains.clear();
  for (int d = 0; d < rows; ++d) {
    CDomainEntry& entry = domains[Host(d)];
    entry.name = Host(d);
    entry.count = 1 + d % 7;
    entry.hits = 3 + d % 11;
    entry.size = 1000u * static_cast<uint32_t>(1 + d % 13);
    entry.lastAccess = {static_cast<DWORD>(d) * 1000u, 30000000u};
    entry.state = erased ? (d % 50 ? kDomainErased : kDomainFailed) : kDomainKeep;
  }
  BuildDomainView(domains, view, &CompareDomainsBySize);
}

template <typename Cleaner>
class DomainBench : public Cleaner, public Filled {
 public:
  explicit DomainBench(CPluginOwner* owner) : Cleaner(owner) {}
  CPlugin& Plugin() override { return *this; }
  void Fill(int rows, bool erased) override {
    FillDomains(this->domains, this->view, rows, erased);
    this->state = erased ? kErased : kScanned;
    if constexpr (requires { this->erased; }) this->erased = erased;
  }
};

class NetscapeCacheBench : public CNetscapeFileCachePlugin, public Filled {
 public:
  using CNetscapeFileCachePlugin::CNetscapeFileCachePlugin;
  CPlugin& Plugin() override { return *this; }
  void Fill(int rows, bool erased) override {
    files = rows;
    size = 4096ull * static_cast<uint64_t>(rows);
    state = erased ? kErased : kScanned;
  }
};

RecentDocList Documents(const wchar_t* folder, int first, int count) {
  RecentDocList docs;
  for (int n = first; n < first + count; ++n) {
    std::wstring path = FilePath(folder, n);
    docs.push_back(RecentDoc{CString(L"file" + std::to_wstring(n) + L".txt"), CString(path),
                             CString(path + L".lnk"), CString(L"Text Document")});
  }
  return docs;
}

class WinRecentBench : public CWinRecUsedPlugin, public Filled {
 public:
  using CWinRecUsedPlugin::CWinRecUsedPlugin;
  CPlugin& Plugin() override { return *this; }
  void Fill(int rows, bool erased_now) override {
    documents = Documents(L"Recent", 0, rows);
    erased = erased_now;
    state = erased_now ? kErased : kScanned;
  }
};

// Word's list and the Office lists share the rows.
class OfficeRecentBench : public CMSOfficeRecUsedPlugin, public Filled {
 public:
  using CMSOfficeRecUsedPlugin::CMSOfficeRecUsedPlugin;
  CPlugin& Plugin() override { return *this; }
  void Fill(int rows, bool erased) override {
    wordDocuments = Documents(L"Word", 0, rows / 2);
    officeDocuments = Documents(L"Office", rows / 2, rows - rows / 2);
    wordCleared = officeCleared = erased;
    state = erased ? kErased : kScanned;
  }
};

HistoryList HistoryFiles(const wchar_t* folder, int count, int32_t file_state) {
  HistoryList list;
  for (int n = 0; n < count; ++n) list.push_back({CString(FilePath(folder, n)), 2048, file_state});
  return list;
}

// The three messengers share the rows.
class MessengerBench : public CMessageHistoryPlugin, public Filled {
 public:
  using CMessageHistoryPlugin::CMessageHistoryPlugin;
  CPlugin& Plugin() override { return *this; }
  void Fill(int rows, bool erased) override {
    int third = rows / 3;
    HistoryList* found[] = {&icqLite5, &icqPro2003b, &msn70};
    HistoryList* gone[] = {&erasedIcqLite5, &erasedIcqPro2003b, &erasedMsn70};
    const wchar_t* folders[] = {L"ICQLite", L"ICQPro", L"MSN"};
    for (int i = 0; i < 3; ++i) {
      int count = i == 2 ? rows - 2 * third : third;
      *found[i] = HistoryFiles(folders[i], count, kHistoryFound);
      *gone[i] = erased ? HistoryFiles(folders[i], count, kHistoryDeleted) : HistoryList();
    }
    state = erased ? kErased : kScanned;
  }
};

// The machine's own fixed drives, whatever the rows asked for.
class RecycleBinBench : public CRecycleBinPlugin, public Filled {
 public:
  using CRecycleBinPlugin::CRecycleBinPlugin;
  CPlugin& Plugin() override { return *this; }
  void Fill(int, bool erased) override {
    std::vector<CString> roots;
    GetFixedDrives(&roots);
    volumes.clear();
    totals = {};
    for (const CString& root : roots) {
      RecycleBinInfo& bin = volumes[root];
      bin = {erased ? kBinErased : kBinFound, 1 << 20, 100, {{100, 1 << 20}, 0}};
      totals.bytes += bin.bytes;
      totals.items += bin.items;
    }
    state = erased ? kErased : kScanned;
  }
  size_t Drives() const { return volumes.size(); }
};

// File rules and registry rules share the rows.
class CustomBench : public CCustomPlugin, public Filled {
 public:
  using CCustomPlugin::CCustomPlugin;
  CPlugin& Plugin() override { return *this; }
  void Fill(int rows, bool erased) override {
    data.fileRules.clear();
    data.regRules.clear();
    for (int i = 0; i < rows; ++i) {
      int rule_state = erased ? kRuleErased : 0;
      if (i % 2 == 0) {
        CPluginFileRule rule;
        rule.type = kFolderFiles;
        rule.expandedPath = L"C:\\bench\\folder" + std::to_wstring(i);
        rule.mask = L"*.log";
        rule.state = rule_state;
        data.fileRules.push_back(rule);
      } else {
        CPluginRegRule rule;
        rule.key = L"Software\\Bench\\Key" + std::to_wstring(i);
        rule.valueName = L"Value";
        rule.state = rule_state;
        data.regRules.push_back(rule);
      }
    }
    state = erased ? kErased : kScanned;
  }
};

// One render as the program does it: into the details area of a page whose
// listener keeps every changed element, then the area's text for the view.
double RenderSeconds(CPlugin& cleaner, bool report) {
  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  document->Load(L"<html><body><div id=DetailsArea></div></body></html>");
  std::vector<RefPtr<IHTMLElement>> changed;
  document->SetChangeListener(
      [&changed](IHTMLElement& element) { changed.emplace_back(&element); });
  RefPtr<IHTMLElement> area = document->getElementById(L"DetailsArea");
  double start = Seconds();
  if (report) {
    cleaner.RenderReport(area);
  } else {
    cleaner.RenderDetails(area);
  }
  HtmlString text = SerializeOuterHtml(*area, true);
  double seconds = Seconds() - start;
  if (text.empty()) std::printf("no page\n");
  return seconds;
}

struct Entry {
  const wchar_t* id;
  std::function<std::unique_ptr<Filled>(CPluginOwner*)> make;
  bool grows;  // false: the view's size does not follow the rows
};

template <typename T>
std::function<std::unique_ptr<Filled>(CPluginOwner*)> Maker() {
  return [](CPluginOwner* owner) { return std::make_unique<T>(owner); };
}

// One line of every render's seconds, in the order timed. Each fill and each
// render is a step of its own.
bool Measure(const Entry& entry, CPluginOwner* owner, int rows, int renders, TakingTurns& turns) {
  std::unique_ptr<Filled> cleaner = entry.make(owner);
  for (bool report : {false, true}) {
    if (!turns.Run([&] { cleaner->Fill(rows, report); })) return false;
    std::vector<double> seconds;
    for (int render = 0; render < renders; ++render) {
      auto step = [&] { seconds.push_back(RenderSeconds(cleaner->Plugin(), report)); };
      if (!turns.Run(step)) return false;
    }
    std::printf("VIEW|%ls %s|%s|", entry.id, report ? "report" : "details view",
                entry.grows ? "grows" : "fixed");
    for (double render_seconds : seconds) std::printf(" %.6f", render_seconds);
    std::printf("\n");
    std::fflush(stdout);
  }
  return turns.Run([&] { cleaner.reset(); });
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool list = argc > 1 && wcscmp(argv[1], L"list") == 0;
  const int rows = argc > 1 ? _wtoi(argv[1]) : 0;
  const int renders = argc > 2 ? _wtoi(argv[2]) : 0;
  const wchar_t* only = argc > 3 ? argv[3] : nullptr;
  const std::wstring partner = argc > 4 ? argv[4] : L"";
  const bool first = argc > 5 && wcscmp(argv[5], L"first") == 0;
  if (!list && (rows < 1 || renders < 1)) return 2;
  const Entry entries[] = {
      {L"IEHistory", Maker<DomainBench<CIEHistoryPlugin>>(), true},
      {L"IECookies", Maker<DomainBench<CIECookiesPlugin>>(), true},
      {L"IEFileCache", Maker<DomainBench<CIEFileCachePlugin>>(), true},
      {L"IEFormsAutocomplete", Maker<DomainBench<CIEFormsAutocompletePlugin>>(), true},
      {L"NetscapeHistory", Maker<DomainBench<CNetscapeHistoryPlugin>>(), true},
      {L"NetscapeCookies", Maker<DomainBench<CNetscapeCookiesPlugin>>(), true},
      {L"NetscapeFileCache", Maker<NetscapeCacheBench>(), false},
      {L"NetscapeFormsManager", Maker<DomainBench<CNetscapeFormsManagerPlugin>>(), true},
      {L"WinRecUsed", Maker<WinRecentBench>(), true},
      {L"MSOfficeRecUsed", Maker<OfficeRecentBench>(), true},
      {L"MessageHistory", Maker<MessengerBench>(), true},
      {L"RecycleBin", Maker<RecycleBinBench>(), false},
      {L"custom .pld", Maker<CustomBench>(), true},
  };
  QuietOwner owner;
  TakingTurns turns(std::to_wstring(rows), partner, first);
  bool done = true;
  for (const Entry& entry : entries) {
    if (list) {
      std::printf("%ls\n", entry.id);
    } else if (!only || wcscmp(only, entry.id) == 0) {
      done = done && Measure(entry, &owner, rows, renders, turns);
    }
  }
  done = done && turns.Finish();
  // The lists are read, never changed: nothing is saved.
  GetWhiteList().noSaveAtExit = true;
  return done ? 0 : 3;
}
