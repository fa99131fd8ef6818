#pragma once

#include <string>
#include <vector>

// A Protected Storage tree of one user below HKEY_CURRENT_USER, made by the
// test and removed with everything below it at its end, however locked.
class FormDataTree {
 public:
  explicit FormDataTree(std::wstring user);
  ~FormDataTree();
  FormDataTree(const FormDataTree&) = delete;
  FormDataTree& operator=(const FormDataTree&) = delete;

  // AutoComplete entries: subkeys of the item key.
  bool AddEntries(const std::vector<std::wstring>& names);
  // A key below the user's key ("Data\\...").
  bool AddKey(const std::wstring& below);
  // Every key of the tree to the local system alone, subkeys first.
  bool Lock();

  std::wstring Top() const { return top_; }
  std::wstring Data() const { return top_ + L"\\Data"; }
  std::wstring TypeKey() const;
  std::wstring ItemKey() const;

 private:
  std::wstring top_;
};
