#include "framework/cdialog.h"

CDialog::CDialog(UINT template_id, CWnd* parent) : template_id_(template_id), parent_(parent) {}

CDialog::~CDialog() {
  if (HWND hwnd = UnsubclassWindow()) ::DestroyWindow(hwnd);
}

BOOL CDialog::Create(UINT template_id, CWnd* parent) {
  template_id_ = template_id;
  parent_ = parent;
  HWND hwnd = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(template_id),
                                 parent ? parent->m_hWnd : nullptr, &CDialog::DialogProc,
                                 reinterpret_cast<LPARAM>(this));
  return hwnd != nullptr;
}

INT_PTR CDialog::DoModal() {
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(template_id_),
                         parent_ ? parent_->m_hWnd : nullptr, &CDialog::DialogProc,
                         reinterpret_cast<LPARAM>(this));
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

BOOL CDialog::OnInitDialog() { return TRUE; }

void CDialog::OnOK() { EndDialog(IDOK); }

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

bool CDialog::OnMessage(UINT message, WPARAM wparam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND || (HIWORD(wparam) != 0 && HIWORD(wparam) != BN_CLICKED)) {
    return false;
  }
  if (LOWORD(wparam) == IDOK) {
    OnOK();
  } else if (LOWORD(wparam) == IDCANCEL) {
    OnCancel();
  } else {
    return false;
  }
  *result = 0;
  return true;
}

// The dialog's own procedure only starts the object: it subclasses the window
// at WM_INITDIALOG, and from then on the object sees every message first and
// passes what it leaves to the system's dialog processing.
INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM, LPARAM lparam) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* dialog = reinterpret_cast<CDialog*>(lparam);
  if (!dialog->SubclassWindow(hwnd)) return FALSE;
  return dialog->OnInitDialog();
}
