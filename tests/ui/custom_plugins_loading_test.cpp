/*
 * Checks which files in the CustomPlugins folder become cleaners when a controller is constructed.
 * The tests make a temporary folder current, build the controller with a factory for the built-in
 * cleaners and read GetPlugins.
 */
#include <gtest/gtest.h>

#include "tests/support/pld_writer.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_plugin.h"
#include "tests/ui/controller_test_window.h"
#include "ui/registry_keys.h"
#include "ui/ui_controller.h"

namespace {

// The current folder for one test, restored afterwards.
class CurrentFolder {
 public:
  // The current folder belongs to the whole process, so the old one is kept for the destructor to
  // restore.
  explicit CurrentFolder(const std::wstring& folder) {
    GetCurrentDirectoryW(MAX_PATH, previous_);
    SetCurrentDirectoryW(folder.c_str());
  }
  ~CurrentFolder() { SetCurrentDirectoryW(previous_); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  wchar_t previous_[MAX_PATH] = L"";
};

void RemoveFlags() {
  for (const wchar_t* id : {L"BuiltIn1", L"BuiltIn2", L"CuPl_good.pld", L"CuPl_broken.pld", L"-"}) {
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\QuentorEraser\\Plugins", id);
  }
}

// "*.pld" files beside the program become cleaners of group 0 after the
// built-in ones; files that do not load, and copies such as "a.pld~" that the
// file search also matches by their short names, are left out.
TEST(CustomPluginLoadingTest, OnlyFilesThatLoadJoinAfterTheBuiltInCleaners) {
  RemoveFlags();
  TempFolder folder;
  std::wstring plugins = folder.Child(L"CustomPlugins");
  ASSERT_TRUE(CreateDirectoryW(plugins.c_str(), nullptr));
  PldFile good;
  good.name = "Good cleaner";
  std::string whole = WritePld(good);
  ASSERT_TRUE(WriteFileBytes(plugins + L"\\good.pld", whole));
  // Holds the same valid bytes as good.pld, so only its name can keep it out. The same goes for
  // notes.txt.
  ASSERT_TRUE(WriteFileBytes(plugins + L"\\good.pld~", whole));
  // Cut to 30 bytes, so the name fits but loading fails.
  ASSERT_TRUE(WriteFileBytes(plugins + L"\\broken.pld", whole.substr(0, 30)));
  ASSERT_TRUE(WriteFileBytes(plugins + L"\\notes.txt", whole));

  // Declared after the TempFolder and so destroyed before it: Windows does not remove a folder
  // that is still current.
  CurrentFolder current(folder.path());
  ControllerTestWindow window;
  std::vector<std::wstring> ids;
  {
    CUIController controller(&window, [](CUIController& owner) {
      PluginList list;
      for (const wchar_t* id : {L"BuiltIn1", L"BuiltIn2"}) {
        auto plugin = std::make_unique<TestPlugin>(id, &owner);
        plugin->group = 1;
        list.push_back(std::move(plugin));
      }
      return list;
    });
    for (const auto& cleaner : controller.GetPlugins()) ids.push_back(cleaner->GetId().str());
    // Must stop the test on a mismatch, because the checks below take back() to be the cleaner
    // loaded from the file.
    ASSERT_EQ(ids, (std::vector<std::wstring>{L"BuiltIn1", L"BuiltIn2", L"CuPl_good.pld"}));
    EXPECT_EQ(controller.GetPlugins().back()->group, 0);
    EXPECT_EQ(controller.GetPlugins().back()->GetName(), L"Good cleaner");
  }
  // The controller's block has ended, so flags written while it was being destroyed are removed
  // too.
  RemoveFlags();
}

TEST(CustomPluginLoadingTest, AMissingFolderAddsNothing) {
  TempFolder folder;
  CurrentFolder current(folder.path());
  ControllerTestWindow window;
  // The factory gives no cleaners, so one in the list could only have come from files.
  CUIController controller(&window, [](CUIController&) { return PluginList(); });
  EXPECT_TRUE(controller.GetPlugins().empty());
  RemoveFlags();
}

}  // namespace
