#pragma once

#include <windows.h>

#include <map>

#include "framework/cstring.h"
#include "framework/scoped_handle.h"

// Binds one registry key to named sections: the key's own values are the
// section with the empty name, every subkey a section of its name. Each
// instance says how one section is written and read.
template <typename Section>
class CRegistryStore {
 public:
  using SectionMap = std::map<CString, Section>;

  CRegistryStore(HKEY root, const wchar_t* path) : root(root) {
    if (path) this->path = path;
  }
  virtual ~CRegistryStore() = default;
  CRegistryStore(const CRegistryStore&) = delete;
  CRegistryStore& operator=(const CRegistryStore&) = delete;

  // Writes every section; false when the key or a subkey cannot be created
  // (the sections written before stay written).
  bool Save() {
    ScopedRegKey key;
    if (RegCreateKeyW(root, path, key.Receive()) != ERROR_SUCCESS) return false;
    for (const auto& [name, section] : sections) {
      if (name.IsEmpty()) {
        WriteSection(section, key.Get());
        continue;
      }
      ScopedRegKey subkey;
      if (RegCreateKeyW(key.Get(), name, subkey.Receive()) != ERROR_SUCCESS) return false;
      WriteSection(section, subkey.Get());
    }
    return true;
  }

  // Deletes every subkey, trying each once; the key's own values stay. A
  // missing key has nothing to delete.
  bool DeleteAllSections() {
    ScopedRegKey key;
    LONG opened = RegOpenKeyW(root, path, key.Receive());
    if (opened != ERROR_SUCCESS) return opened == ERROR_FILE_NOT_FOUND;
    bool result = true;
    wchar_t name[kSubkeyNameLength];
    for (DWORD index = 0;
         RegEnumKeyW(key.Get(), index, name, kSubkeyNameLength) == ERROR_SUCCESS;) {
      if (RegDeleteKeyW(key.Get(), name) == ERROR_SUCCESS) continue;  // the rest moved up
      result = false;
      ++index;
    }
    return result;
  }

  // A missing name gets a zeroed section.
  Section& operator[](const CString& name) { return sections[name]; }
  // Null when there is no such section.
  const Section* Find(const CString& name) const {
    auto found = sections.find(name);
    return found == sections.end() ? nullptr : &found->second;
  }
  const SectionMap& GetSections() const { return sections; }

 protected:
  virtual bool WriteSection(const Section& section, HKEY key) = 0;
  virtual bool ReadSection(Section& section, HKEY key) = 0;

  // Reads every subkey into the section of its name, and before that the
  // key's own values when asked. False when the key does not open.
  bool LoadKey(bool own_values) {
    ScopedRegKey key;
    if (RegOpenKeyW(root, path, key.Receive()) != ERROR_SUCCESS) return false;
    if (own_values) ReadSection(sections[CString()], key.Get());
    wchar_t name[kSubkeyNameLength];
    for (DWORD index = 0;; ++index) {
      DWORD length = kSubkeyNameLength;
      if (RegEnumKeyExW(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS) {
        break;
      }
      ScopedRegKey subkey;
      if (RegOpenKeyW(key.Get(), name, subkey.Receive()) != ERROR_SUCCESS) continue;
      ReadSection(sections[CString(name, static_cast<int>(length))], subkey.Get());
    }
    return true;
  }

  SectionMap sections;
  HKEY root;
  CString path;

 private:
  static constexpr DWORD kSubkeyNameLength = 1024;
};
