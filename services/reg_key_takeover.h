#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Gives registry keys an access list for a while. Each key's own list is
// saved before it is changed and every saved list is put back, last changed
// first, when the object ends. A key whose list cannot be saved is left as
// it is, and so is everything below it.
class RegKeyTakeOver {
 public:
  RegKeyTakeOver(HKEY root, PSECURITY_DESCRIPTOR access);
  ~RegKeyTakeOver();
  RegKeyTakeOver(const RegKeyTakeOver&) = delete;
  RegKeyTakeOver& operator=(const RegKeyTakeOver&) = delete;

  // This key only; false when it was left as it is.
  bool TakeKey(const std::wstring& key);
  // The key, then every key below it.
  void TakeTree(const std::wstring& key);
  // Puts every saved list back (keys gone since are passed over).
  void Restore();

  size_t KeysTaken() const { return saved_.size(); }

 private:
  struct SavedKey {
    std::wstring key;
    std::vector<BYTE> descriptor;
  };

  HKEY root_;
  PSECURITY_DESCRIPTOR access_;
  std::vector<SavedKey> saved_;
};
