/*
 * Hands the site scan to the base class's ScanWith and turns the file erase into a result code.
 */
#include "cleaners/browsers/netscape_forms_plugin.h"

#include "cleaners/browsers/netscape_forms.h"

CNetscapeFormsManagerPlugin::CNetscapeFormsManagerPlugin(CPluginOwner* owner)
    : CNetscapeCountPlugin(L"NetscapeFormsManager", L"Form Manager", owner) {}

int CNetscapeFormsManagerPlugin::Scan() { return ScanWith(&GetNetscapeFormData); }

int CNetscapeFormsManagerPlugin::Erase() {
  atRestart = false;
  erased = DeleteNetscapeFormStorageData(true, &atRestart);
  // Only ever set here, so an earlier request stands.
  if (atRestart) rebootNeeded = true;
  return erased ? kResultDone : kResultErrors;
}
