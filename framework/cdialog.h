#pragma once

#include "framework/cwnd.h"

// A real Win32 dialog made from a dialog template of the program's resources,
// modeless (Create) or modal (DoModal, which runs the system's modal loop and
// disables the parent meanwhile).
class CDialog : public CWnd {
 public:
  explicit CDialog(UINT template_id, CWnd* parent = nullptr);
  ~CDialog() override;

  BOOL Create(UINT template_id, CWnd* parent = nullptr);
  // The value given to EndDialog, or -1 when the dialog could not be made.
  virtual INT_PTR DoModal();
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

 protected:
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

  UINT template_id_;
  CWnd* parent_;

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
};
