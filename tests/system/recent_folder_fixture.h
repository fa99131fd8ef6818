#pragma once

#include <gtest/gtest.h>
#include <objbase.h>

#include <string>

#include "tests/support/recent_links.h"
#include "tests/support/temp_folder.h"

// The user's real Recent folder, emptied before and after each test, and a
// folder of documents for the shortcuts to point to.
class RecentFolderTest : public testing::Test {
 protected:
  RecentFolderTest() {
    CoInitialize(nullptr);
    recent_ = RecentFolder();
    EmptyRecent();
  }
  ~RecentFolderTest() override {
    EmptyRecent();
    CoUninitialize();
  }

  void EmptyRecent() {
    ASSERT_FALSE(recent_.empty());
    RemoveTree(recent_);
    CreateDirectoryW(recent_.c_str(), nullptr);
  }

  // A shortcut in the Recent folder to a document of the test's folder.
  std::wstring AddLink(const std::wstring& name, const std::wstring& target) {
    std::wstring link = recent_ + L"\\" + name + L".lnk";
    EXPECT_TRUE(SaveShortcut(link, target)) << name;
    return link;
  }

  std::wstring recent_;
  TempFolder documents_;
};
