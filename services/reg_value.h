#pragma once

#include <windows.h>

#include "framework/cstring.h"

// A registry value kept as an object: construction reads it (falling back to
// a default), destruction writes it back unless writing was switched off.
class CRegValue {
 public:
  enum Status {
    kOk = 0,
    kKeyFailed = 1,    // the key could not be opened (read) or created (write)
    kCloseFailed = 2,  // read or written, but closing the key failed
    kQueryFailed = 3,  // missing value or data too long
    kSetFailed = 4,
  };

  CRegValue(HKEY root, const wchar_t* key, const wchar_t* value_name);
  virtual ~CRegValue() = default;
  CRegValue(const CRegValue&) = delete;
  CRegValue& operator=(const CRegValue&) = delete;

  int GetStatus() const { return status; }
  void SetNoWrite(bool no_write) { noWrite = no_write; }

  // Both return an open key the caller closes, or null with status 1.
  HKEY OpenKey();
  HKEY CreateKey();

 protected:
  // Closes a key after a successful read or write; a failure sets status 2.
  void CloseKey(HKEY key);

  CString key;
  CString valueName;
  int status = kOk;
  HKEY root;
  bool noWrite = false;
};

class CRegDWord : public CRegValue {
 public:
  CRegDWord(HKEY root, const wchar_t* key, const wchar_t* value_name, DWORD default_value);
  ~CRegDWord() override;

  void Read();
  void Write();

  DWORD value = 0;
};

class CRegString : public CRegValue {
 public:
  CRegString(HKEY root, const wchar_t* key, const wchar_t* value_name,
             const CString& default_value);
  ~CRegString() override;

  void Read();
  void Write();
  CString GetValue() const { return value; }
  CString SetValue(const CString& new_value);

  CString value;
  DWORD type = REG_SZ;
};
