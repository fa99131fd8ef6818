#pragma once

#include <atomic>
#include <functional>

#include "engine/plugin.h"
#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "htmlview/html_element.h"
#include "tests/support/message_pump.h"

// A cleaner whose scan and erase do what the test tells them.
class TestPlugin : public CPlugin {
 public:
  using Run = std::function<int(TestPlugin&)>;

  TestPlugin(const CString& id, CPluginOwner* owner) : CPlugin(id, L"given name", owner) {}

  // The counts change on the worker's thread: pumps waiting for them wake.
  int Scan() override {
    ++scans;
    WakeMessagePumps();
    return scan ? scan(*this) : kResultDone;
  }
  int Erase() override {
    ++erases;
    WakeMessagePumps();
    return erase ? erase(*this) : kResultDone;
  }

  // Reports progress until the cancel event is set, then returns cancelled.
  int RunUntilCancelled() {
    CProgressReporter reporter(this, L"Scanning ", cancelEvent);
    while (!reporter.IsCancelled()) {
      reporter.Report(L"item", 1, 2);
      WaitForSingleObject(cancelEvent, 5);
    }
    return kResultCancelled;
  }

  // Waits quietly for the cancel event, then returns cancelled.
  int WaitUntilCancelled() {
    WaitForSingleObject(cancelEvent, INFINITE);
    return kResultCancelled;
  }

  // Once erased, `report` as its report when there is one.
  int RenderReport(ElementRef element) override {
    if (report.IsEmpty() || GetState() != kErased || !element) {
      return CPlugin::RenderReport(element);
    }
    element->put_innerHTML(report);
    return kViewWritten;
  }

  void Erased(int32_t count, uint64_t bytes) {
    CStatsSink sink(this);
    sink.AddErased({count, bytes});
  }

  HANDLE cancel_event() const { return cancelEvent; }
  void SetName(const CString& display_name) { name = display_name; }
  void SetFullName(const CString& full_name) { fullName = full_name; }

  Run scan;
  Run erase;
  CString report;
  std::atomic<int> scans = 0;
  std::atomic<int> erases = 0;
};
