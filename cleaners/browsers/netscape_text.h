#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cleaners/browsers/domain_entry.h"

// The text rules of the Netscape, Mozilla and Firefox profile files. Every
// reader takes any bytes.

// Adds one to the count of the host of every "http://", "https://" and
// "ftp://" address in a history text: the text after the "://" up to the next
// '/', as it stands ("www." and a port stay). A host of more than 259
// characters counts under the empty key.
void CountHistoryHosts(std::string_view text, CDomainMap& domains);

// The domain key of one line of a cookies file (without its line end), or
// nothing when it is no cookie line: empty, a comment ('#' or CR first) or
// without a TAB. The key is the text before the first TAB, less one leading
// '.', else less one leading "www." or "ftp.".
std::optional<std::wstring> GetCookieLineKey(std::string_view line);

// Adds one to the count of the key of every cookie line of a cookies file.
void CountCookieLines(std::string_view bytes, CDomainMap& domains);

struct CookieRewrite {
  std::string kept;                   // the file's new bytes
  std::vector<std::wstring> dropped;  // the key of each dropped line, in order
};

// The cookies file without the cookie lines whose key `keep` refuses. Every
// other line stays byte for byte and in place; a line end goes out as CR LF,
// and a last line without one stays without.
CookieRewrite RewriteCookieText(std::string_view bytes,
                                const std::function<bool(const std::wstring&)>& keep);

// The value of the first preference line that holds `name` anywhere (lines
// beginning with '#' or CR are passed over): from the first double quote
// after the line's first comma up to the next double quote, or to the end of
// the line, its line end included. Nothing when no line holds the name, or
// when that line has no comma followed by a double quote.
std::optional<std::string> FindPrefValue(std::string_view text, std::string_view name);

// A preference value that names a file directly in the profile folder: one
// to 99 characters, not "." or "..", without '\', '/', ':' or a control
// character.
bool IsProfileFileName(std::string_view value);

// Adds one to the count of the site of every "http://" in a sign-on text:
// the rest of that line, less a leading "www.". A site of more than 1023
// characters counts under the empty key.
void CountSignonSites(std::string_view text, CDomainMap& domains);

// Adds one to the count of the site of every line break followed by "www."
// in a form-data text: the text after the "www." up to the next '/', or, with
// none after it, to the end of its line. Keys as for sign-on sites.
void CountFormDataSites(std::string_view text, CDomainMap& domains);
