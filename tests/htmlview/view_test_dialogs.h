#pragma once

// Dialog templates of the view tests; 250 is the print window's.
#define IDD_VIEW_TEST 310
#define IDD_PRINTABLE 250
