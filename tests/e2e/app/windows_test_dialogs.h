/*
 * Gives the secondary windows' test program its main dialog number.
 */
#pragma once

#define IDD_WINDOWS_TEST_MAIN 330
