/*
 * Runs a plugin's scan and erase on a worker thread and tells the owner when they end. StartScan
 * and StartErase store the cancel event and call StartWorker, which waits for the previous worker
 * before it starts another. The thread routine calls the virtual Scan or Erase, moves state on and
 * notifies the owner; an erase is done only when state says a scan was completed. The class also
 * loads the language's HTML texts, keeps the statistics and stores the enabled flag.
 */
#include "engine/plugin.h"

#include "htmlview/html_element.h"
#include "services/reg_value.h"
#include "services/text_file.h"

namespace {

HANDLE StartThread(LPTHREAD_START_ROUTINE routine, void* parameter) {
  return CreateThread(nullptr, 0, routine, parameter, 0, nullptr);
}

std::atomic<CPlugin::ThreadStarter> thread_starter{&StartThread};

}  // namespace

CPlugin::CPlugin(const CString& id, const CString& name, CPluginOwner* owner)
    : owner(owner), id(id), name(name) {
  // Replaces the name given by the caller with the text of name.html. LoadTemplates is virtual,
  // and an override in a derived class would not be reached from this constructor.
  LoadBaseTemplates(owner->GetLanguage());
  // Written back as read: a missing flag is created as 1, a stored number stays.
  CRegDWord flag(HKEY_LOCAL_MACHINE, kPluginsKey, id, 1);
  enabled = flag.value != 0;
}

CPlugin::~CPlugin() {
  // The worker holds a pointer to this object. Members of a derived class are already gone here,
  // so a class whose Scan or Erase uses its own must wait in its own destructor.
  WaitForWorker();
  SaveEnabled();
}

void CPlugin::SetThreadStarter(ThreadStarter starter) {
  thread_starter = starter ? starter : &StartThread;
}

void CPlugin::StartScan(HANDLE cancel_event) {
  cancelEvent = cancel_event;
  StartWorker(&CPlugin::ScanThread, false);
}

void CPlugin::StartErase(HANDLE cancel_event) {
  rebootNeeded = false;
  cancelEvent = cancel_event;
  StartWorker(&CPlugin::EraseThread, true);
}

void CPlugin::StartWorker(LPTHREAD_START_ROUTINE routine, bool erase) {
  // The previous worker has posted its notice and is ending.
  WaitForWorker();
  worker_.Reset(thread_starter.load()(routine, this));
  if (worker_.IsValid()) return;
  // Without a worker the owner would wait for ever: report the run as failed.
  if (erase) {
    // This notice comes on the caller's thread, before StartErase returns. state is left alone, so
    // after a finished scan the erase can be tried again.
    owner->NotifyEraseDone(id, kResultErrors);
  } else {
    state = kNotScanned;
    owner->NotifyScanDone(id, kResultErrors);
  }
}

bool CPlugin::WaitForWorker(DWORD timeout_ms) {
  if (!worker_.IsValid()) return true;
  // After a timeout the handle is kept, so a later call can wait for the same worker.
  if (WaitForSingleObject(worker_.Get(), timeout_ms) != WAIT_OBJECT_0) return false;
  worker_.Reset();
  return true;
}

DWORD WINAPI CPlugin::ScanThread(void* parameter) {
  CPlugin* plugin = static_cast<CPlugin*>(parameter);
  // Cleared before the scan, so a cancelled one leaves kNotScanned and EraseThread then refuses to
  // erase from partial results.
  plugin->state = kNotScanned;
  int result = plugin->Scan();
  if (result != kResultCancelled) plugin->state = kScanned;
  plugin->owner->NotifyScanDone(plugin->id, result);
  return static_cast<DWORD>(result);
}

DWORD WINAPI CPlugin::EraseThread(void* parameter) {
  CPlugin* plugin = static_cast<CPlugin*>(parameter);
  int result = kResultErrors;
  // One finished erase uses up the scan: state becomes kErased, and another erase reports
  // kResultErrors until a new scan. A cancelled erase leaves kScanned and may be started again.
  if (plugin->state == kScanned) {
    result = plugin->Erase();
    if (result != kResultCancelled) plugin->state = kErased;
    // Also after a cancel: what was erased before it counts.
    plugin->stats.AddLastToTotals();
  }
  plugin->owner->NotifyEraseDone(plugin->id, result);
  return static_cast<DWORD>(result);
}

int CPlugin::ShowDescription(ElementRef element) {
  if (element) element->put_innerHTML(LoadTextFileUtf8(GetHtmlFolder() + L"description.html"));
  return kViewWritten;
}

int CPlugin::RenderDetails(ElementRef) { return kViewMissing; }

int CPlugin::RenderReport(ElementRef) { return kViewMissing; }

int CPlugin::Invalidate(ElementRef) { return kViewMissing; }

int CPlugin::OnClick(const CString&, ElementRef) { return 0; }

void CPlugin::LoadTemplates(const CString& language_folder) { LoadBaseTemplates(language_folder); }

void CPlugin::LoadBaseTemplates(const CString& language_folder) {
  // Must be set first, as the folder functions build on it: "en" with id "7" gives
  // "html\en\Plugins\Plg7\name.html".
  language = language_folder;
  name = LoadTextFileUtf8(GetHtmlFolder() + L"name.html");
  fullName = LoadTextFileUtf8(GetHtmlFolder() + L"fullname.html");
  resOk = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"res_Ok.html");
  resError = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"res_Error.html");
  resErased = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"res_Erased.html");
}

void CPlugin::SetEnabled(bool on) {
  enabled = on;
  SaveEnabled();
}

void CPlugin::SaveEnabled() {
  CRegDWord flag(HKEY_LOCAL_MACHINE, kPluginsKey, id, 1);
  flag.value = enabled ? 1 : 0;
}

// Failures are blanked in the copy only; stats keeps them.
PluginStatistics CPlugin::GetStatistics() const {
  PluginStatistics copy = stats;
  copy.FailedNum = 0;
  copy.FailedSize = 0;
  return copy;
}

// Only the last run's figures grow here; EraseThread passes them to the totals once, after Erase
// returns.
void CPlugin::AddErased(const EraseTally& tally) {
  AddSaturating(stats.LastNum, tally.count);
  AddSaturating(stats.LastSize, tally.bytes);
}

void CPlugin::AddFailed(const EraseTally& tally) {
  AddSaturating(stats.FailedNum, tally.count);
  AddSaturating(stats.FailedSize, tally.bytes);
}

void CPlugin::ResetLast() {
  stats.LastNum = 0;
  stats.LastSize = 0;
}

void CPlugin::ResetToday() {
  stats.TodayNum = 0;
  stats.TodaySize = 0;
}

CString CPlugin::GetPluginsHtmlFolder() const { return L"html\\" + language + L"\\Plugins\\"; }

CString CPlugin::GetHtmlFolder() const { return GetPluginsHtmlFolder() + L"Plg" + id + L"\\"; }

// Called from Scan or Erase, this runs on the worker thread, so the owner must accept it there.
void CPlugin::ReportProgress(const std::wstring& text, int step, int step_count) {
  owner->PostProgress(id, step, step_count, text);
}
