// The tests' stand-in for Word's automation server: Application,
// RecentFiles and RecentFile with the members the cleaner calls. Its state
// lives in the registry, so a fresh load of the library sees it.
#include <windows.h>

#include <oleauto.h>

#include <string>
#include <vector>

#include "tests/support/word_server_state.h"

namespace {

// Counts the live Object instances of the library; DllCanUnloadNow refuses unloading while there
// are any.
LONG objects = 0;

// Room for a list of a few thousand documents.
std::wstring ReadText(const wchar_t* name) {
  std::wstring data(65536, L'\0');
  DWORD size = static_cast<DWORD>((data.size() - 1) * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER, kWordServerKey, name, RRF_RT_REG_SZ | RRF_RT_REG_MULTI_SZ,
                   nullptr, data.data(), &size) != ERROR_SUCCESS) {
    return {};
  }
  // The stored NULs stay in the result, so callers cut at the first one or walk the list by them.
  data.resize(size / sizeof(wchar_t));
  return data;
}

void WriteValue(const wchar_t* name, DWORD type, const std::wstring& text) {
  RegSetKeyValueW(HKEY_CURRENT_USER, kWordServerKey, name, type, text.c_str(),
                  static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// Reads the whole value, cuts it at its NUL and writes it back with one more line, which keeps the
// calls in order.
void Record(const std::wstring& call) {
  std::wstring calls = ReadText(L"Calls");
  WriteValue(L"Calls", REG_SZ, calls.substr(0, calls.find(L'\0')) + call + L"\n");
}

bool Fails(const std::wstring& member) {
  std::wstring fail = ReadText(L"Fail");
  return !member.empty() && fail.substr(0, fail.find(L'\0')) == member;
}

std::vector<std::wstring> Files() {
  std::vector<std::wstring> files;
  std::wstring data = ReadText(L"Files");
  // An entry that starts with a NUL ends the list. For A, NUL, B, NUL, NUL the loop takes A at 0
  // and B at 2, then stops at 4.
  for (size_t at = 0; at < data.size() && data[at];) {
    size_t end = data.find(L'\0', at);
    files.push_back(data.substr(at, end - at));
    at = end + 1;
  }
  return files;
}

void WriteFiles(const std::vector<std::wstring>& files) {
  std::wstring data;
  for (const std::wstring& file : files) data += file + L'\0';
  WriteValue(L"Files", REG_MULTI_SZ, data);
}

// Reads the list anew each time, so the index refers to the list as it stands now. The entry
// "docs|a.doc" gives docs or a.doc; one without a bar gives the whole entry for both parts.
std::wstring FilePart(size_t index, bool name) {
  std::vector<std::wstring> files = Files();
  if (index >= files.size()) return {};
  const std::wstring& file = files[index];
  size_t bar = file.find(L'|');
  return name ? file.substr(bar + 1) : file.substr(0, bar);
}

// Automation passes an omitted optional argument as VT_ERROR with DISP_E_PARAMNOTFOUND. Types
// without a case are recorded by number, so a VT_BSTR appears as vt8.
std::wstring Describe(const VARIANT& argument) {
  if (argument.vt == VT_ERROR && argument.scode == DISP_E_PARAMNOTFOUND) return L"missing";
  if (argument.vt == VT_BOOL) return argument.boolVal ? L"true" : L"false";
  if (argument.vt == VT_I4) return std::to_wstring(argument.lVal);
  return L"vt" + std::to_wstring(argument.vt);
}

// The new BSTR belongs to the caller, who frees it with the VARIANT.
void ReturnText(VARIANT* result, const std::wstring& text) {
  if (!result) return;
  result->vt = VT_BSTR;
  result->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// One object of the server: a class with named members, no type library.
class Object : public IDispatch {
 public:
  // The order of the names fixes their ids, the first being 1.
  explicit Object(std::vector<std::wstring> members) : members_(std::move(members)) {
    InterlockedIncrement(&objects);
  }
  virtual ~Object() { InterlockedDecrement(&objects); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  // The count is kept in a local because the object may be gone by the time it is returned.
  ULONG STDMETHODCALLTYPE Release() override {
    LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // An id is the name's position counted from 1, because 0 is DISPID_VALUE, the default member.
  // Letter case is ignored. Only one name per request is taken, so named arguments are not
  // supported.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    if (count != 1) return DISP_E_UNKNOWNNAME;
    for (size_t i = 0; i < members_.size(); ++i) {
      if (_wcsicmp(names[0], members_[i].c_str()) == 0) {
        ids[0] = static_cast<DISPID>(i + 1);
        return S_OK;
      }
    }
    ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  // Each accepted member call takes the same path: check the id, rebuild the call as text, record
  // it, apply a failure the test has set, then let the derived class answer in Call.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                                   VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id < 1 || static_cast<size_t>(id) > members_.size()) return DISP_E_MEMBERNOTFOUND;
    const std::wstring& member = members_[static_cast<size_t>(id) - 1];
    std::vector<VARIANT> arguments;
    // Back to their natural order.
    for (UINT i = parameters ? parameters->cArgs : 0; i > 0; --i) {
      // DISPPARAMS holds the last argument first, so three arguments are taken from indexes 2, 1
      // and 0. The copies are shallow and still belong to the caller, so they must not be cleared
      // here.
      arguments.push_back(parameters->rgvarg[i - 1]);
    }
    std::wstring call = member;
    // A method call gets parentheses even without arguments, a plain property read does not: Count
    // stays Count, Item with 2 becomes Item(2), and Quit called as a method becomes Quit().
    if (!arguments.empty() || (flags & DISPATCH_METHOD)) {
      call += L"(";
      for (size_t i = 0; i < arguments.size(); ++i) {
        call += (i ? L"," : L"") + Describe(arguments[i]);
      }
      call += L")";
    }
    // Recorded before the failure check, so a call that is made to fail is listed too.
    Record(call);
    if (Fails(member)) return E_FAIL;
    if (result) VariantInit(result);
    return Call(member, arguments, result);
  }

 protected:
  virtual HRESULT Call(const std::wstring& member, const std::vector<VARIANT>& arguments,
                       VARIANT* result) = 0;

 private:
  std::vector<std::wstring> members_;
  // Starts at 1 for the creator, who must pass that reference on or release it.
  LONG references_ = 1;
};

// Takes over the creator's reference: it goes to the caller in the VARIANT, or is released when no
// result is wanted, which deletes a new object.
void ReturnObject(VARIANT* result, Object* object) {
  if (!result) {
    object->Release();
    return;
  }
  result->vt = VT_DISPATCH;
  result->pdispVal = object;
}

class RecentFile : public Object {
 public:
  explicit RecentFile(size_t index) : Object({L"Path", L"Name", L"Delete"}), index_(index) {}

 protected:
  HRESULT Call(const std::wstring& member, const std::vector<VARIANT>&, VARIANT* result) override {
    if (member == L"Path" || member == L"Name") {
      ReturnText(result, FilePart(index_, member == L"Name"));
      return S_OK;
    }
    // Only Delete gets here, as Invoke admits no other names than the constructor's. When the
    // value is missing, answer keeps S_OK.
    DWORD answer = S_OK;
    DWORD size = sizeof(answer);
    RegGetValueW(HKEY_CURRENT_USER, kWordServerKey, L"DeleteResult", RRF_RT_REG_DWORD, nullptr,
                 &answer, &size);
    if (answer != S_OK) return static_cast<HRESULT>(answer);
    std::vector<std::wstring> files = Files();
    // Later entries move up by one, so a RecentFile obtained before the deletion may then stand
    // for another document. A position past the end erases nothing.
    if (index_ < files.size()) files.erase(files.begin() + static_cast<ptrdiff_t>(index_));
    WriteFiles(files);
    return S_OK;
  }

 private:
  size_t index_;
};

class RecentFiles : public Object {
 public:
  RecentFiles() : Object({L"Count", L"Item"}) {}

 protected:
  HRESULT Call(const std::wstring& member, const std::vector<VARIANT>& arguments,
               VARIANT* result) override {
    if (member == L"Count") {
      if (result) {
        result->vt = VT_I4;
        result->lVal = static_cast<LONG>(Files().size());
      }
      return S_OK;
    }
    if (arguments.size() != 1 || arguments[0].vt != VT_I4) return DISP_E_TYPEMISMATCH;
    // Callers count from 1 and RecentFile from 0: Item(1) makes index 0, while Item(0) is a bad
    // index.
    const LONG index = arguments[0].lVal;
    if (index < 1 || static_cast<size_t>(index) > Files().size()) return DISP_E_BADINDEX;
    ReturnObject(result, new RecentFile(static_cast<size_t>(index) - 1));
    return S_OK;
  }
};

class Application : public Object {
 public:
  Application() : Object({L"RecentFiles", L"PathSeparator", L"Quit"}) {}

 protected:
  HRESULT Call(const std::wstring& member, const std::vector<VARIANT>&, VARIANT* result) override {
    if (member == L"RecentFiles") {
      ReturnObject(result, new RecentFiles());
    } else if (member == L"PathSeparator") {
      ReturnText(result, L"\\");
    }
    // Quit has no branch of its own: it succeeds, and the recorded call is its only trace.
    return S_OK;
  }
};

// The one factory is a static object, so its reference counts are fixed answers and Release
// deletes nothing.
class Factory : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    Record(L"Create");
    Application* application = new Application();
    // QueryInterface adds the caller's reference and the Release below drops the creator's. If the
    // interface is refused, that Release deletes the object.
    HRESULT result = application->QueryInterface(iid, object);
    application->Release();
    return result;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

Factory factory;

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  CLSID ours = {};
  CLSIDFromString(kWordServerClsid, &ours);
  if (clsid != ours) {
    *object = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  return factory.QueryInterface(iid, object);
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  // The static factory is not counted, so holding only the factory does not keep the library
  // loaded.
  return objects == 0 ? S_OK : S_FALSE;
}
