/*
 * Links the HTML dialogs with the fragment files and the page's elements; an absent element or
 * command is passed over without an error.
 */
#include "ui/dialog_page.h"

#include "services/text_file.h"

CString LoadLanguageFragment(const CString& language, const CString& name) {
  return LoadTextFileUtf8(L"html\\" + language + L"\\" + name);
}

void SetElementHtml(const CDHtmlDialog& dialog, const wchar_t* id, const CString& html) {
  if (RefPtr<IHTMLElement> element = dialog.GetElement(id)) element->put_innerHTML(html);
}

bool ReadCommand(IHTMLElement* element, CString* cid) {
  if (!element || !element->hasAttribute(L"cid")) return false;
  *cid = element->getAttribute(L"cid");
  return true;
}

CString ProgramFileName() {
  wchar_t path[MAX_PATH] = L"";
  // A length of MAX_PATH means the path was cut off, so it gives an empty name just like a
  // failure.
  DWORD length = GetModuleFileNameW(GetModuleHandleW(nullptr), path, MAX_PATH);
  return length > 0 && length < MAX_PATH ? CString(path) : CString();
}
