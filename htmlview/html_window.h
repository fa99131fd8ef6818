#pragma once

#include <windows.h>

#include <cstdint>

// The browser window that shows one dialog's page. Reference counted.
class IHTMLWindow3 {
 public:
  explicit IHTMLWindow3(uint64_t panel) : panel_(panel) {}
  IHTMLWindow3(const IHTMLWindow3&) = delete;
  IHTMLWindow3& operator=(const IHTMLWindow3&) = delete;

  unsigned long AddRef() { return ++references_; }
  unsigned long Release();

  // The browser's print of the page, with its print dialog; returns when the
  // user confirmed or cancelled it. E_FAIL when no browser shows the view.
  HRESULT print();

 private:
  ~IHTMLWindow3() = default;

  unsigned long references_ = 0;
  uint64_t panel_;
};
