/*
 * Sets up the Recycle Bin tests: the trash is cleared before and after each one, files are created
 * and moved into it, and the plugin's per-drive results are opened to inspection and change.
 * Rendered tables are turned into strings for comparison. ListedItems and LogHere alter state of
 * the whole process while they live and undo it when destroyed, so they belong in a scope of their
 * own.
 */
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "cleaners/system/recycle_bin_items.h"
#include "cleaners/system/recycle_bin_plugin.h"
#include "tests/support/temp_folder.h"
#include "tests/system/cleaner_test.h"
#include "tests/system/fixture_files.h"
#include "tests/system/shell_trash.h"

class TestedRecycleBinPlugin : public CRecycleBinPlugin {
 public:
  explicit TestedRecycleBinPlugin(CPluginOwner* owner) : CRecycleBinPlugin(owner) {}
  // Waits here, while the object is still whole, so that a running worker does not use members
  // already destroyed.
  ~TestedRecycleBinPlugin() override { WaitForWorker(); }

  const RecycleBinVolumes& Volumes() const { return volumes; }
  // Replaces or adds a drive's entry, which lets a test erase from a state that the scan did not
  // produce.
  void SetVolume(const CString& root, const RecycleBinInfo& bin) { volumes[root] = bin; }
};

inline RecycleBinInfo ShellCount(const CString& root) {
  RecycleBinInfo info;
  EXPECT_TRUE(QueryRecycleBin(&info, root)) << root.str();
  return info;
}

class RecycleBinTest : public CleanerTest<TestedRecycleBinPlugin> {
 protected:
  RecycleBinTest() { ClearTrashFolder(); }
  // Removes the older bin folders on C: whole, whether or not this test made them, so leftovers
  // are not counted by the next scan.
  ~RecycleBinTest() override {
    RemoveTree(L"C:\\RECYCLER");
    RemoveTree(L"C:\\Recycled");
    ClearTrashFolder();
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kPluginsKey, L"RecycleBin");
  }

  // The cells' texts of each row of the table, "|"-joined.
  std::vector<std::wstring> Rows(const wchar_t* table_id) {
    std::vector<std::wstring> rows;
    for (const std::vector<ElementRef>& cells : TableCells(table_id)) {
      std::wstring text;
      for (const ElementRef& cell : cells) {
        // Bars stand between cells, so a row ends in one only when its last cell is empty, as in
        // "Total|310 B|3|".
        text += (text.empty() ? L"" : L"|") + cell->get_innerText().str();
      }
      rows.push_back(text);
    }
    return rows;
  }
  std::wstring Trash(const std::wstring& name, size_t size) {
    std::wstring path = files_.Child(name);
    EXPECT_TRUE(WriteFixtureFile(path, size));
    EXPECT_TRUE(MoveToRecycleBin(path)) << name;
    return path;
  }

  TempFolder files_;
};

// The shell's items in place of the shell's listing, each listed while its
// data is there: the tests know where that data is.
class ListedItems {
 public:
  explicit ListedItems(std::vector<RecycleBinItem> items) : items_(std::move(items)) {
    // The lambda holds this, so the object must stay where it is while the override is set; that
    // is why copying is deleted.
    SetRecycleBinListingOverride([this](std::vector<RecycleBinItem>* listed) {
      for (const RecycleBinItem& item : items_) {
        if (GetFileAttributesW(item.data) != INVALID_FILE_ATTRIBUTES) listed->push_back(item);
      }
      return true;
    });
  }
  ~ListedItems() { SetRecycleBinListingOverride({}); }
  ListedItems(const ListedItems&) = delete;
  ListedItems& operator=(const ListedItems&) = delete;

 private:
  std::vector<RecycleBinItem> items_;
};

inline RecycleBinItem BinItem(const wchar_t* location, const std::wstring& data) {
  RecycleBinItem item;
  item.location = location;
  item.data = data;
  // The data path doubles as the key, so items with different data have different keys.
  item.key = item.data;
  return item;
}

// The log goes to the current folder: one of the test's own.
class LogHere {
 public:
  explicit LogHere(const std::wstring& folder) {
    GetCurrentDirectoryW(MAX_PATH, previous_);
    SetCurrentDirectoryW(folder.c_str());
  }
  // Windows does not remove a folder that is a process's current one, so this must end before the
  // temporary folder is deleted.
  ~LogHere() { SetCurrentDirectoryW(previous_); }
  LogHere(const LogHere&) = delete;
  LogHere& operator=(const LogHere&) = delete;

 private:
  wchar_t previous_[MAX_PATH] = L"";
};
