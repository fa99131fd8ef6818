/*
 * Replaces a file's text so that the old text can still be overwritten afterwards, and sorts out
 * what an interrupted replacement left behind. The swap runs in a fixed order: write and flush the
 * new text, give the old file a second name, move the new text in, wipe the old file through that
 * second name. Both temporary names differ only in their prefix, which lets the recovery functions
 * find one from the other without any record on disk. Two process-wide atomics let tests force the
 * hard link to fail and watch the steps.
 */
#include "cleaners/browsers/cookie_file_swap.h"

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <iterator>
#include <vector>

#include "framework/scoped_handle.h"
#include "services/file_erase.h"
#include "services/file_replace.h"
#include "services/folder_listing.h"
#include "services/name_delete.h"

namespace {

constexpr int kRandomBytes = 1;

std::atomic<DWORD> hard_link_failure{0};
std::atomic<void (*)(SwapStep)> step_hook{nullptr};

void Reached(SwapStep step) {
  if (auto hook = step_hook.load()) hook(step);
}

CString FolderOf(const CString& path) {
  int slash = path.ReverseFind(L'\\');
  return slash < 0 ? CString(L".\\") : path.Left(slash + 1);
}

constexpr int kPrefixLength = static_cast<int>(std::size(kOldTextPrefix)) - 1;
// WithPrefix cuts off a fixed number of characters whichever prefix is there, so both prefixes
// must have the same length.
static_assert(std::size(kOldTextPrefix) == std::size(kReplacePrefix));

// The same name with the other prefix: the two names of one swap.
CString WithPrefix(const CString& path, const wchar_t* prefix) {
  // For "C:\c\qo1A2B.tmp" the last backslash is at 4, so "C:\c\" and "1A2B.tmp" are kept and the
  // given prefix goes between them. Without a backslash ReverseFind gives -1 and the folder part
  // is empty.
  int slash = path.ReverseFind(L'\\');
  return path.Left(slash + 1) + prefix + path.Mid(slash + 1 + kPrefixLength);
}

// A name in the folder, a link whose target went included.
bool NameExists(const CString& path) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(path, &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

// One file under both names, neither followed when it is a link.
bool SameFile(const CString& a, const CString& b) {
  // The volume serial number and file index together identify a file whatever its name. If either
  // file cannot be opened or queried, the answer is false, which IsCutSwapText relies on for a
  // missing file.
  auto identity = [](const CString& path, BY_HANDLE_FILE_INFORMATION* info) {
    ScopedHandle file(CreateFileW(path, FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return file.IsValid() && GetFileInformationByHandle(file.Get(), info);
  };
  BY_HANDLE_FILE_INFORMATION first, second;
  return identity(a, &first) && identity(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

bool MakeHardLink(const CString& name, const CString& path) {
  if (DWORD failure = hard_link_failure.load()) {
    SetLastError(failure);
    return false;
  }
  return CreateHardLinkW(name, path, nullptr) != FALSE;
}

// The new text in a flushed file beside `path`, of a name whose old-text
// name is free too; empty on failure.
CString WriteNewText(const CString& path, std::string_view bytes) {
  bool written = false;
  CString made = MakeWithFreeName(FolderOf(path), kReplacePrefix, [&](const wchar_t* name) {
    // Both names of the pair must be free, since the old text will take the other one later. The
    // error set here is the one CREATE_NEW gives for a name already taken.
    if (NameExists(WithPrefix(name, kOldTextPrefix))) {
      SetLastError(ERROR_FILE_EXISTS);
      return false;
    }
    ScopedHandle file(
        CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) return false;
    Reached(SwapStep::kNewTextOpened);
    written = WriteAndFlush(file.Get(), bytes);
    // True even when the write failed: the name was made, and `written` carries the result out so
    // that the partial file is deleted below.
    return true;
  });
  if (made.IsEmpty() || written) return made;
  // DeleteFileW may change the last error, and the caller reads the one from the failed write.
  DWORD error = GetLastError();
  DeleteFileW(made);
  SetLastError(error);
  return {};
}

// After a failed move in, the old file keeps its name alone. An old file
// that cannot be moved back leaves both texts for FinishInterruptedSwap.
void UndoSecondName(bool linked, const CString& old_text, const CString& path,
                    const CString& new_text) {
  // With a hard link the old file still has its own name, so only the extra name goes. After a
  // move aside it has to be moved back first; if that fails, the new text is kept as well.
  if (linked) {
    DeleteFileName(old_text);
  } else if (!MoveFileExW(old_text, path, MOVEFILE_WRITE_THROUGH)) {
    return;
  }
  DeleteFileW(new_text);
}

}  // namespace

bool IsSwapName(std::wstring_view name, std::wstring_view prefix) {
  constexpr std::wstring_view kExtension = L".tmp";
  if (!name.starts_with(prefix) || name.size() < prefix.size() + kExtension.size()) return false;
  // What stands between prefix and extension: "qo1A.tmp" gives "1A". The size test above keeps the
  // subtraction from wrapping.
  std::wstring_view digits =
      name.substr(prefix.size(), name.size() - prefix.size() - kExtension.size());
  std::wstring_view extension = name.substr(name.size() - kExtension.size());
  return !digits.empty() && digits.size() <= 4 &&
         std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return iswxdigit(c); }) &&
         CompareStringOrdinal(extension.data(), static_cast<int>(extension.size()),
                              kExtension.data(), static_cast<int>(kExtension.size()),
                              TRUE) == CSTR_EQUAL;
}

SwapOutcome SwapInOverwritingOld(const CString& path, std::string_view bytes) {
  SwapOutcome outcome;
  CString new_text = WriteNewText(path, bytes);
  if (new_text.IsEmpty()) {
    outcome.error = GetLastError();
    return outcome;
  }
  Reached(SwapStep::kNewTextFlushed);
  CString old_text = WithPrefix(new_text, kOldTextPrefix);
  bool linked = MakeHardLink(old_text, path);
  // Fallback when no hard link can be made. From here until the move in below, nothing has the
  // name `path`, which is the gap FinishInterruptedSwap closes.
  if (!linked && !MoveFileExW(path, old_text, MOVEFILE_WRITE_THROUGH)) {
    outcome.error = GetLastError();
    DeleteFileW(new_text);
    return outcome;
  }
  Reached(SwapStep::kSecondName);
  // Replacing must be allowed because after a hard link `path` still names the old file. The old
  // text outlives this through its second name.
  if (!MoveFileExW(new_text, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    outcome.error = GetLastError();
    UndoSecondName(linked, old_text, path, new_text);
    return outcome;
  }
  Reached(SwapStep::kNewTextIn);
  outcome.replaced = true;
  // Must come after the move in: while a hard link and `path` name the same file, overwriting one
  // would destroy the text under the other.
  uint64_t erased = EraseFile(old_text, true, kRandomBytes, nullptr, nullptr);
  outcome.wiped = erased != 0 && erased != kEraseScheduled;
  outcome.oldAtRestart = erased == kEraseScheduled;
  // The new text is already in place here, so `replaced` stays true and the error concerns only
  // the wipe of the old text.
  if (erased == 0) outcome.error = GetLastError();
  return outcome;
}

void FinishInterruptedSwap(const CString& path) {
  // An existing file is never replaced by a leftover, whatever it holds.
  if (NameExists(path)) return;
  std::vector<FolderEntry> entries;
  ListEntries(FolderOf(path), CString(kOldTextPrefix) + L"*", &entries);
  for (const FolderEntry& entry : entries) {
    if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        !IsSwapName(entry.name.str(), kOldTextPrefix)) {
      continue;
    }
    CString new_text = WithPrefix(FolderOf(path) + entry.name, kReplacePrefix);
    DWORD attributes = GetFileAttributesW(new_text);
    // An old text without its partner cannot complete a swap, so the search goes on with the next
    // entry. It also goes on when the move below fails.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    if (MoveFileExW(new_text, path, MOVEFILE_WRITE_THROUGH)) return;
  }
}

bool IsCutSwapText(const CString& leftover, const CString& path) {
  std::wstring_view name = leftover.str();
  name.remove_prefix(static_cast<size_t>(leftover.ReverseFind(L'\\') + 1));
  if (!IsSwapName(name, kOldTextPrefix) && !IsSwapName(name, kReplacePrefix)) return false;
  CString old_text = WithPrefix(leftover, kOldTextPrefix);
  // Both texts must still exist. If the cut came right after the hard link, the old text and
  // `path` are one file and the answer is false; if `path` is missing or was written anew as
  // another file, it is true.
  return NameExists(old_text) && NameExists(WithPrefix(leftover, kReplacePrefix)) &&
         !SameFile(old_text, path);
}

void SetHardLinkFailureOverride(DWORD error) { hard_link_failure.store(error); }

void SetSwapStepHook(void (*hook)(SwapStep step)) { step_hook.store(hook); }
