/*
 * Builds a CUIController over a hidden window, with scripted cleaners from a factory, and gives
 * tests short ways to drive and observe it. SetUp keeps raw pointers to the cleaners it hands
 * over, then loads the layout page. Click passes a made-up element to OnClick, while Html and
 * Stored read back the page and the registry. Cleaners report through window messages, so a test
 * must pump, as WaitForState does, before it can see a result.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>

#include "services/text_file.h"
#include "tests/support/test_plugin.h"
#include "tests/support/test_registry.h"
#include "tests/ui/controller_test_window.h"
#include "ui/message_box.h"
#include "ui/registry_keys.h"
#include "ui/ui_controller.h"

struct TestCleaner {
  const wchar_t* id;
  int group;
};

// The order here is the order of the cleaner list, and tests rely on it: a cleaner that blocks
// keeps the later ones from starting.
constexpr TestCleaner kCleaners[] = {
    {L"IEHistory", 1},  {L"IECookies", 1},  {L"NetscapeHistory", 2},
    {L"WinRecUsed", 3}, {L"RecycleBin", 0}, {L"CuPl_extra.pld", 0},
};

inline int message_boxes = 0;
inline int AnswerNo(HWND, const CString&, const CString&, UINT) {
  ++message_boxes;
  return IDNO;
}

// The controller on the real pages (copied beside the test binary), with
// test cleaners in the places of the built-in ones. The keys it writes in
// the test prefix are removed afterwards.
class ControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Clears what an interrupted run may have left, so a test that expects a value to be absent
    // starts from a known state.
    RemoveKeys();
    message_boxes = 0;
    SetMessageBoxHandler(&AnswerNo);
    controller_ = std::make_unique<CUIController>(&window_, [this](CUIController& owner) {
      PluginList list;
      for (const TestCleaner& cleaner : kCleaners) {
        auto plugin = std::make_unique<TestPlugin>(cleaner.id, &owner);
        plugin->group = cleaner.group;
        plugin->SetName(CString(L"Name of ") + cleaner.id);
        plugin->SetFullName(CString(L"Full name of ") + cleaner.id);
        // The pointer is taken before the move, which empties the unique_ptr. The controller owns
        // the cleaner, so the pointer is valid no longer than the controller's list.
        plugins_[cleaner.id] = plugin.get();
        list.push_back(std::move(plugin));
      }
      return list;
    });
    window_.SetController(controller_.get());
    page_ = IHTMLDocument::Create();
    page_->Load(LoadTextFileUtf8(L"html\\Common\\layout.html"));
    ASSERT_EQ(controller_->SetDocument(page_), 0);
  }

  void TearDown() override {
    // Detached before the controller is deleted, so a notice still in the queue finds no
    // controller instead of a deleted one.
    window_.SetController(nullptr);
    controller_.reset();
    SetMessageBoxHandler(nullptr);
    RemoveKeys();
  }

  static void RemoveKeys() {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kOptionsKey);
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kStatisticsKey);
    // Deleted value by value, leaving the rest of the product key alone.
    for (const wchar_t* name : {L"StatisticsEnabled", L"Run", L"Last"}) {
      RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kProductKey, name);
    }
    for (const TestCleaner& cleaner : kCleaners) {
      RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\QuentorEraser\\Plugins", cleaner.id);
    }
  }

  CString Html(const wchar_t* id) {
    RefPtr<IHTMLElement> element = page_->getElementById(id);
    // The marker tells an element that is not on the page from one that is there but empty.
    return element ? element->get_innerHTML() : CString(L"<missing>");
  }

  int Click(const wchar_t* cid, const wchar_t* plugin_id = nullptr) {
    RefPtr<IHTMLElement> element = page_->createElement(L"span");
    element->setAttribute(L"cid", cid);
    if (plugin_id) element->setAttribute(L"pluginid", plugin_id);
    return controller_->OnClick(element);
  }

  bool WaitForState(int state) {
    return window_.PumpUntil([&] { return controller_->GetState() == state; });
  }

  // A scan, then an erase of the enabled cleaners: true once its report shows.
  bool ScanAndErase() {
    Click(L"btn_scan");
    if (!WaitForState(ScanResults)) return false;
    controller_->SetState(EraseSettings);
    Click(L"btn_clean");
    return WaitForState(EraseResults);
  }

  bool Stored(const std::wstring& key, const wchar_t* name) {
    DWORD type = 0;
    std::string data;
    return ReadRegistryValue(HKEY_LOCAL_MACHINE, key, name, &type, &data);
  }

  ControllerTestWindow window_;
  std::map<std::wstring, TestPlugin*> plugins_;
  std::unique_ptr<CUIController> controller_;
  RefPtr<IHTMLDocument> page_;
};
