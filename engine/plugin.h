#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "engine/plugin_owner.h"
#include "engine/plugin_statistics.h"
#include "framework/cstring.h"
#include "framework/ref_ptr.h"
#include "framework/scoped_handle.h"

class IHTMLElement;
using ElementRef = RefPtr<IHTMLElement>;

// Cleaner result codes.
enum PluginResult {
  kResultDone = 0,
  kResultErrors = 1,
  kResultDoneQuiet = 2,
  kResultCancelled = 3,
};

// View results.
enum ViewResult {
  kViewWritten = 0,
  kViewWrongState = 1,
  kViewMissing = 4,
};

// Run state.
enum PluginState {
  kNotScanned = 0,
  kScanned = 1,
  kErased = 2,
};

inline constexpr wchar_t kPluginsKey[] = L"SOFTWARE\\QuentorEraser\\Plugins";

// The abstract cleaner. A derived class supplies Scan and Erase, which run on
// a worker thread the base starts, and usually its own views. View operations
// own the one reference to the element they are given.
class CPlugin {
 public:
  CPlugin(const CString& id, const CString& name, CPluginOwner* owner);
  virtual ~CPlugin();
  CPlugin(const CPlugin&) = delete;
  CPlugin& operator=(const CPlugin&) = delete;

  virtual CString GetId() const { return id; }
  virtual CString GetName() const { return name; }
  virtual CString GetFullName() const { return fullName; }
  virtual void StartScan(HANDLE cancel_event);
  virtual void StartErase(HANDLE cancel_event);
  virtual int ShowDescription(ElementRef element);
  virtual int RenderDetails(ElementRef element);
  virtual int RenderReport(ElementRef element);
  virtual int Invalidate(ElementRef element);
  virtual int OnClick(const CString& command, ElementRef element);
  virtual void LoadTemplates(const CString& language_folder);
  virtual int Scan() = 0;
  virtual int Erase() = 0;

  bool IsEnabled() const { return enabled; }
  void SetEnabled(bool on);
  void SaveEnabled();
  bool IsMarked() const { return marked; }
  void SetMarked(bool on) { marked = on; }
  int GetState() const { return state; }

  PluginStatistics GetStatistics() const;
  void SetStatistics(const PluginStatistics& statistics) { stats = statistics; }
  void AddErased(const EraseTally& tally);
  void AddFailed(const EraseTally& tally);
  void ResetLast();
  void ResetToday();

  CString GetPluginsHtmlFolder() const;
  CString GetHtmlFolder() const;
  void ReportProgress(const std::wstring& text, int step, int step_count);

  // Waits until the last worker started has ended; the owner calls this
  // after cancelling, before it deletes the cleaner. False on time-out.
  bool WaitForWorker(DWORD timeout_ms = INFINITE);

  // Tests replace thread creation to see a worker that cannot be started.
  using ThreadStarter = HANDLE (*)(LPTHREAD_START_ROUTINE routine, void* parameter);
  static void SetThreadStarter(ThreadStarter starter);

  bool rebootNeeded = false;
  int group = 0;

 protected:
  static DWORD WINAPI ScanThread(void* parameter);
  static DWORD WINAPI EraseThread(void* parameter);

  std::atomic<int> state{kNotScanned};
  CPluginOwner* owner;
  HANDLE cancelEvent = nullptr;
  bool enabled = true;
  bool marked = false;
  CString id;
  CString name;
  CString fullName;
  CString language;
  CString resOk;
  CString resError;
  CString resErased;
  PluginStatistics stats;

 private:
  void LoadBaseTemplates(const CString& language_folder);
  void StartWorker(LPTHREAD_START_ROUTINE routine, bool erase);

  ScopedHandle worker_;
};
