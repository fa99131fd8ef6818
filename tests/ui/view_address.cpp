// The windows of these tests show in the view; its address goes to a file of
// the tests, never to a browser.
#include <windows.h>

#include "htmlview/view_opener.h"
#include "tests/support/temp_folder.h"

namespace {

TempFolder address_folder;
const bool address_to_file =
    SetEnvironmentVariableW(kViewAddressFileVariable,
                            address_folder.Child(L"address.txt").c_str()) != FALSE;

}  // namespace
