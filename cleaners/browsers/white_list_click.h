#pragma once

#include "cleaners/browsers/domain_view.h"
#include "engine/plugin.h"

// The white-list checkbox of a domain row, for a cleaner whose state allows
// it: a ticked box puts the row's domain on the white list, a cleared one
// takes it off. 0 when handled or not such a command, 1 when the element
// cannot tell its state or the row does not exist.
int OnWhiteListClick(const CString& command, const ElementRef& element, const DomainView& view);

// Gives the white-list checkboxes of a rendered view (INPUT elements whose
// "cid" is "cbw") their commands, in document order: "cbw" followed by the
// view position of the row each stands in.
void NumberWhiteListBoxes(const ElementRef& area, const std::vector<size_t>& positions);
