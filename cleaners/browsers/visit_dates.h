#pragma once

#include <windows.h>

#include "framework/cstring.h"

// A latest visit (a UTC file time) as the history views show it, in local
// time: the details as the system writes a date in the user's locale, the
// report as "05-Jan-06 14:07". "Invalid DateTime" when a conversion fails.
CString DetailsDateText(const FILETIME& visited);
CString ReportDateText(const FILETIME& visited);
