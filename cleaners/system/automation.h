#pragma once

#include <windows.h>

#include <oaidl.h>

#include <vector>

#include "framework/cstring.h"
#include "framework/ref_ptr.h"

// A VARIANT that clears itself.
class Variant {
 public:
  Variant() { VariantInit(&value); }
  ~Variant() { VariantClear(&value); }
  Variant(const Variant& other);
  Variant& operator=(const Variant&) = delete;

  static Variant Bool(bool on);
  static Variant Int(long number);
  // An optional argument left out.
  static Variant Missing();
  Variant(Variant&& other) noexcept;

  VARIANT value;
};

// A late-bound automation object: members found by name and called through
// IDispatch. Every call answers with the server's HRESULT.
class AutomationObject {
 public:
  AutomationObject() = default;
  explicit AutomationObject(RefPtr<IDispatch> object) : object_(std::move(object)) {}

  // Creates the server of a ProgID, in process or out.
  static HRESULT Create(const wchar_t* prog_id, AutomationObject* created);

  bool IsValid() const { return static_cast<bool>(object_); }

  // `arguments` in their natural order.
  HRESULT Invoke(const wchar_t* member, WORD flags, const std::vector<Variant>& arguments,
                 Variant* result);

  // An object property; a null or empty answer gives an invalid object.
  HRESULT GetObject(const wchar_t* member, AutomationObject* object);
  // The collection's `Item` of a 1-based index, as GetObject.
  HRESULT GetItem(long index, AutomationObject* item);
  HRESULT GetText(const wchar_t* member, CString* text);
  HRESULT GetNumber(const wchar_t* member, long* number);
  // A method whose result is not looked at.
  HRESULT Call(const wchar_t* member, std::vector<Variant> arguments = {});

 private:
  // A property converted to the type.
  HRESULT GetAs(const wchar_t* member, VARTYPE type, Variant* result);

  RefPtr<IDispatch> object_;
};
