/*
 * Builds a registry tree for one test user below the current user's hive, lets a test fill and
 * lock it, and takes it away again when the object goes.
 */
#include "tests/browsers/form_data_tree.h"

#include <windows.h>

#include "tests/services/key_locks.h"

namespace {

constexpr wchar_t kProvider[] = L"Software\\Microsoft\\Protected Storage System Provider";
constexpr wchar_t kType[] = L"e161255a-37c3-11d2-bcaa-00c04fd929db";

}  // namespace

FormDataTree::FormDataTree(std::wstring user)
    : top_(std::wstring(kProvider) + L"\\" + std::move(user)) {
  // Keys left by a run that broke off would mix with the test's own, so each object starts from an
  // empty place.
  RemoveLockedTree(HKEY_CURRENT_USER, top_);
}

FormDataTree::~FormDataTree() {
  RemoveLockedTree(HKEY_CURRENT_USER, top_);
  // Only when no other user's tree is left in it.
  RegDeleteKeyW(HKEY_CURRENT_USER, kProvider);
}

std::wstring FormDataTree::TypeKey() const { return Data() + L"\\" + kType; }

std::wstring FormDataTree::ItemKey() const { return TypeKey() + L"\\" + kType; }

bool FormDataTree::AddEntries(const std::vector<std::wstring>& names) {
  bool added = CreateKey(HKEY_CURRENT_USER, ItemKey());
  for (const std::wstring& name : names) {
    // CreateKey stands before && so that one failed name doesn't keep the later ones from being
    // made.
    added = CreateKey(HKEY_CURRENT_USER, ItemKey() + L"\\" + name) && added;
  }
  return added;
}

bool FormDataTree::AddKey(const std::wstring& below) {
  return CreateKey(HKEY_CURRENT_USER, top_ + L"\\" + below);
}

bool FormDataTree::Lock() { return LockTree(HKEY_CURRENT_USER, top_, kSystemOnly); }
