#pragma once

// The program's dialog templates, icons and strings (the tray's are in
// tray_menu.h, the print window's template is 250).
#define IDS_PRODUCT_TITLE 1
#define IDD_MAIN 102
#define IDD_DOMAIN_LIST 117
#define IDI_PROGRAM 128
#define IDD_ABOUT 135
#define IDD_LANGUAGE 142
#define IDD_MESSAGE_BOX 160
