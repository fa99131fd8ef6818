/*
 * Gives the view test program's dialogs their distinct resource numbers.
 */
#pragma once

#define IDD_TEST_MAIN 320
#define IDD_TEST_MODAL 321
#define IDD_PRINTABLE 250
