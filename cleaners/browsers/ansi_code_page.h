#pragma once

#include "cleaners/browsers/list_file_text.h"

// The system's ANSI code page (CP_ACP), in which a list file that is no UTF-8
// and has no byte-order mark is read and written back.
const AnsiCodePage& SystemAnsiCodePage();
