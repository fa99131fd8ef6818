// The probe's recent-document commands:
//   recent-setup FOLDER   three documents in FOLDER (made), a shortcut to each in
//                         the Recent folder, two of them in Office's Access and
//                         Excel lists, and the tests' Word server (beside the
//                         probe) with two of them in its list
//   recent-state FOLDER   "links=N values=N word=N documents=N": what is left
//   recent-cleanup        removes the links, the Office keys and the Word server
#include "tests/e2e/app/probe_recent.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <vector>

#include "tests/support/recent_links.h"
#include "tests/support/word_server.h"

namespace {

// Cleanup deletes this key with all it holds, so the current user's other Office settings go as
// well.
constexpr wchar_t kOfficeKey[] = L"Software\\Microsoft\\Office";
constexpr wchar_t kAccessKey[] = L"Software\\Microsoft\\Office\\11.0\\Access\\Settings";
constexpr wchar_t kExcelKey[] = L"Software\\Microsoft\\Office\\11.0\\Excel\\Recent Files";
// Setup, State and Cleanup all derive their file and shortcut names from this list. Setup also
// picks entries by index, so reordering it changes which document lands in which program's list.
constexpr const wchar_t* kDocuments[] = {L"Budget 2026.xls", L"Letter to Ann & Bob.doc",
                                         L"Notes #1.txt"};

std::wstring Document(const std::wstring& folder, size_t index) {
  return folder + L"\\" + kDocuments[index];
}

bool WriteText(const wchar_t* key, const wchar_t* name, const std::wstring& text) {
  return RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_SZ, text.c_str(),
                         static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool MakeDocument(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // 8 is the length of "document" without its terminator.
  const bool done = WriteFile(file, "document", 8, &written, nullptr) && written == 8;
  CloseHandle(file);
  return done;
}

int Setup(const std::wstring& folder) {
  // COM is open only for the shortcut loop; the matching CoUninitialize follows it directly.
  CoInitialize(nullptr);
  bool ready = SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr) == ERROR_SUCCESS ||
               GetLastError() == ERROR_ALREADY_EXISTS;
  const std::wstring recent = RecentFolder();
  for (size_t i = 0; i < std::size(kDocuments); ++i) {
    // "ready" stands first, so after a failure the remaining documents, list values and
    // registration are skipped, though the function still runs on to print "failed".
    ready = ready && MakeDocument(Document(folder, i)) &&
            SaveShortcut(recent + L"\\" + kDocuments[i] + L".lnk", Document(folder, i));
  }
  CoUninitialize();
  // Access gets the first document and Excel the third, one value each.
  ready = ready && WriteText(kAccessKey, L"MRU1", Document(folder, 0)) &&
          WriteText(kExcelKey, L"File1", Document(folder, 2));
  // The registration stays for the program; recent-cleanup removes it.
  wchar_t probe[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, probe, MAX_PATH);
  std::wstring dll = probe;
  // Keeps everything up to and including the last backslash: C:\t\probe.exe gives
  // C:\t\word_test_server.dll.
  dll = dll.substr(0, dll.rfind(L'\\') + 1) + L"word_test_server.dll";
  ready = ready &&
          RegisterWordServer(dll, {folder + L"|" + kDocuments[1], folder + L"|" + kDocuments[2]});
  std::printf("%s\n", ready ? "ready" : "failed");
  return ready ? 0 : 2;
}

int CountValues(const wchar_t* key) {
  DWORD values = 0;
  HKEY opened = nullptr;
  // A missing key counts as 0, so State cannot tell an emptied list from a deleted key.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return 0;
  RegQueryInfoKeyW(opened, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                   nullptr, nullptr, nullptr);
  RegCloseKey(opened);
  return static_cast<int>(values);
}

// Looks without changing anything, so it can be run both before and after an erase.
int State(const std::wstring& folder) {
  int links = 0;
  int documents = 0;
  const std::wstring recent = RecentFolder();
  for (size_t i = 0; i < std::size(kDocuments); ++i) {
    // The comparison adds 1 when the shortcut exists and 0 when it does not.
    links += GetFileAttributesW((recent + L"\\" + kDocuments[i] + L".lnk").c_str()) !=
             INVALID_FILE_ATTRIBUTES;
    documents += GetFileAttributesW(Document(folder, i).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  // The values figure is the sum over both keys: 2 after a setup that found them empty, and more
  // if they held other values.
  std::printf("links=%d values=%d word=%zu documents=%d\n", links,
              CountValues(kAccessKey) + CountValues(kExcelKey), TestWordServer::Files().size(),
              documents);
  return 0;
}

int Cleanup() {
  RemoveWordServer();
  RegDeleteTreeW(HKEY_CURRENT_USER, kOfficeKey);
  const std::wstring recent = RecentFolder();
  // Only the shortcuts go. The documents stay in their folder, which this command is not told;
  // names already gone are passed over.
  for (const wchar_t* name : kDocuments) DeleteFileW((recent + L"\\" + name + L".lnk").c_str());
  std::printf("clean\n");
  return 0;
}

}  // namespace

bool RunRecentProbeCommand(const std::wstring& command, int argc, wchar_t** argv, int* exit_code) {
  // Without a folder argument the command counts as unknown and the function returns false.
  if (command == L"recent-setup" && argc > 2) {
    *exit_code = Setup(argv[2]);
  } else if (command == L"recent-state" && argc > 2) {
    *exit_code = State(argv[2]);
  } else if (command == L"recent-cleanup") {
    *exit_code = Cleanup();
  } else {
    return false;
  }
  return true;
}
