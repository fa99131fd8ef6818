/*
 * Drives Word through automation to read or empty its list of recent files. Both entry points
 * create a Word object inside a ComScope, and the scope is declared first so that the object is
 * released before it ends. Listing keeps what it read before a failure, while clearing tells an
 * emptied list from a refused delete and a failed call.
 */
#include "cleaners/system/word_recent_files.h"

#include "cleaners/system/automation.h"
#include "cleaners/system/com_scope.h"
#include "cleaners/system/shell_type_name.h"

namespace {

constexpr wchar_t kWordProgId[] = L"Word.Application";

// Quit's arguments: SaveChanges, OriginalFormat, RouteDocument.
HRESULT Quit(AutomationObject& word, Variant save_changes) {
  return word.Call(L"Quit", {std::move(save_changes), Variant::Missing(), Variant::Missing()});
}

// Reads the list into `docs`; false at the first failed call.
bool ReadRecentFiles(AutomationObject& word, RecentDocList& docs) {
  AutomationObject files;
  long count = 0;
  if (FAILED(word.GetObject(L"RecentFiles", &files)) || !files.IsValid() ||
      FAILED(files.GetNumber(L"Count", &count))) {
    return false;
  }
  // Word's collections count from 1, so the last index is the count itself.
  for (long index = 1; index <= count; ++index) {
    AutomationObject file;
    CString folder, separator, name;
    if (FAILED(files.GetItem(index, &file)) || !file.IsValid() ||
        FAILED(file.GetText(L"Path", &folder)) ||
        FAILED(word.GetText(L"PathSeparator", &separator)) ||
        FAILED(file.GetText(L"Name", &name))) {
      return false;
    }
    const CString path = folder + separator + name;
    CString type;
    // An entry without a readable type, such as a deleted document, stays in the list with a dash.
    if (!GetShellTypeName(path, true, &type)) type = L"-";
    docs.push_back(RecentDoc{name, path, CString(), type});
  }
  return true;
}

enum class DeleteOutcome { kEmptied, kRefused, kCallFailed };

// Deletes the first entry until none is left. Refused when Word answered a
// delete with another success code than S_OK or an entry stayed.
DeleteOutcome DeleteRecentFiles(AutomationObject& word) {
  AutomationObject files;
  if (FAILED(word.GetObject(L"RecentFiles", &files)) || !files.IsValid()) {
    return DeleteOutcome::kCallFailed;
  }
  long previous = -1;
  for (;;) {
    long count = 0;
    if (FAILED(files.GetNumber(L"Count", &count))) return DeleteOutcome::kCallFailed;
    if (count < 1) return DeleteOutcome::kEmptied;
    // Keeps the loop from running forever: if a delete answers S_OK but the count is still 5 on
    // the next round, the list is given up as refused.
    if (count == previous) return DeleteOutcome::kRefused;
    previous = count;
    AutomationObject file;
    // The entries behind a deleted one move up, so the next to delete is again number 1.
    if (FAILED(files.GetItem(1, &file))) return DeleteOutcome::kCallFailed;
    if (!file.IsValid()) return DeleteOutcome::kRefused;
    const HRESULT deleted = file.Call(L"Delete");
    if (FAILED(deleted)) return DeleteOutcome::kCallFailed;
    if (deleted != S_OK) return DeleteOutcome::kRefused;
  }
}

}  // namespace

bool ListWordRecentFiles(RecentDocList& docs) {
  ComScope com;
  {
    AutomationObject word;
    if (FAILED(AutomationObject::Create(kWordProgId, &word))) return true;
    ReadRecentFiles(word, docs);
    Quit(word, Variant::Missing());
  }
  // Comes after the inner block because a library can be unloaded only once the objects it serves
  // are released.
  CoFreeUnusedLibraries();
  return true;
}

bool ClearWordRecentFiles(bool listed) {
  ComScope com;
  AutomationObject word;
  if (FAILED(AutomationObject::Create(kWordProgId, &word))) return !listed;
  const DeleteOutcome outcome = DeleteRecentFiles(word);
  // After a failed call Word is left as it is.
  if (outcome == DeleteOutcome::kCallFailed) return false;
  Quit(word, Variant::Bool(true));
  return outcome == DeleteOutcome::kEmptied;
}
