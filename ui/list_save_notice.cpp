/*
 * Saves the white list and, only when that fails, builds the message from two language fragments,
 * the first with the list's program path in place of #file#.
 */
#include "ui/list_save_notice.h"

#include "cleaners/browsers/web_lists.h"
#include "htmlview/html_fragment.h"
#include "services/text_file.h"
#include "ui/dialog_page.h"
#include "ui/message_box.h"

bool SaveWhiteListOrSay(HWND owner, const CString& language) {
  CDomainList& white = GetWhiteList();
  if (white.SaveIfChanged()) return true;
  const CString file = GetProgramPath(white.filePath.c_str());
  ShowMessageBox(
      owner,
      FillPlaceholders(LoadLanguageFragment(language, L"list_notsaved.htm"), {{L"#file#", file}}),
      LoadLanguageFragment(language, L"error_caption.html"), MB_ICONERROR);
  return false;
}
