/*
 * Carries out HTTP requests over WinInet handles. A session opens the library, OpenURL starts a
 * request and hands its handle to a CHttpFile, and that object then answers for the status, the
 * length and the body. Methods that take a CInternetException fill it when the WinInet call fails;
 * the others only return false.
 */
#include "framework/internet_session.h"

namespace {

// Has to run directly after the failed call, because a further API call may overwrite the thread's
// last error. A null pointer means that the caller does not want the code.
void SetError(CInternetException* error) {
  if (error) error->m_dwError = GetLastError();
}

}  // namespace

bool CHttpFile::QueryStatusCode(DWORD* status, CInternetException* error) const {
  DWORD size = sizeof(*status);
  if (HttpQueryInfoW(request_.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, status, &size,
                     nullptr)) {
    return true;
  }
  SetError(error);
  return false;
}

bool CHttpFile::QueryContentLength(uint64_t* length) const {
  wchar_t text[32] = L"";
  // HttpQueryInfoW takes the size in bytes, not in characters.
  DWORD size = sizeof(text);
  if (!HttpQueryInfoW(request_.Get(), HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) {
    return false;
  }
  wchar_t* end = nullptr;
  *length = wcstoull(text, &end, 10);
  // The whole text must be a number: an empty text leaves end at the start and "12a" stops at the
  // letter, so both return false, though *length has been written by then.
  return end != text && *end == L'\0';
}

bool CHttpFile::GetLength(DWORD* available, CInternetException* error) const {
  *available = 0;
  if (InternetQueryDataAvailable(request_.Get(), available, 0, 0)) return true;
  SetError(error);
  return false;
}

bool CHttpFile::Read(void* buffer, DWORD count, DWORD* read, CInternetException* error) {
  *read = 0;
  if (InternetReadFile(request_.Get(), buffer, count, read)) return true;
  SetError(error);
  return false;
}

bool CHttpFile::SetReceiveTimeout(DWORD milliseconds) {
  return InternetSetOptionW(request_.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &milliseconds,
                            sizeof(milliseconds)) != FALSE;
}

CInternetSession::CInternetSession(const wchar_t* agent, DWORD context, DWORD access_type,
                                   const wchar_t* proxy, const wchar_t* bypass, DWORD flags)
    : context_(context),
      session_(InternetOpenW(agent ? agent : L"QuentorErase", access_type, proxy, bypass, flags)) {}

bool CInternetSession::SetTimeouts(DWORD milliseconds) {
  bool all = true;
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                       INTERNET_OPTION_RECEIVE_TIMEOUT}) {
    // The call stands to the left of && so that the remaining options are still set after one has
    // failed.
    all = InternetSetOptionW(session_.Get(), option, &milliseconds, sizeof(milliseconds)) && all;
  }
  return all;
}

std::unique_ptr<CHttpFile> CInternetSession::OpenURL(const wchar_t* url, DWORD context, DWORD flags,
                                                     const wchar_t* headers, DWORD headers_length,
                                                     CInternetException* error) {
  HINTERNET request = InternetOpenUrlW(session_.Get(), url, headers, headers_length, flags,
                                       static_cast<DWORD_PTR>(context ? context : context_));
  if (!request) {
    SetError(error);
    return nullptr;
  }
  // The new object owns the request handle and closes it when it is closed or destroyed.
  return std::make_unique<CHttpFile>(request);
}
