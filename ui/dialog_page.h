#pragma once

#include "framework/cstring.h"
#include "htmlview/dhtml_dialog.h"

// A fragment of a language folder, "html\<language>\<name>"; empty when the
// file is missing.
CString LoadLanguageFragment(const CString& language, const CString& name);

// The inner HTML of the dialog's element with this id, when there is one.
void SetElementHtml(const CDHtmlDialog& dialog, const wchar_t* id, const CString& html);

// The command of a clicked element, its "cid"; false when it has none.
bool ReadCommand(IHTMLElement* element, CString* cid);

// The program's full file name.
CString ProgramFileName();
