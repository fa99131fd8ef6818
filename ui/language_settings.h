#pragma once

#include <vector>

#include "framework/cstring.h"

// The installed languages and the chosen one, kept below HKEY_LOCAL_MACHINE:
// "CurrentLanguage", "LanguageNumber" and "Item1", "Item2" ... Whatever
// installs a language writes the list; the program writes only the choice.
// Every value read is created with its default when missing.
class CLanguageSettings {
 public:
  // Reads the current language when a key path is given. pages_folder holds
  // the language folders, relative to the program's folder or absolute.
  explicit CLanguageSettings(const wchar_t* key_path, const wchar_t* pages_folder = L"html");

  // True when a language other than "x_x" is stored.
  bool ReadCurrentLanguage();
  // The chosen folder name, or "x_x" when none was chosen yet.
  CString GetLanguage();
  // The installed folder names; empty while the list is incomplete. While
  // nothing wrote a list, the language folders found in the pages folder.
  std::vector<CString> GetLanguages();
  bool LoadLanguageList();
  // Stores the choice of an installed language and makes it the current
  // one, also when it could not be stored (the result is then false).
  bool SetLanguage(const CString& name);

 private:
  CString keyPath;
  bool currentSet = false;
  CString current;
  bool listLoaded = false;
  std::vector<CString> languages;
  int count = 0;
  CString pagesFolder;
};

// The process-wide settings on "SOFTWARE\QuentorEraser\Internationalization".
CLanguageSettings* GetLanguageSettings();

// The language whose fragments are shown for the chosen one: the chosen
// folder when it holds the fragments that the main window needs, English when
// none was chosen ("x_x") or its folder is missing or incomplete.
CString ShownLanguage(const CString& chosen, const wchar_t* pages_folder = L"html");

// A name that stays inside the folder it is appended to: not empty, no path
// separators, drive or wildcard characters, not "." and no "..".
bool IsPlainFolderName(const CString& name);
