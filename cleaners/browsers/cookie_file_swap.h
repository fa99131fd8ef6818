#pragma once

#include <windows.h>

#include <string_view>

#include "framework/cstring.h"

// The prefix of the old text's second name beside the file; the new text's
// is kReplacePrefix. One swap gives both names the same number.
inline constexpr wchar_t kOldTextPrefix[] = L"qo";

// A name GetTempFileNameW gives with `prefix`: the prefix, one to four hex
// digits and ".tmp".
bool IsSwapName(std::wstring_view name, std::wstring_view prefix);

struct SwapOutcome {
  bool replaced = false;      // the file holds the new text
  bool wiped = false;         // and the old text was overwritten and deleted
  bool oldAtRestart = false;  // the old text, unwritten, goes at the next restart
  DWORD error = 0;            // of the step that failed
};

// Puts `bytes` in place of the file at `path`, then overwrites and deletes
// the old text. The new text is flushed to a file beside it first; the old
// file then gets a second name beside it (a hard link, or where the volume
// has none, a move aside), the new text is moved in and the old file is
// wiped through its second name. A kill leaves the old or the new text under
// the name and what it made beside it, found by its prefixes; one between the
// move aside and the move in leaves no file under the name and both texts
// beside it, which FinishInterruptedSwap puts right.
SwapOutcome SwapInOverwritingOld(const CString& path, std::string_view bytes);

// When no file has the name `path` and a swap into it was cut between its two
// moves, moves that swap's new text in; its old text stays beside it.
void FinishInterruptedSwap(const CString& path);

// True when `leftover` is one of the two texts a swap into `path` left when
// it was cut after the old file got its second name and before the new text
// was moved in, and the old text is no longer a name of the file at `path`:
// that file was written since, or is missing, so the two may hold the only
// copy of what the swap kept.
bool IsCutSwapText(const CString& leftover, const CString& path);

// Tests make the hard link fail with `error`, as on a volume without hard
// links; 0 makes the real call again.
void SetHardLinkFailureOverride(DWORD error);

// The points of a swap where a kill leaves something new beside the file.
enum class SwapStep { kNewTextOpened, kNewTextFlushed, kSecondName, kNewTextIn };

// Tests run `hook` at each step of every swap; null for none.
void SetSwapStepHook(void (*hook)(SwapStep step));
