/*
 * Runs a cleaner described by a data file, whose file and registry rules are counted by a scan and
 * carried out by an erase. The scan expands each file rule's macros and keeps the resolved path in
 * targets_, in rule order. The erase uses these stored paths instead of resolving again, so a scan
 * has to come first, and a rule without a path fails. File rules run before registry rules. The
 * erase also leaves a state on the rules it handled, from which the report builds its rows.
 */
#include "engine/custom_plugin.h"

#include <algorithm>

#include "engine/data_file.h"
#include "engine/path_macros.h"
#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "htmlview/html_element.h"
#include "htmlview/html_escape.h"
#include "htmlview/html_fragment.h"
#include "services/byte_size.h"
#include "services/file_erase.h"
#include "services/file_readers.h"
#include "services/file_set_gather.h"
#include "services/file_sets.h"
#include "services/folder_listing.h"
#include "services/name_delete.h"
#include "services/reg_value.h"
#include "services/reg_values.h"
#include "services/text_file.h"

namespace {

constexpr int kRandomBytes = 1;
constexpr DWORD kUseFileDefault = 2;

// Registry rules share these type values: there they mean the matching values of one key, or of a
// key and those below it.
bool IsFolderRule(int type) { return type == kFolderFiles || type == kFolderTree; }

bool AllPlainNames(const std::vector<std::wstring>& names) {
  return std::all_of(names.begin(), names.end(), &IsPlainName);
}

std::vector<CString> ToCStrings(const std::vector<std::wstring>& texts) {
  return std::vector<CString>(texts.begin(), texts.end());
}

CString Number(uint64_t value) { return CString(std::to_wstring(value)); }

// A plain file, not a folder and not a folder link.
bool IsPlainFile(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The rule's own folder, followed when it is a link: the user moved it.
bool IsRuleFolder(const std::wstring& path) { return FolderExists(path.c_str()); }

bool IsEmptyFolder(const std::wstring& path) {
  std::vector<FolderEntry> entries;
  // A folder that cannot be listed counts as not empty, so it is never removed on a guess.
  if (ListEntries(path.c_str(), L"*", &entries) == Listing::kFailed) return false;
  return std::all_of(entries.begin(), entries.end(), [](const FolderEntry& entry) {
    return entry.name == L"." || entry.name == L"..";
  });
}

// The rule's folder goes when it is empty now; a link goes as itself where
// the system removes it so, and the folder it points to always stays.
void RemoveEmptiedFolder(const std::wstring& path) {
  if (IsEmptyFolder(path)) DeleteFileName(path.c_str(), true);
}

// A drive root already ends in a backslash: `C:\` with `*.tmp` gives `C:\*.tmp`, and `C:\Temp`
// gives `C:\Temp\*.tmp`.
std::wstring FolderAndName(const std::wstring& folder, const std::wstring& name) {
  return folder.ends_with(L'\\') ? folder + name : folder + L'\\' + name;
}

// Erases each rule in order and sets its state; a rule that fails once the
// user has cancelled ends the pass, leaving the later rules untouched.
template <typename Rule, typename EraseOne>
int EraseRules(std::vector<Rule>& rules, CProgressReporter& reporter, EraseOne erase_one) {
  // All states are reset before the first rule runs, so that rules a cancel leaves unreached do
  // not show the result of an earlier erase.
  for (Rule& rule : rules) rule.state = 0;
  int result = kResultDone;
  for (size_t i = 0; i < rules.size(); ++i) {
    if (erase_one(i)) {
      rules[i].state = kRuleErased;
      continue;
    }
    // The rule that was running at the cancel keeps state 0, so the report shows it neither as
    // erased nor as failed.
    if (reporter.IsCancelled()) return kResultCancelled;
    // Later successes do not take this back: one failed rule is enough for the error result.
    result = kResultErrors;
    rules[i].state = kRuleError;
  }
  return result;
}

}  // namespace

CCustomPlugin::CCustomPlugin(CPluginOwner* owner) : CPlugin(L"-", L"-", owner) {}

CCustomPlugin::~CCustomPlugin() {
  // The worker must be gone before the rules it uses.
  WaitForWorker();
}

bool CCustomPlugin::LoadFromFile(const std::wstring& file_path) {
  // Set before the file is opened, so the path is known even when loading fails.
  path = file_path;
  CDataFile file;
  if (!file.Open(file_path.c_str(), 0)) return false;
  if (!data.Read(file)) return false;
  name = fullName = data.name;
  description = data.description;
  size_t slash = file_path.rfind(L'\\');
  // The id is the file name behind a prefix: `C:\Plugins\demo.dat` gives `CuPl_demo.dat`. It also
  // names the registry value read next, so files of the same name in different folders share one
  // switch.
  id = L"CuPl_" + (slash == std::wstring::npos ? file_path : file_path.substr(slash + 1));
  CRegDWord flag(HKEY_LOCAL_MACHINE, kPluginsKey, id, kUseFileDefault);
  // The value 2 stands for "no choice stored" and lets the data file decide; 0 switches the plugin
  // off, and other values switch it on.
  enabled = flag.value == kUseFileDefault ? data.defaultEnabled != 0 : flag.value != 0;
  return true;
}

std::vector<PathMacro> CCustomPlugin::GetMacros() const { return GetPathMacros(); }

CString CCustomPlugin::GetCustomHtmlFolder() const {
  return L"html\\" + language + L"\\Plugins\\PlgCustom\\";
}

void CCustomPlugin::LoadTemplates(const CString& language_folder) {
  CPlugin::LoadTemplates(language_folder);
  // Set again after the base class has run, so that the name from the data file holds whatever the
  // templates brought.
  name = fullName = data.name;
}

int CCustomPlugin::ShowDescription(ElementRef element) {
  if (element) element->put_innerText(description);
  return kViewWritten;
}

int CCustomPlugin::Scan() {
  // Rules that merely failed do not stop the registry pass; only a cancel does.
  if (ScanFileRules() == kResultCancelled) return kResultCancelled;
  ScanRegistryRules();
  return kResultDone;
}

int CCustomPlugin::Erase() {
  if (EraseFileRules() == kResultCancelled) return kResultCancelled;
  EraseRegistryRules();
  return kResultDone;
}

// Returns the path the erase may act on, or nothing when a macro cannot be expanded, the path
// cannot be resolved, or a folder rule has a mask or exclusion that is not plain. expandedPath is
// filled first by simple replacement, so a refused rule still has a text for the pages.
std::optional<std::wstring> CCustomPlugin::PrepareFileRule(
    CPluginFileRule& rule, const std::vector<PathMacro>& macros) const {
  rule.expandedPath = ReplaceRuleMacros(rule.path, macros);
  std::optional<std::wstring> expanded = ExpandRuleMacros(rule.path, macros);
  std::optional<std::wstring> target = expanded ? ResolveRulePath(*expanded) : std::nullopt;
  if (!target) return std::nullopt;
  rule.expandedPath = *target;
  // Only folder rules use a mask and exclusions, so a one-file rule is not refused over them.
  if (IsFolderRule(rule.type) && (!IsPlainMaskList(rule.mask) || !AllPlainNames(rule.exclusions))) {
    return std::nullopt;
  }
  return target;
}

// Names the folders a tree rule may empty but not remove: roots, and the folders the macros
// themselves stand for. If a macro stands for `C:\Windows\Temp`, a rule on that folder leaves it
// in place, while one on `C:\Windows\Temp\Old` may remove it once empty.
bool CCustomPlugin::IsKeptFolder(const std::wstring& folder) const {
  if (IsRootPath(folder)) return true;
  return std::any_of(keptFolders_.begin(), keptFolders_.end(),
                     [&folder](const std::wstring& kept) { return SamePath(kept, folder); });
}

int CCustomPlugin::ScanFileRules() {
  CProgressReporter reporter(this, LoadTextFileUtf8(GetPluginsHtmlFolder() + L"Scaning.html"),
                             cancelEvent);
  foundBytes = 0;
  filesFound = 0;
  int result = kResultDone;
  std::vector<PathMacro> macros = GetMacros();
  // Rebuilt with the same macro values that expand the rules below, because the erase relies on
  // both lists later.
  keptFolders_.clear();
  for (const PathMacro& macro : macros) {
    std::optional<std::wstring> folder = ResolveRulePath(macro.value);
    if (folder) keptFolders_.push_back(*folder);
  }
  targets_.clear();
  for (CPluginFileRule& rule : data.fileRules) {
    std::optional<std::wstring> target = PrepareFileRule(rule, macros);
    // Added for refused rules too, and before any `continue`, so that entry i belongs to file rule
    // i. The erase pairs them by index.
    targets_.push_back(target);
    bool ok = true;
    std::vector<CString> exclusions = ToCStrings(rule.exclusions);
    if (rule.type == kOneFile) {
      // A single file that is missing simply finds nothing, whereas a missing folder in the
      // branches below is an error.
      if (!target || !IsPlainFile(*target)) continue;
      // Counted before its size is read: a file whose size cannot be read adds to the number but
      // not to the bytes.
      ++filesFound;
      uint64_t size = 0;
      ok = GetFileSizeByPath(*target, &size);
      if (ok) foundBytes += size;
    } else if (rule.type == kFolderFiles) {
      // The target is tested first, since it must not be read when the rule was refused.
      ok = target && IsRuleFolder(*target) &&
           CountFiles(*target, exclusions, {}, rule.mask, false, &filesFound, &foundBytes);
    } else if (rule.type == kFolderTree) {
      ok = target && IsRuleFolder(*target) &&
           CountFilesRecursive(*target, exclusions, {}, rule.mask, false, &filesFound, &foundBytes,
                               &reporter);
    }
    if (ok) continue;
    // Leaves the counts so far in place and targets_ shorter than the rule list.
    if (reporter.IsCancelled()) return kResultCancelled;
    result = kResultErrors;
  }
  return result;
}

int CCustomPlugin::ScanRegistryRules() {
  CProgressReporter reporter(this, LoadTextFileUtf8(GetPluginsHtmlFolder() + L"Scaning.html"),
                             cancelEvent);
  regValuesFound = 0;
  int result = kResultDone;
  for (const CPluginRegRule& rule : data.regRules) {
    bool ok = true;
    if (rule.type == kOneFile) {
      // An absent value is no error; it just adds nothing.
      if (RegValueExists(rule.root, rule.key, rule.valueName)) ++regValuesFound;
    } else if (rule.type == kFolderFiles) {
      ok = CountMatchingRegValues(rule.root, rule.key, rule.pattern, &regValuesFound);
    } else if (rule.type == kFolderTree) {
      ok = CountMatchingRegValuesRecursive(rule.root, rule.key, rule.pattern, &regValuesFound,
                                           &reporter);
    }
    if (ok) continue;
    if (reporter.IsCancelled()) return kResultCancelled;
    result = kResultErrors;
  }
  return result;
}

// Returns whether the rule was carried out. Without a target the three known types fail, while an
// unknown type does nothing and counts as done.
bool CCustomPlugin::EraseFileRule(const CPluginFileRule& rule,
                                  const std::optional<std::wstring>& target,
                                  CProgressReporter* reporter, CStatsSinkBase* sink) {
  std::vector<CString> exclusions = ToCStrings(rule.exclusions);
  bool wipe = rule.wipe != 0;
  switch (rule.type) {
    case kOneFile: {
      // Checked again because the file may have gone, or become a folder, since the scan.
      if (!target || !IsPlainFile(*target)) return false;
      uint64_t erased = EraseFile(*target, wipe, kRandomBytes, nullptr, reporter);
      // A file left for the restart is still on the disk, so the rule fails and nothing is added
      // to the statistics.
      if (erased == 0 || erased == kEraseScheduled) return false;
      // The result is the bytes plus one: 1025 adds one file of 1024 bytes. The test for 0 above
      // keeps the subtraction from wrapping round.
      sink->AddErased(EraseTally{1, erased - 1});
      return true;
    }
    case kFolderFiles:
      return target && IsRuleFolder(*target) &&
             EraseFiles(*target, nullptr, exclusions, {}, rule.mask, false, wipe, kRandomBytes,
                        nullptr, reporter, sink);
    case kFolderTree:
      // After a failure the folder itself is not touched. Files spared by the mask or the
      // exclusions also keep it, as it is then not empty.
      if (!target || !IsRuleFolder(*target) ||
          !EraseFilesRecursive(*target, nullptr, exclusions, {}, rule.mask, false, wipe,
                               kRandomBytes, nullptr, reporter, sink)) {
        return false;
      }
      // The folder goes when it is empty now, unless it is one the system names.
      if (!IsKeptFolder(*target)) RemoveEmptiedFolder(*target);
      return true;
    default:
      return true;
  }
}

int CCustomPlugin::EraseFileRules() {
  CProgressReporter reporter(this, LoadTextFileUtf8(GetPluginsHtmlFolder() + L"Clearing.html"),
                             cancelEvent);
  CStatsSink sink(this);
  filesErased = 0;
  erasedBytes = 0;
  int result = EraseRules(data.fileRules, reporter, [&](size_t i) {
    // After a cancelled scan targets_ may be shorter than the rule list. A rule beyond its end
    // gets no target and fails, instead of falling back to its unresolved path.
    return EraseFileRule(data.fileRules[i], i < targets_.size() ? targets_[i] : std::nullopt,
                         &reporter, &sink);
  });
  // The rules report to the sink and return no numbers, so the totals are read from the plugin's
  // statistics, before the registry pass adds its own tally.
  filesErased = stats.LastNum;
  erasedBytes = stats.LastSize;
  return result;
}

bool CCustomPlugin::EraseRegRule(const CPluginRegRule& rule, CProgressReporter* reporter,
                                 CStatsAccumulator* accumulator) {
  switch (rule.type) {
    case kOneFile:
      if (!DeleteRegValue(rule.root, rule.key, rule.valueName)) return false;
      // Counted by hand because this delete tells only success or failure; the other two calls are
      // handed the place to count in.
      ++accumulator->erased.count;
      return true;
    case kFolderFiles:
      return DeleteMatchingRegValues(rule.root, rule.key, rule.pattern, &accumulator->erased.count);
    case kFolderTree:
      return DeleteMatchingRegValuesRecursive(rule.root, rule.key, rule.pattern, reporter,
                                              accumulator);
    default:
      return true;
  }
}

int CCustomPlugin::EraseRegistryRules() {
  CProgressReporter reporter(this, LoadTextFileUtf8(GetPluginsHtmlFolder() + L"Clearing.html"),
                             cancelEvent);
  CStatsAccumulator accumulator;
  regValuesErased = 0;
  int result = EraseRules(data.regRules, reporter, [&](size_t i) {
    return EraseRegRule(data.regRules[i], &reporter, &accumulator);
  });
  regValuesErased = accumulator.erased.count;
  // Reached after a cancel as well, so values deleted before it still enter the statistics.
  AddErased(EraseTally{accumulator.erased.count, accumulator.erased.bytes});
  return result;
}

CString CCustomPlugin::FileRuleText(const CPluginFileRule& rule) const {
  // A one-file rule has no mask to show; folder rules show folder and mask joined, such as
  // `C:\Temp\*.log`.
  if (!IsFolderRule(rule.type)) return rule.expandedPath;
  return FolderAndName(rule.expandedPath, rule.mask);
}

CString CCustomPlugin::RegRuleText(const CPluginRegRule& rule) const {
  // The last part is the pattern for rules that match many values and the exact name for a single
  // one. An empty name leaves the text ending in a backslash.
  const std::wstring& last = IsFolderRule(rule.type) ? rule.pattern : rule.valueName;
  return GetRootKeyName(rule.root) + L"\\" + rule.key + L"\\" + last;
}

int CCustomPlugin::RenderDetails(ElementRef element) {
  if (GetState() == kNotScanned || !element) return kViewWrongState;
  CString page = LoadTextFileUtf8(GetCustomHtmlFolder() + L"details.html");
  CString row = LoadTextFileUtf8(GetCustomHtmlFolder() + L"detfiles.html");
  HtmlString files, keys;
  // Every rule gets a row, whether or not the scan found something for it; what was found shows
  // only in the totals.
  for (const CPluginFileRule& rule : data.fileRules) {
    // Escaped because a path may hold characters with a meaning in HTML, such as `&`.
    AppendFilled(files, row, {{L"#name#", EscapeHtml(FileRuleText(rule))}});
  }
  for (const CPluginRegRule& rule : data.regRules) {
    AppendFilled(keys, row, {{L"#name#", EscapeHtml(RegRuleText(rule))}});
  }
  // The icon depends on whether the plugin has rules at all, not on what they found.
  bool any_rule = !data.fileRules.empty() || !data.regRules.empty();
  CString icon =
      LoadTextFileUtf8(any_rule ? L"html\\common\\okicon.html" : L"html\\common\\noicon.html");
  PutFilledHtml(*element, page,
                {{L"#rnum#", Number(regValuesFound)},
                 {L"#fnum#", Number(filesFound)},
                 {L"#fsize#", FormatByteSize(foundBytes)},
                 {L"#ritems#", keys},
                 {L"#fitems#", files},
                 {L"#icon#", icon}});
  return kViewWritten;
}

int CCustomPlugin::RenderReport(ElementRef element) {
  if (GetState() != kErased || !element) return kViewWrongState;
  CString page = LoadTextFileUtf8(GetCustomHtmlFolder() + L"report.html");
  CString row = LoadTextFileUtf8(GetCustomHtmlFolder() + L"repfiles.html");
  auto append_row = [&](HtmlString& rows, int state, const CString& text) {
    // Rules still at state 0, those a cancel stopped or never reached, get no row.
    if (state != kRuleErased && state != kRuleError) return;
    AppendFilled(rows, row,
                 {{L"#result#", state == kRuleErased ? resErased : resError},
                  {L"#name#", EscapeHtml(text)}});
  };
  HtmlString files, keys;
  for (const CPluginFileRule& rule : data.fileRules)
    append_row(files, rule.state, FileRuleText(rule));
  for (const CPluginRegRule& rule : data.regRules) append_row(keys, rule.state, RegRuleText(rule));
  PutFilledHtml(*element, page,
                {{L"#rnum#", Number(regValuesErased)},
                 {L"#fnum#", Number(filesErased)},
                 {L"#fsize#", FormatByteSize(erasedBytes)},
                 {L"#ritems#", keys},
                 {L"#fitems#", files}});
  return kViewWritten;
}
