#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/ref_ptr.h"
#include "htmlview/html_document.h"

// A dialog as the view shows it: a panel with its window's frame and its page.
class ViewPanel {
 public:
  virtual HWND PanelWindow() const = 0;
  virtual RefPtr<IHTMLDocument> PanelDocument() const = 0;
  // The folder of the page as a path of the view server, e.g. "/Common/".
  virtual std::string PanelBase() const = 0;
  // The element ids whose clicks the panel handles.
  virtual std::vector<std::wstring> HandledIds() const = 0;
  // The handler's result, or nothing when no entry has the element's id.
  virtual std::optional<long> DispatchClick(IHTMLElement* element) = 0;

 protected:
  ~ViewPanel() = default;
};
