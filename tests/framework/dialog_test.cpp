/*
 * Checks the life of modeless and modal dialogs on real windows: creation, the tie between object
 * and window, modal results, disabling of the parent and nesting. A modal test queues its messages
 * beforehand; the dialog posts them to itself from OnInitDialog, and its own message loop then
 * handles them and ends it, so no user input is needed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/cdialog.h"
#include "tests/framework/test_dialogs.h"

namespace {

constexpr UINT kEndWith = WM_APP + 1;

// Records what the framework calls; kEndWith ends the dialog with its wParam.
class RecordingDialog : public CDialog {
 public:
  explicit RecordingDialog(CWnd* parent = nullptr) : CDialog(IDD_TEST_HIDDEN, parent) {}

  BOOL OnInitDialog() override {
    calls.push_back(L"init");
    if (!post_on_init.empty()) {
      // Posted, not sent, so they wait until the dialog's loop runs, after initialization is over.
      // Only the message and wParam of each entry are used.
      for (const MSG& message : post_on_init) PostMessage(message.message, message.wParam);
    }
    return TRUE;
  }
  void OnCancel() override {
    calls.push_back(L"cancel");
    CDialog::OnCancel();
  }
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override {
    if (message == kEndWith) {
      // Sampled here because the parent is disabled only while the modal loop runs.
      parent_enabled_while_running = parent_ && IsWindowEnabled(parent_->m_hWnd);
      EndDialog(static_cast<int>(wparam));
      *result = 0;
      return true;
    }
    return CDialog::OnMessage(message, wparam, lparam, result);
  }

  std::vector<std::wstring> calls;
  std::vector<MSG> post_on_init;
  // Starts as true so that a dialog which never handles kEndWith fails the check for a disabled
  // parent.
  bool parent_enabled_while_running = true;
};

MSG Message(UINT message, WPARAM wparam = 0) {
  MSG result = {};
  result.message = message;
  result.wParam = wparam;
  return result;
}

TEST(DialogTest, ModelessDialogStartsHiddenAndIsItsObjectsUntilDestroyed) {
  RecordingDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_TEST_HIDDEN));
  ASSERT_NE(dialog.m_hWnd, nullptr);
  EXPECT_EQ(dialog.calls, std::vector<std::wstring>{L"init"});
  EXPECT_EQ(CWnd::FromHandlePermanent(dialog.m_hWnd), &dialog);
  EXPECT_FALSE(dialog.IsWindowVisible());
  EXPECT_EQ(dialog.GetWindowText(), L"Test dialog");

  // Kept aside, since m_hWnd is null once the window is destroyed.
  HWND hwnd = dialog.m_hWnd;
  EXPECT_TRUE(dialog.DestroyWindow());
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST(DialogTest, DestroyingTheObjectDestroysItsWindow) {
  HWND hwnd = nullptr;
  {
    RecordingDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_TEST_HIDDEN));
    hwnd = dialog.m_hWnd;
  }
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST(DialogTest, DoModalReturnsTheEndDialogResultWithTheParentDisabledMeanwhile) {
  RecordingDialog parent;
  ASSERT_TRUE(parent.Create(IDD_TEST_HIDDEN));
  RecordingDialog dialog(&parent);
  dialog.post_on_init = {Message(kEndWith, 7)};
  EXPECT_EQ(dialog.DoModal(), 7);
  EXPECT_FALSE(dialog.parent_enabled_while_running);
  EXPECT_TRUE(IsWindowEnabled(parent.m_hWnd));
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST(DialogTest, CancelCommandEndsAModalDialogThroughOnCancel) {
  RecordingDialog dialog;
  // The command a Cancel button would send; it has to pass through OnCancel, which the recorded
  // calls show.
  dialog.post_on_init = {Message(WM_COMMAND, IDCANCEL)};
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.calls, (std::vector<std::wstring>{L"init", L"cancel"}));
}

// A modal dialog opened from a handler of another runs to its end; the
// handler then goes on with its result.
class OuterDialog : public RecordingDialog {
 public:
  BOOL OnInitDialog() override {
    // Posted so that the inner dialog opens from the running loop of the outer one and not during
    // its initialization.
    PostMessage(kOpenInner);
    return TRUE;
  }
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override {
    if (message != kOpenInner) return RecordingDialog::OnMessage(message, wparam, lparam, result);
    RecordingDialog inner(this);
    inner.post_on_init = {Message(kEndWith, 2)};
    // Blocks in the inner dialog's own loop until it ends with 2; the outer then ends with 2 + 1 =
    // 3, which shows the handler went on with the inner result.
    inner_result = inner.DoModal();
    EndDialog(static_cast<int>(inner_result) + 1);
    *result = 0;
    return true;
  }

  static constexpr UINT kOpenInner = WM_APP + 2;
  INT_PTR inner_result = 0;
};

TEST(DialogTest, ModalDialogsNest) {
  OuterDialog outer;
  EXPECT_EQ(outer.DoModal(), 3);
  EXPECT_EQ(outer.inner_result, 2);
}

}  // namespace
