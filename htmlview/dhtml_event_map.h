#pragma once

#include <windows.h>

class CDHtmlDialog;
class IHTMLElement;

#ifndef DISPID_HTMLELEMENTEVENTS_ONCLICK
#define DISPID_HTMLELEMENTEVENTS_ONCLICK (-600)
#endif

// One entry of a window's DHTML event map: a click on the element with
// exactly this id calls the handler. A null id ends the map.
struct DHtmlEventMapEntry {
  const wchar_t* element_id;
  long dispid;
  HRESULT (CDHtmlDialog::*handler)(IHTMLElement* element);
};

// In the class:   DECLARE_DHTML_EVENT_MAP()
// In its source:  BEGIN_DHTML_EVENT_MAP(CMyDlg)
//                   DHTML_EVENT_ONCLICK(L"control", OnControlClick)
//                 END_DHTML_EVENT_MAP()
#define DECLARE_DHTML_EVENT_MAP()                              \
 protected:                                                    \
  const DHtmlEventMapEntry* GetDHtmlEventMap() const override; \
                                                               \
 private:

#define BEGIN_DHTML_EVENT_MAP(theClass)                          \
  const DHtmlEventMapEntry* theClass::GetDHtmlEventMap() const { \
    using ThisClass = theClass;                                  \
    static const DHtmlEventMapEntry entries[] = {
#define DHTML_EVENT_ONCLICK(elementId, memberFunction) \
  {elementId, DISPID_HTMLELEMENTEVENTS_ONCLICK,        \
   static_cast<HRESULT (CDHtmlDialog::*)(IHTMLElement*)>(&ThisClass::memberFunction)},
#define END_DHTML_EVENT_MAP() \
  { nullptr, 0, nullptr }     \
  }                           \
  ;                           \
  return entries;             \
  }
