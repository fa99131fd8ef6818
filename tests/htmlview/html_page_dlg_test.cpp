/*
 * Loads small test pages into real dialog windows and checks what a page does to its window: size,
 * place, caption and address. Loading is asynchronous, so the tests pump messages until a load
 * count or a file shows that it is time to read the window's state. The message filter is tested
 * apart, on a plain window that records what gets through to it. The last test shows a dialog and
 * waits for the view's address to appear in a file.
 */
#include "ui/html_page_dlg.h"

#include <gtest/gtest.h>

#include <regex>

#include "tests/htmlview/view_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

struct SizeCase {
  const wchar_t* page;
  int width;
  int height;
};

class PageSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(PageSizeTest, WindowTakesTheDeclaredSizeCentredOnTheScreen) {
  const SizeCase& c = GetParam();
  LoadCountingDlg dialog(c.page);
  ASSERT_TRUE(dialog.CreateAndLoad());
  RECT rect = WindowRect(dialog.m_hWnd);
  EXPECT_EQ(rect.right - rect.left, c.width);
  EXPECT_EQ(rect.bottom - rect.top, c.height);
  RECT work = WorkArea();
  // Half of the space left over goes on each side: in a work area from 0 to 1920, a window 600
  // wide starts at (0 + 1920 - 600) / 2 = 660.
  EXPECT_EQ(rect.left, (work.left + work.right - c.width) / 2);
  EXPECT_EQ(rect.top, (work.top + work.bottom - c.height) / 2);
}

INSTANTIATE_TEST_SUITE_P(DlgBody, PageSizeTest,
                         testing::Values(SizeCase{L"Tests\\size_600x400.html", 600, 400},
                                         // A dimension that cannot be read is 100 pixels.
                                         SizeCase{L"Tests\\size_no_height.html", 600, 100},
                                         SizeCase{L"Tests\\size_bad_width.html", 100, 300}));

TEST(HtmlPageDlgTest, PageWithoutDlgBodyKeepsTheTemplateSizeAndPlace) {
  LoadCountingDlg dialog(L"Tests\\no_body.html");
  ASSERT_TRUE(dialog.Create(310));
  // Read before any messages are pumped, so this is still the template's rectangle. CreateAndLoad
  // would return too late for that.
  RECT before = WindowRect(dialog.m_hWnd);
  ASSERT_TRUE(PumpUntil([&] { return dialog.loads > 0; }));
  RECT after = WindowRect(dialog.m_hWnd);
  EXPECT_TRUE(EqualRect(&before, &after));
  EXPECT_EQ(dialog.GetWindowText(), L"Unsized");
}

TEST(HtmlPageDlgTest, CaptionFollowsThePageTitle) {
  LoadCountingDlg dialog(L"Tests\\size_300x200.html");
  ASSERT_TRUE(dialog.CreateAndLoad());
  EXPECT_EQ(dialog.GetWindowText(), L"Small page");
}

TEST(HtmlPageDlgTest, AddressIsTheProgramFolderThenHtmlThenThePage) {
  LoadCountingDlg dialog(L"Tests\\size_300x200.html");
  ASSERT_TRUE(dialog.CreateAndLoad());
  wchar_t path[MAX_PATH] = L"";
  // Cutting this path at its last backslash leaves the folder without a trailing separator, so the
  // expected address brings its own.
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  *wcsrchr(path, L'\\') = L'\0';
  EXPECT_EQ(dialog.m_strCurrentUrl,
            CString(L"FILE://") + path + L"\\html\\Tests\\size_300x200.html");
  EXPECT_TRUE(dialog.m_bUseHtmlTitle);
}

TEST(HtmlPageDlgTest, ChildIsCentredOverItsVisibleOwner) {
  LoadCountingDlg owner(L"Tests\\size_600x400.html");
  ASSERT_TRUE(owner.CreateAndLoad());
  // A known place away from the screen's centre, so a child centred on the screen would fail the
  // checks below.
  owner.SetWindowPos(nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  owner.ShowWindow(SW_SHOWNOACTIVATE);
  LoadCountingDlg child(L"Tests\\size_300x200.html");
  ASSERT_TRUE(child.CreateAndLoad(&owner));
  RECT rect = WindowRect(child.m_hWnd);
  // The child starts at 40 + 150 = 190 across and 30 + 100 = 130 down.
  EXPECT_EQ(rect.left, 40 + (600 - 300) / 2);
  EXPECT_EQ(rect.top, 30 + (400 - 200) / 2);
  EXPECT_EQ(rect.right - rect.left, 300);
}

TEST(HtmlPageDlgTest, ReloadingSizesAndCentresAgain) {
  LoadCountingDlg dialog(L"Tests\\size_600x400.html");
  ASSERT_TRUE(dialog.CreateAndLoad());
  // Moved to the corner so that the place left by the first load cannot satisfy the centring
  // check.
  dialog.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  CString other = dialog.m_strCurrentUrl;
  other.Replace(L"size_600x400", L"size_300x200");
  dialog.Navigate(other);
  // The first load already counted 1, so waiting for more than 0 would end at once and read the
  // old size.
  ASSERT_TRUE(PumpUntil([&] { return dialog.loads == 2; }));
  RECT rect = WindowRect(dialog.m_hWnd);
  RECT work = WorkArea();
  EXPECT_EQ(rect.right - rect.left, 300);
  EXPECT_EQ(rect.left, (work.left + work.right - 300) / 2);
  EXPECT_EQ(dialog.GetWindowText(), L"Small page");
}

TEST(HtmlPageDlgTest, WindowIsRealButNeverDrawn) {
  LoadCountingDlg dialog(L"Tests\\size_300x200.html");
  ASSERT_TRUE(dialog.CreateAndLoad());
  dialog.ShowWindow(SW_SHOWNOACTIVATE);
  EXPECT_TRUE(dialog.IsWindowVisible());
  // Starts opaque, so the 0 checked below must have come from the window.
  BYTE alpha = 255;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(dialog.m_hWnd, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 0);
  EXPECT_TRUE(flags & LWA_ALPHA);
}

// A window whose procedure records the messages it gets.
class RecordingWindow {
 public:
  RecordingWindow() {
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = &Procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"QeRecordingWindow";
    // The class outlasts each window. For later instances this call fails because the name is
    // registered already, and CreateWindowExW uses the first registration.
    RegisterClassW(&window_class);
    hwnd = CreateWindowExW(0, L"QeRecordingWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    // Stored only after creation, so messages sent during CreateWindowExW find a null pointer and
    // are not recorded.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~RecordingWindow() { DestroyWindow(hwnd); }

  HWND hwnd;
  std::vector<UINT> messages;

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<RecordingWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Keeps only the messages that the cases name, since the window's other traffic would upset
    // the exact comparison.
    if (self && (message == WM_NULL || message == WM_MOUSEWHEEL || message == WM_COMMAND)) {
      self->messages.push_back(message);
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
};

TEST(NoScrollHtmlDlgTest, FiltersZoomAndEveryCommandButCopyDeletePasteSelectAll) {
  struct Case {
    UINT message;
    // The high word is 1 for an accelerator key and 0 for a menu, so 0x1000F and 0x0000F are one
    // command from two sources.
    WPARAM wparam;
    // A filtered message is not dropped but reaches the window as WM_NULL, so each case expects
    // exactly one record.
    UINT arrives_as;
  } cases[] = {
      {WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 120), WM_NULL},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, 120), WM_MOUSEWHEEL},
      {WM_COMMAND, 0x1000F, WM_COMMAND},  // copy
      {WM_COMMAND, 0x10011, WM_COMMAND},  // delete
      {WM_COMMAND, 0x1001A, WM_COMMAND},  // paste
      {WM_COMMAND, 0x1001F, WM_COMMAND},  // select all
      {WM_COMMAND, 0x10010, WM_NULL},     // cut
      {WM_COMMAND, 0x0000F, WM_NULL},     // copy from a menu, not a key
      {WM_COMMAND, 0x10044, WM_NULL},
  };
  for (const Case& c : cases) {
    RecordingWindow target;
    CNoScrollHtmlDlg filter;
    ASSERT_TRUE(filter.SubclassWindow(target.hwnd));
    SendMessageW(target.hwnd, c.message, c.wparam, 0);
    EXPECT_EQ(target.messages, std::vector<UINT>{c.arrives_as}) << std::hex << c.wparam;
    // The filter is destroyed before the target, whose window must be back on its own procedure by
    // then.
    filter.UnsubclassWindow();
  }
}

}  // namespace

namespace {

TEST(ViewTest, ShowingAWindowWithNoBrowserAsksForTheViewAtALoopbackAddress) {
  LoadCountingDlg dialog(L"Tests\\size_300x200.html");
  ASSERT_TRUE(dialog.CreateAndLoad());
  dialog.ShowWindow(SW_SHOWNOACTIVATE);
  std::string address;
  // The predicate also stores what it read, so address holds the very text that ended the wait.
  ASSERT_TRUE(PumpUntil([&] { return !(address = ReadFileBytes(ViewAddressFile())).empty(); }));
  EXPECT_TRUE(
      std::regex_match(address, std::regex(R"(http://127\.0\.0\.1:\d+/open\?token=[0-9a-f]{32})")))
      << address;
}

}  // namespace
