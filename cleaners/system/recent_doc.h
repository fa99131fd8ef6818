#pragma once

#include <list>

#include "framework/cstring.h"

// One recently used document. An Office entry has no link file.
struct RecentDoc {
  CString name;
  CString path;
  CString linkPath;
  CString typeName;
};

// Documents in the order they were found.
using RecentDocList = std::list<RecentDoc>;
