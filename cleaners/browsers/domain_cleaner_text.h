#pragma once

#include <cstdint>

#include "cleaners/browsers/cache_folders.h"
#include "cleaners/browsers/domain_entry.h"
#include "engine/plugin_owner.h"
#include "framework/cstring.h"
#include "htmlview/html_memory.h"

class CPlugin;

// Texts and settings the domain cleaners' views and erases share.

// The fragments of a cleaner's details or report page. With no domain the
// rows are the text that says nothing was found, or nothing erased.
enum class DomainPage { kDetails, kReport };
struct DomainPageFragments {
  CString page, row, total;
  HtmlString rows;
};
DomainPageFragments LoadDomainPage(const CPlugin& cleaner, DomainPage which, bool no_domains);

CString DecimalText(uint32_t value);
// The domain's name, escaped for the page.
CString DomainNameText(const CDomainEntry& domain);
// The number of the domain's items, unsigned.
CString DomainCountText(const CDomainEntry& domain);
// The totals' icon: the ok icon when nothing was found.
CString FoundIcon(bool nothing_found);

// A missing option reads as empty, which is off.
bool IsOptionOn(const OptionMap& options, const wchar_t* name);

// An erase whose domains all went through is done; one that left a domain
// failed says so.
int DomainEraseResult(const CDomainMap& domains);

// The erase reports a domain that was erased or failed; a kept one is not.
bool IsReported(const CDomainEntry& domain);

// The report rows of a whole-folder erase, from the cleaner's
// "folderreport.html": one for what is gone, read as `erased`, one for what
// waits for the next restart, and one for what stays, read as `failed`; none
// for nothing.
HtmlString FolderReportRows(const CPlugin& cleaner, const FolderEraseTally& folder,
                            const CString& erased, const CString& failed);
