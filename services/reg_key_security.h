#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

// Registry key access lists and the current user's SID. Only the access list
// (DACL) of a key is read or written, never its owner, group or audit list.

// Frees a block of the process heap.
struct ProcessHeapFree {
  void operator()(void* block) const { HeapFree(GetProcessHeap(), 0, block); }
};
using HeapSid = std::unique_ptr<void, ProcessHeapFree>;
using HeapAcl = std::unique_ptr<ACL, ProcessHeapFree>;

// A key's access list as a self-relative descriptor; empty when the key has
// none to give. False, with the descriptor empty, when it cannot be read.
bool GetRegKeySecurity(HKEY root, const wchar_t* key, std::vector<BYTE>* descriptor);
// The same of a key opened with READ_CONTROL.
bool GetOpenKeySecurity(HKEY key, std::vector<BYTE>* descriptor);

// Gives the key the descriptor's access list; with `recursive`, then every
// key below it too, each parent first (a subkey that refuses is passed over).
// False when the key itself could not be changed, or could not be read for
// the recursion after it was changed.
bool SetRegKeySecurity(HKEY root, const wchar_t* key, PSECURITY_DESCRIPTOR descriptor,
                       bool recursive);

// Full access to a key tree for the user and the local system, inherited by
// subkeys: initialises `descriptor` with a list made for it in `dacl`. On
// failure `dacl` may still hold the list.
bool BuildRegKeyDacl(PSID user, SECURITY_DESCRIPTOR* descriptor, HeapAcl* dacl);

bool GetCurrentUserSid(HeapSid* sid);

// "S-1-" followed by the authority and the sub-authorities in decimal.
std::wstring SidToString(PSID sid);
