/*
 * Checks the failure path of printing, where the print window ends with 0 and PrintPage returns
 * false after telling the user in a message box, which a recording handler catches here.
 */
#include "ui/print_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/message_box.h"

namespace {

std::vector<std::wstring> boxes;
int RecordBox(HWND, const CString& text, const CString& caption, UINT style) {
  boxes.push_back(caption.str() + L"|" + text.str() + L"|" + std::to_wstring(style));
  return IDOK;
}

// With no browser showing the view the print cannot run.
TEST(PrintDlgTest, APrintThatCouldNotRunEndsTheWindowWithZero) {
  CPrintDlg print(L"Common\\print.html", L"<p>text</p>", 250, nullptr);
  EXPECT_EQ(print.DoModal(), 0);
}

TEST(PrintDlgTest, APrintThatCouldNotRunIsSaidInAMessageBox) {
  boxes.clear();
  SetMessageBoxHandler(&RecordBox);
  EXPECT_FALSE(PrintPage(L"<p>text</p>", L"English", nullptr));
  SetMessageBoxHandler(nullptr);
  // The trailing 16 is the style MB_OK | MB_ICONERROR, that is 0 + 0x10.
  EXPECT_EQ(boxes, std::vector<std::wstring>{L"Quentor Erase|The page could not be printed.|16"});
}

}  // namespace
