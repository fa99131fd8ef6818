#pragma once

#include <string>

// Set to a file name, the program writes the view's one-time address into
// that file instead of opening a browser. Tests use it to drive the view
// themselves, the run command to print the address when there is no display.
inline constexpr wchar_t kViewAddressFileVariable[] = L"QE_VIEW_ADDRESS_FILE";
// Set to a file name, the program writes the view's start page there (before
// the address file, when both are set) instead of opening a browser: the run
// command hands that file to the browser of its choice.
inline constexpr wchar_t kViewStartFileVariable[] = L"QE_VIEW_START_FILE";

// Shows the view that the one-time token opens: a start page in a folder of
// the user's alone, which posts the token, is opened in an app window of an
// installed Chromium-family browser when one is found, otherwise in the
// default browser. The token never stands on a command line.
void OpenViewWithToken(unsigned short port, const std::string& token);
