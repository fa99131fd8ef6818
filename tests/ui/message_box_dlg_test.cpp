#include "ui/message_box_dlg.h"

#include <gtest/gtest.h>

#include "tests/ui/modal_driver.h"

namespace {

// The box answers the keyboard as a dialog does: the default button holds
// the focus when it opens ("autofocus"), so Enter presses it, and the
// button that closes the window carries the command the view's Escape
// presses.
TEST(MessageBoxDlgTest, EnterPressesTheDefaultButtonAndEscapeNoOrTheLoneOk) {
  const struct {
    UINT style;
    const wchar_t* focused;  // the button that takes the focus
    const wchar_t* closing;  // the button Escape presses
    INT_PTR escape_answer;
  } cases[] = {
      {MB_OK | MB_ICONERROR, L"btn_ok", L"btn_ok", IDOK},
      {MB_YESNO | MB_ICONEXCLAMATION, L"btn_yes", L"btn_no", IDNO},
      {MB_YESNO | MB_DEFBUTTON2, L"btn_no", L"btn_no", IDNO},
  };
  for (const auto& c : cases) {
    std::vector<std::wstring> focused;
    std::wstring closing;
    ModalDriver driver([&](CHtmlPageDlg& box) {
      for (const RefPtr<IHTMLElement>& button : box.GetElement(L"MessageButtons")->get_children()) {
        if (button->hasAttribute(L"autofocus")) focused.push_back(button->get_id().str());
      }
      RefPtr<IHTMLElement> close = FindCommand(box, L"btn_close");
      if (close) closing = close->get_id().str();
      // A box with no such button ends here rather than wait forever.
      if (!ClickCommand(box, L"btn_close")) box.EndDialog(IDCANCEL);
    });
    CMessageBoxDlg box(L"Erase now?", L"Quentor Erase", c.style, nullptr);
    EXPECT_EQ(box.DoModal(), c.escape_answer) << c.style;
    EXPECT_EQ(focused, std::vector<std::wstring>{c.focused}) << c.style;
    EXPECT_EQ(closing, c.closing) << c.style;
  }
}

}  // namespace
