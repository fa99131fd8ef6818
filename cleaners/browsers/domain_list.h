#pragma once

#include <cstddef>
#include <string>

#include "cleaners/browsers/domain_lines.h"
#include "cleaners/browsers/list_file_text.h"

// A web domain list bound to a text file (relative paths are below the
// program's folder), read as UTF-8 with or without a byte-order mark, as
// UTF-16 with one, or in the system's ANSI code page when it is no UTF-8 and
// has no mark, and written back in the form it was read. Lines are kept as
// they were written and compared as names (ListLineName). No lock: the
// user-interface thread changes a list only while no cleaner's worker reads
// it.
class CDomainList {
 public:
  explicit CDomainList(const wchar_t* path = nullptr);
  // Saves the list when it changed, unless noSaveAtExit.
  ~CDomainList();
  CDomainList(const CDomainList&) = delete;
  CDomainList& operator=(const CDomainList&) = delete;

  // Appends the lines of the file; with a path that opens, binds the list to it.
  bool Load(const wchar_t* path);
  void ParseText(const std::wstring& text);
  // The list as UTF-8, every line followed by LF.
  std::string GetText() const;
  // Writes every line followed by CR LF; with a path, binds the list to it
  // first. Refused when the file could not be read, or not exactly: writing it
  // back would change or lose what the user wrote.
  bool Save(const wchar_t* path);
  // Saves a list that Add or Remove changed since it was read or saved.
  bool SaveIfChanged();
  // Inserts the name in order unless a line already names it.
  void Add(const std::wstring& domain);
  // Removes every line that names the domain.
  void Remove(const std::wstring& domain);
  bool Contains(const std::wstring& domain) const;
  // Every line as the lists compare it, in list order.
  DomainLines Names() const;
  // Replaces the list by the one at the address and saves it; false when the
  // transfer was incomplete, the body is no list or the save failed, the list
  // then being as it was.
  bool Download(const wchar_t* address, const wchar_t* path);
  // Why the last download failed: no answer that is a whole list (no
  // connection, an error status, too large, too slow), an answer that is no
  // list, or the list not saved.
  enum class DownloadFailure { kNone, kNoAnswer, kNotAList, kNotSaved };
  DownloadFailure LastDownloadFailure() const { return lastDownloadFailure; }

  // The size and time limits of every download (tests make them small).
  static void SetDownloadLimits(size_t max_bytes, unsigned long time_limit_ms);

  DomainLines lines;
  std::wstring filePath;
  std::wstring url;
  bool noSaveAtExit = false;
  ListFileForm form = ListFileForm::kUtf8;
  bool readExactly = true;
  // The file is there but could not be read (another program holds it).
  bool unreadable = false;
  bool changed = false;

 private:
  bool Write();
  bool Fail(DownloadFailure failure) {
    lastDownloadFailure = failure;
    return false;
  }

  DownloadFailure lastDownloadFailure = DownloadFailure::kNone;
};
