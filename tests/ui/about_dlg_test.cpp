/*
 * Opens the About window and checks its text, its help link and what closes it. DoModal returns
 * only once the window has closed, so the driver's steps work on the page while it runs and keep
 * what they see in locals, which are checked afterwards.
 */
#include "ui/about_dlg.h"

#include <gtest/gtest.h>

#include "services/system_info.h"
#include "tests/ui/modal_driver.h"
#include "tests/ui/shell_recorder.h"
#include "ui/dialog_page.h"
#include "ui/help_page.h"

namespace {

TEST(AboutDlgTest, ShowsTheVersionOpensTheHelpPageAndClosesByItsButton) {
  ShellRecorder shell;
  CString about_text;
  std::vector<long> results;
  bool open_after_clicks = false;
  ModalDriver driver(std::vector<ModalDriver::Step>{
      [&](CHtmlPageDlg& window) {
        about_text = window.GetElement(L"AboutInfo")->get_innerText();
        results.push_back(*window.DispatchClick(window.GetElement(L"url").Get()));
        // Neither a control without a command nor another command closes it.
        results.push_back(ClickDetachedControl(window, nullptr));
        results.push_back(ClickDetachedControl(window, L"btn_ok"));
      },
      [&](CHtmlPageDlg& window) {
        // Reached only if the window outlived the clicks of the first step, which shows that none
        // of them closed it.
        open_after_clicks = true;
        CloseWithButton(window);
      }});
  CAboutDlg about(L"Common\\about_layout.html", L"English", nullptr);
  EXPECT_EQ(about.DoModal(), 0);

  ASSERT_EQ(driver.captions.size(), 1u);
  EXPECT_EQ(driver.captions[0], L"About Quentor Erase");
  // The tests carry no version resource.
  EXPECT_EQ(GetFileVersionString(ProgramFileName()), L"0.0.0.0");
  EXPECT_NE(about_text.Find(L"Version 0.0.0.0"), -1) << about_text.str();
  // The help link's click returns 1; the control without a command and the one with "btn_ok" both
  // return 0.
  EXPECT_EQ(results, (std::vector<long>{1, 0, 0}));
  EXPECT_TRUE(open_after_clicks);
  EXPECT_EQ(shell.webPages(), std::vector<std::wstring>{HelpPageAddress().str()});
  EXPECT_TRUE(shell.opened().empty());
  // Only the two ends of the address are fixed: 7 characters of scheme and the 14 of the path,
  // whatever the host between them.
  EXPECT_EQ(HelpPageAddress().Left(7), L"http://");
  EXPECT_EQ(HelpPageAddress().Right(14), L"/faq/erase.asp");
}

}  // namespace
