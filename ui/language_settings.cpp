/*
 * Keeps the chosen language and the list of installed ones, both read from the registry, with the
 * folders on disk as the source when no language count is stored. GetLanguage reads the choice
 * again until one is found. SetLanguage accepts only names already in languages, so GetLanguages
 * has to run before it. Names read from outside must pass IsPlainFolderName because they become
 * parts of paths.
 */
#include "ui/language_settings.h"

#include <string>

#include "services/reg_value.h"
#include "services/text_file.h"
#include "ui/language_folders.h"
#include "ui/registry_keys.h"

namespace {

// Marks "nothing stored": it is given to the registry reads as the default, and a result equal to
// it means the value is absent.
constexpr wchar_t kNone[] = L"x_x";
constexpr wchar_t kFallback[] = L"English";
// Without these the main window cannot be used: the welcome page and the
// buttons of a scan and an erase.
constexpr const wchar_t* kNeededFragments[] = {
    L"welcome_msg.html", L"btn_scannow.html", L"btn_scan.html",  L"btn_cancel.html",
    L"btn_back.html",    L"btn_erase.html",   L"btn_clean.html", L"btn_finish.html"};

bool HoldsNeededFragments(const CString& folder) {
  for (const wchar_t* name : kNeededFragments) {
    const DWORD attributes = GetFileAttributesW(folder + L"\\" + name);
    // A folder that bears a fragment's name does not count as the file.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return false;
    }
  }
  return true;
}

}  // namespace

CLanguageSettings::CLanguageSettings(const wchar_t* key_path, const wchar_t* pages_folder)
    : pagesFolder(pages_folder) {
  if (!key_path) return;
  keyPath = key_path;
  ReadCurrentLanguage();
}

bool CLanguageSettings::ReadCurrentLanguage() {
  CRegString stored(HKEY_LOCAL_MACHINE, keyPath, L"CurrentLanguage", kNone);
  current = stored.GetValue();
  // A stored name that is not plain still counts as set, but English takes its place in memory.
  currentSet = current != kNone;
  // The name becomes part of a path: one that could leave the "html" folder
  // is not used.
  if (currentSet && !IsPlainFolderName(current)) current = kFallback;
  return currentSet;
}

CString CLanguageSettings::GetLanguage() {
  if (!currentSet) ReadCurrentLanguage();
  return currentSet ? current : CString(kNone);
}

std::vector<CString> CLanguageSettings::GetLanguages() {
  // LoadLanguageList sets count, so it has to be called before count is tested. A count of 0 leads
  // to the folders on disk, whose names are kept for SetLanguage; a count of 3 with Item2 missing
  // gives an empty list. Until a load succeeds, each call tries again.
  if (!listLoaded && !LoadLanguageList() && count == 0) {
    languages = FindLanguageFolders(GetProgramPath(pagesFolder));
    return languages;
  }
  return listLoaded ? languages : std::vector<CString>();
}

bool CLanguageSettings::LoadLanguageList() {
  count = static_cast<int>(CRegDWord(HKEY_LOCAL_MACHINE, keyPath, L"LanguageNumber", 0).value);
  if (count == 0) {
    listLoaded = false;
    return false;
  }
  languages.clear();
  // Items are numbered from 1, so a count of 2 reads Item1 and Item2. A missing item fails the
  // whole load, while a name that is not plain is just left out.
  for (int i = 1; i <= count; ++i) {
    CString item_name = L"Item" + CString(std::to_wstring(i));
    CString name = CRegString(HKEY_LOCAL_MACHINE, keyPath, item_name, kNone).GetValue();
    if (name == kNone) {
      listLoaded = false;
      return false;
    }
    if (IsPlainFolderName(name)) languages.push_back(name);
  }
  listLoaded = true;
  return true;
}

bool CLanguageSettings::SetLanguage(const CString& name) {
  bool listed = false;
  for (const CString& language : languages) listed = listed || language == name;
  if (!listed) return false;
  CRegString stored(HKEY_LOCAL_MACHINE, keyPath, L"CurrentLanguage", kNone);
  stored.SetNoWrite(true);
  stored.type = REG_SZ;
  stored.SetValue(name);
  stored.Write();
  // The session speaks the chosen language whether or not it was stored.
  current = name;
  currentSet = true;
  const int status = stored.GetStatus();
  // A failed close still counts as stored. Any other error returns false although current already
  // holds the new name.
  return status == CRegValue::kOk || status == CRegValue::kCloseFailed;
}

CLanguageSettings* GetLanguageSettings() {
  // Created on the first call and shared by all callers, who must not delete it.
  static CLanguageSettings settings(kInternationalizationKey);
  return &settings;
}

CString ShownLanguage(const CString& chosen, const wchar_t* pages_folder) {
  // Tested before the path is built. A plain name such as "German" whose folder lacks
  // btn_clean.html also ends as English, by the test below.
  if (chosen == kNone || !IsPlainFolderName(chosen)) return kFallback;
  const CString folder = GetProgramPath(pages_folder) + L"\\" + chosen;
  return HoldsNeededFragments(folder) ? chosen : CString(kFallback);
}

bool IsPlainFolderName(const CString& name) {
  // ".." is refused anywhere in the name, so "a..b" fails too, while "pt-BR" passes.
  if (name.IsEmpty() || name == L"." || name.Find(L"..") >= 0) return false;
  for (int i = 0; i < name.GetLength(); ++i) {
    const wchar_t ch = name.GetAt(i);
    if (ch < L' ' || wcschr(L"\\/:*?\"<>|", ch)) return false;
  }
  return true;
}
