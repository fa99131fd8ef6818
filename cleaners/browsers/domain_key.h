#pragma once

#include <string>

// Domain keys of URLs. Pure functions; any thread.

// By scheme: the host of an "http", "https", "ftp" or "file" URL (one leading
// "www." or "ftp." dropped), "system" for other schemes, "Unknown Domain"
// without a scheme.
std::wstring GetDomain(const std::wstring& url);

// Temporary internet files: the whole URL.
std::wstring GetCacheUrlDomain(const std::wstring& url);

// History: the visited URL after the first '@'.
std::wstring GetHistoryUrlDomain(const std::wstring& url);

// Cookies: the host after the first '@', without a leading "www.".
std::wstring GetCookieUrlDomain(const std::wstring& url);
