#pragma once

#include <windows.h>

#include "framework/cstring.h"

// Only symbolic links and mount points (junctions) are links. Other reparse
// points, such as deduplicated files and cloud placeholders, hold data of
// their own and are files or folders like any other. A reparse point whose
// tag is not known (0: none could be read, and Wine gives none) counts as a
// link.
bool IsLinkReparsePoint(DWORD attributes, DWORD reparse_tag);

// The reparse tag of the name itself, read without following it; 0 when the
// attributes carry no reparse point or the tag cannot be read.
DWORD ReadReparseTag(const CString& path, DWORD attributes);

// How a name is opened to write its data: a reparse point that is no link as
// the system presents it, with its data in place; anything else as itself,
// so that a link is never opened through.
DWORD DataOpenFlags(DWORD attributes, DWORD reparse_tag);
