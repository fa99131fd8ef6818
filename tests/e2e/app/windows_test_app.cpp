// A test program for the end-to-end tests of the secondary windows: the
// controller on the real main page, with two test cleaners, in a window that
// routes the page's clicks and the cleaners' notices to it as the main window
// does, and message boxes shown in the view. Shell opens are not run: each is
// noted in the file that QE_SHELL_LOG names, so a test sees that none came.
#include <windows.h>

#include <memory>

#include "engine/plugin_messages.h"
#include "framework/cwinapp.h"
#include "framework/scoped_handle.h"
#include "services/shell_open.h"
#include "services/text_file.h"
#include "tests/e2e/app/windows_test_dialogs.h"
#include "tests/support/test_plugin.h"
#include "ui/html_page_dlg.h"
#include "ui/message_box.h"
#include "ui/message_box_dlg.h"
#include "ui/ui_controller.h"

namespace {

bool NoteShellOpen(HWND, const CString& file, const CString&, const CString&) {
  wchar_t path[MAX_PATH] = L"";
  const DWORD length = GetEnvironmentVariableW(L"QE_SHELL_LOG", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return true;
  ScopedHandle log(CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
  const CString line = file + L"\n";
  DWORD written = 0;
  WriteFile(log.Get(), line.GetString(), static_cast<DWORD>(line.GetLength() * sizeof(wchar_t)),
            &written, nullptr);
  return true;
}

// A test cleaner whose names stay in every language.
class NamedPlugin : public TestPlugin {
 public:
  NamedPlugin(const CString& id, const CString& name, CPluginOwner* owner)
      : TestPlugin(id, owner), name_(name) {}
  CString GetName() const override { return name_; }
  CString GetFullName() const override { return name_; }

 private:
  const CString name_;
};

// History finds nothing; the recent documents erase 3 items of 3,000,000 bytes.
PluginList MakeCleaners(CUIController& owner) {
  PluginList cleaners;
  auto history = std::make_unique<NamedPlugin>(L"IEHistory", L"Web <b>history</b>", &owner);
  history->group = 1;
  auto documents = std::make_unique<NamedPlugin>(L"WinRecUsed", L"Recent documents", &owner);
  documents->group = 3;
  documents->erase = [](TestPlugin& self) {
    self.Erased(3, 3000000);
    return kResultDone;
  };
  cleaners.push_back(std::move(history));
  cleaners.push_back(std::move(documents));
  return cleaners;
}

class TestMainDlg : public CHtmlPageDlg, public CUIControllerOwner {
 public:
  TestMainDlg() : CHtmlPageDlg(L"Common\\layout.html", IDD_WINDOWS_TEST_MAIN, nullptr) {}

  BOOL OnInitDialog() override {
    CHtmlPageDlg::OnInitDialog();
    controller_ = std::make_unique<CUIController>(this, &MakeCleaners);
    return TRUE;
  }

  void OnDocumentComplete(IDispatch* source, LPCTSTR address) override {
    CHtmlPageDlg::OnDocumentComplete(source, address);
    controller_->SetDocument(GetDHtmlDocument());
    ShowWindow(SW_SHOW);
  }

  // CUIControllerOwner
  HWND GetNoticeWindow() const override { return m_hWnd; }
  // The close box and the controller's close action end the program.
  void OnCancel() override { PostQuitMessage(0); }

  HRESULT OnControl(IHTMLElement* element) {
    return controller_->OnClick(RefPtr<IHTMLElement>(element));
  }

  void Shutdown() { controller_.reset(); }

  DECLARE_DHTML_EVENT_MAP()

 protected:
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override {
    if (message == kScanDoneMessage || message == kEraseDoneMessage) {
      std::unique_ptr<CString> id = TakeDoneNoticeId(wparam);
      if (message == kScanDoneMessage) {
        controller_->OnScanDone(*id, static_cast<int>(lparam));
      } else {
        controller_->OnEraseDone(*id, static_cast<int>(lparam));
      }
    } else if (message == kProgressMessage) {
      std::unique_ptr<ProgressMessage> report = TakeProgressNotice(wparam);
      controller_->ShowScanProgress(report->pluginId, report->step, report->stepCount,
                                    report->text.c_str());
    } else if (message != kRestoreCursorMessage) {
      return CHtmlPageDlg::OnMessage(message, wparam, lparam, result);
    }
    *result = 0;
    return true;
  }

 private:
  std::unique_ptr<CUIController> controller_;
};

BEGIN_DHTML_EVENT_MAP(TestMainDlg)
DHTML_EVENT_ONCLICK(L"control", OnControl)
DHTML_EVENT_ONCLICK(L"pluginname", OnControl)
END_DHTML_EVENT_MAP()

class WindowsTestApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    SetShellOpenHandler(&NoteShellOpen);
    SetMessageBoxHandler(&ShowMessageBoxInView);
    // Pages, fragments and lists are found relative to the program's folder.
    SetCurrentDirectoryW(GetProgramFolder());
    m_pMainWnd = &main_;
    return main_.Create(IDD_WINDOWS_TEST_MAIN);
  }

  // The controller and the window go before the process-wide view does.
  int ExitInstance() override {
    main_.Shutdown();
    main_.DestroyWindow();
    return 0;
  }

 private:
  TestMainDlg main_;
};

WindowsTestApp app;

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR command_line, int) {
  return AfxWinMain(instance, command_line);
}
