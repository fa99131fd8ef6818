/*
 * Registers a test COM server as Word.Application and exchanges state with it through registry
 * values under kWordServerKey. The constructor writes the class, the library path and the Files
 * list; the server reads them and appends to Calls, which the static methods read back or clear.
 * That state belongs to the user's registry and not to one object, so two TestWordServer objects
 * alive at once would share it.
 */
#include "tests/support/word_server.h"

#include "tests/support/word_server_state.h"

namespace {

constexpr wchar_t kProgIdKey[] = L"Word.Application\\CLSID";

std::wstring ClassKey() { return std::wstring(L"CLSID\\") + kWordServerClsid; }

bool SetText(HKEY root, const std::wstring& key, const wchar_t* name, DWORD type,
             const std::wstring& text) {
  return RegSetKeyValueW(root, key.c_str(), name, type, text.c_str(),
                         static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Cuts a stored text at the separator and at each NUL, dropping empty items. An item is added only
// when something ends it, and the value's closing NUL does that for the last one. With a line feed
// as separator, "Create\nCount\n" gives Create and Count.
std::vector<std::wstring> ReadList(const wchar_t* name, wchar_t separator) {
  std::wstring data(32768, L'\0');
  DWORD size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
  std::vector<std::wstring> items;
  if (RegGetValueW(HKEY_CURRENT_USER, kWordServerKey, name, RRF_RT_REG_SZ | RRF_RT_REG_MULTI_SZ,
                   nullptr, data.data(), &size) != ERROR_SUCCESS) {
    return items;
  }
  data.resize(size / sizeof(wchar_t));
  std::wstring item;
  for (wchar_t ch : data) {
    if (ch == separator || ch == L'\0') {
      if (!item.empty()) items.push_back(item);
      item.clear();
    } else {
      item += ch;
    }
  }
  return items;
}

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder = path;
  // The + 1 keeps the backslash, so a file name can be appended directly.
  return folder.substr(0, folder.rfind(L'\\') + 1);
}

}  // namespace

bool RegisterWordServer(const std::wstring& dll_path, const std::vector<std::wstring>& files) {
  std::wstring list;
  // Each entry brings its own NUL and SetText adds one more, which closes the REG_MULTI_SZ: A and
  // B are stored as A, NUL, B, NUL, NUL.
  for (const std::wstring& file : files) list += file + L'\0';
  // Calls recorded for an earlier registration would otherwise mix with the new ones.
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kWordServerKey, L"Calls");
  return SetText(HKEY_CLASSES_ROOT, kProgIdKey, nullptr, REG_SZ, kWordServerClsid) &&
         SetText(HKEY_CLASSES_ROOT, ClassKey() + L"\\InprocServer32", nullptr, REG_SZ, dll_path) &&
         SetText(HKEY_CLASSES_ROOT, ClassKey() + L"\\InprocServer32", L"ThreadingModel", REG_SZ,
                 L"Apartment") &&
         SetText(HKEY_CURRENT_USER, kWordServerKey, L"Files", REG_MULTI_SZ, list);
}

void RemoveWordServer() {
  RegDeleteTreeW(HKEY_CLASSES_ROOT, L"Word.Application");
  RegDeleteTreeW(HKEY_CLASSES_ROOT, ClassKey().c_str());
  RegDeleteTreeW(HKEY_CURRENT_USER, kWordServerKey);
}

TestWordServer::TestWordServer(const std::vector<std::wstring>& files) {
  registered_ = RegisterWordServer(ProgramFolder() + L"word_test_server.dll", files);
}

TestWordServer::~TestWordServer() { RemoveWordServer(); }

std::vector<std::wstring> TestWordServer::Files() { return ReadList(L"Files", L'\0'); }

std::vector<std::wstring> TestWordServer::Calls() { return ReadList(L"Calls", L'\n'); }

void TestWordServer::ClearCalls() {
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kWordServerKey, L"Calls");
}

void TestWordServer::SetDeleteResult(HRESULT result) {
  DWORD value = static_cast<DWORD>(result);
  RegSetKeyValueW(HKEY_CURRENT_USER, kWordServerKey, L"DeleteResult", REG_DWORD, &value,
                  sizeof(value));
}

// An empty name matches no member, so it turns the failure off again.
void TestWordServer::SetFailing(const std::wstring& member) {
  SetText(HKEY_CURRENT_USER, kWordServerKey, L"Fail", REG_SZ, member);
}
