/*
 * Ties a registry value to an object: construction reads it or takes the default, and destruction
 * writes it back, creating the key when needed. An object that nobody changed therefore still
 * stores its value, default included, unless SetNoWrite(true) was called. OpenKey and CreateKey
 * reset `status`, so it describes the latest read or write and not earlier ones.
 */
#include "services/reg_value.h"

#include <vector>

CRegValue::CRegValue(HKEY root, const wchar_t* key, const wchar_t* value_name)
    : key(key), valueName(value_name), root(root) {}

HKEY CRegValue::OpenKey() {
  status = kOk;
  HKEY opened = nullptr;
  if (RegOpenKeyW(root, key, &opened) != ERROR_SUCCESS) {
    status = kKeyFailed;
    return nullptr;
  }
  return opened;
}

HKEY CRegValue::CreateKey() {
  status = kOk;
  HKEY created = nullptr;
  if (RegCreateKeyW(root, key, &created) != ERROR_SUCCESS) {
    status = kKeyFailed;
    return nullptr;
  }
  return created;
}

// For the success paths only. After a failed query or set the key is closed with RegCloseKey
// directly, so that a close error cannot replace the status already set.
void CRegValue::CloseKey(HKEY opened) {
  if (RegCloseKey(opened) != ERROR_SUCCESS) status = kCloseFailed;
}

CRegDWord::CRegDWord(HKEY root, const wchar_t* key, const wchar_t* value_name, DWORD default_value)
    : CRegValue(root, key, value_name) {
  Read();
  // A failed close counts too: the default then replaces a number that had been read.
  if (status != kOk) value = default_value;
}

// The write belongs here and not in the base destructor, which runs when `value` no longer exists.
CRegDWord::~CRegDWord() {
  if (!noWrite) Write();
}

void CRegDWord::Read() {
  HKEY opened = OpenKey();
  if (!opened) return;
  // Data of up to 4 bytes of any type is the number; shorter data fills the
  // low-order bytes.
  BYTE data[sizeof(DWORD)] = {};
  DWORD size = sizeof(data);
  // Data longer than 4 bytes fails here with ERROR_MORE_DATA, and `value` stays as it was.
  if (RegQueryValueExW(opened, valueName, nullptr, nullptr, data, &size) != ERROR_SUCCESS) {
    status = kQueryFailed;
    RegCloseKey(opened);
    return;
  }
  // The two bytes 0x34 0x12 give 0x1234, the missing ones being zero from the initialiser.
  value = DWORD{data[0]} | DWORD{data[1]} << 8 | DWORD{data[2]} << 16 | DWORD{data[3]} << 24;
  CloseKey(opened);
}

void CRegDWord::Write() {
  HKEY created = CreateKey();
  if (!created) return;
  if (RegSetValueExW(created, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                     sizeof(value)) != ERROR_SUCCESS) {
    status = kSetFailed;
    RegCloseKey(created);
    return;
  }
  CloseKey(created);
}

CRegString::CRegString(HKEY root, const wchar_t* key, const wchar_t* value_name,
                       const CString& default_value)
    : CRegValue(root, key, value_name) {
  Read();
  if (status != kOk) value = default_value;
}

CRegString::~CRegString() {
  if (!noWrite) Write();
}

// Changes the object alone; the registry follows at the next Write or at destruction.
CString CRegString::SetValue(const CString& new_value) {
  value = new_value;
  return value;
}

void CRegString::Read() {
  HKEY opened = OpenKey();
  if (!opened) return;
  DWORD stored_type = 0;
  DWORD size = 0;
  // Asks for type and size first. The type is kept so that Write stores the text under it again,
  // for example as REG_EXPAND_SZ.
  LONG result = RegQueryValueExW(opened, valueName, nullptr, &stored_type, nullptr, &size);
  std::vector<BYTE> data;
  if (result == ERROR_SUCCESS) {
    type = stored_type;
    data.resize(size);
    result = RegQueryValueExW(opened, valueName, nullptr, nullptr, data.data(), &size);
  }
  if (result != ERROR_SUCCESS) {
    status = kQueryFailed;
    RegCloseKey(opened);
    return;
  }
  // The text ends at its first NUL or at the end of the data, whichever is first.
  std::wstring text(size / sizeof(wchar_t), L'\0');
  // The division above drops an odd last byte: 7 bytes give 3 characters.
  if (!text.empty()) memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
  text.resize(wcsnlen(text.c_str(), text.size()));
  value = CString(std::move(text));
  CloseKey(opened);
}

void CRegString::Write() {
  HKEY created = CreateKey();
  if (!created) return;
  // In bytes and with the terminator: "ab" takes (2 + 1) * 2 = 6.
  DWORD size = static_cast<DWORD>((value.GetLength() + 1) * sizeof(wchar_t));
  if (RegSetValueExW(created, valueName, 0, type, reinterpret_cast<const BYTE*>(value.GetString()),
                     size) != ERROR_SUCCESS) {
    status = kSetFailed;
    RegCloseKey(created);
    return;
  }
  CloseKey(created);
}
