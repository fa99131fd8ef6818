/*
 * Wraps VARIANT and IDispatch so that a server's members can be reached by name. The getters and
 * Call all go through Invoke, which looks the name up anew each time; GetAs and ToObject then
 * convert the answer to the wanted type. GetObject, GetItem, GetText and GetNumber leave the
 * caller's output untouched on failure. COM must be initialised on the calling thread before
 * Create.
 */
#include "cleaners/system/automation.h"

#include <objbase.h>

#include <algorithm>
#include <utility>

Variant Variant::Bool(bool on) {
  Variant variant;
  variant.value.vt = VT_BOOL;
  // Automation's true is -1, not 1, so the bool is not assigned as it is.
  variant.value.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
  return variant;
}

Variant Variant::Int(long number) {
  Variant variant;
  variant.value.vt = VT_I4;
  variant.value.lVal = number;
  return variant;
}

Variant Variant::Missing() {
  Variant variant;
  // Automation marks an omitted argument by this error code; it fills the place, so later
  // arguments keep their positions.
  variant.value.vt = VT_ERROR;
  variant.value.scode = DISP_E_PARAMNOTFOUND;
  return variant;
}

Variant::Variant(const Variant& other) {
  // VariantCopy clears its target first, so the target must already be a valid empty variant.
  VariantInit(&value);
  VariantCopy(&value, const_cast<VARIANT*>(&other.value));
}

// The source is made empty, so its destructor does not free what this object now owns.
Variant::Variant(Variant&& other) noexcept : value(other.value) { VariantInit(&other.value); }

HRESULT AutomationObject::Create(const wchar_t* prog_id, AutomationObject* created) {
  CLSID clsid = {};
  HRESULT result = CLSIDFromProgID(prog_id, &clsid);
  if (FAILED(result)) return result;
  IDispatch* object = nullptr;
  result = CoCreateInstance(
      clsid, nullptr,
      CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER,
      IID_IDispatch, reinterpret_cast<void**>(&object));
  if (FAILED(result)) return result;
  // Success without an object is turned into a failure, so S_OK means there is one.
  if (!object) return E_NOINTERFACE;
  *created = AutomationObject(RefPtr<IDispatch>::Adopt(object));
  return S_OK;
}

HRESULT AutomationObject::Invoke(const wchar_t* member, WORD flags,
                                 const std::vector<Variant>& arguments, Variant* result) {
  // An object never set, or emptied by a null answer, gives this for every member asked of it.
  if (!object_) return E_POINTER;
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR name = const_cast<LPOLESTR>(member);
  HRESULT status = object_->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(status)) return status;
  // IDispatch takes the arguments last first.
  std::vector<VARIANT> reversed;
  // Only the VARIANT structures are copied: `arguments` still owns the strings and objects, so
  // `reversed` must not clear them.
  for (auto argument = arguments.rbegin(); argument != arguments.rend(); ++argument) {
    reversed.push_back(argument->value);
  }
  // No argument is passed by name, which IDispatch asks for in a property put.
  DISPPARAMS parameters = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  // Zeroed because its strings are freed below whether or not the server filled them in.
  EXCEPINFO exception = {};
  UINT wrong_argument = 0;
  status = object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters,
                           result ? &result->value : nullptr, &exception, &wrong_argument);
  // The error texts are not shown.
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  return status;
}

namespace {

HRESULT ToObject(HRESULT status, Variant& result, AutomationObject* object) {
  if (FAILED(status)) return status;
  if (result.value.vt == VT_EMPTY || result.value.vt == VT_NULL) {
    *object = AutomationObject();
    return status;
  }
  // Converted in place, so `result` stays the owner and releases the value at the end.
  if (FAILED(VariantChangeType(&result.value, &result.value, 0, VT_DISPATCH))) {
    return DISP_E_TYPEMISMATCH;
  }
  *object = AutomationObject(RefPtr<IDispatch>(result.value.pdispVal));
  return status;
}

}  // namespace

HRESULT AutomationObject::GetObject(const wchar_t* member, AutomationObject* object) {
  Variant result;
  return ToObject(Invoke(member, DISPATCH_PROPERTYGET, {}, &result), result, object);
}

HRESULT AutomationObject::GetItem(long index, AutomationObject* item) {
  Variant result;
  // Servers offer Item as a method or as a property, so both flags are given.
  return ToObject(
      Invoke(L"Item", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Variant::Int(index)}, &result),
      result, item);
}

HRESULT AutomationObject::GetAs(const wchar_t* member, VARTYPE type, Variant* result) {
  HRESULT status = Invoke(member, DISPATCH_PROPERTYGET, {}, result);
  if (FAILED(status)) return status;
  if (FAILED(VariantChangeType(&result->value, &result->value, 0, type))) {
    return DISP_E_TYPEMISMATCH;
  }
  return status;
}

HRESULT AutomationObject::GetText(const wchar_t* member, CString* text) {
  Variant result;
  HRESULT status = GetAs(member, VT_BSTR, &result);
  // The length comes from the BSTR itself, not from a search for a null character, and is 0 for a
  // null one.
  if (SUCCEEDED(status)) {
    *text = CString(result.value.bstrVal, static_cast<int>(SysStringLen(result.value.bstrVal)));
  }
  return status;
}

HRESULT AutomationObject::GetNumber(const wchar_t* member, long* number) {
  Variant result;
  HRESULT status = GetAs(member, VT_I4, &result);
  if (SUCCEEDED(status)) *number = result.value.lVal;
  return status;
}

HRESULT AutomationObject::Call(const wchar_t* member, std::vector<Variant> arguments) {
  return Invoke(member, DISPATCH_METHOD, arguments, nullptr);
}
