#pragma once

#include "cleaners/browsers/domain_view.h"
#include "engine/plugin.h"

// The white-list checkbox of a domain row, for a cleaner whose state allows
// it: a ticked box puts the row's domain on the white list, a cleared one
// takes it off. 0 when handled or not such a command, 1 when the element
// cannot tell its state, the row does not exist or its domain is no name the
// white list takes.
int OnWhiteListClick(const CString& command, const ElementRef& element, const DomainView& view);

// Sets up the white-list checkboxes of a rendered view (INPUT elements whose
// "cid" is "cbw"), in document order: each gets the command "cbw" followed by
// the view position of the row it stands in, and is ticked when that row's
// domain is on the white list.
void SetUpWhiteListBoxes(const ElementRef& area, const DomainView& view,
                         const std::vector<size_t>& positions);
