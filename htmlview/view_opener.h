#pragma once

#include <string>

// Set to a file name, the program writes the view's address into that file
// instead of opening a browser. Tests use it to drive the view themselves,
// the run command to open the browser of its choice.
inline constexpr wchar_t kViewAddressFileVariable[] = L"QE_VIEW_ADDRESS_FILE";

// Shows the view at the address: in an app window of an installed Chromium-
// family browser when one is found, otherwise in the default browser.
void OpenViewAddress(const std::string& address);
