#pragma once

#include <windows.h>

// What the tests' Word server and the tests share: its class, and the key
// that holds its list of recent files and the calls it received.
//   "Files"        REG_MULTI_SZ, one "folder|name" per entry, Word's order
//   "Calls"        REG_SZ, one line per call received
//   "DeleteResult" REG_DWORD, the HRESULT a Delete answers (S_OK when missing);
//                  any other answer leaves the entry in the list
//   "Fail"         REG_SZ, a member whose calls fail with E_FAIL
inline constexpr wchar_t kWordServerClsid[] = L"{5E0A2C47-7B1D-4C63-9E58-2F4B1D6A9C31}";
inline constexpr wchar_t kWordServerKey[] = L"Software\\QuentorEraserTests\\WordServer";
