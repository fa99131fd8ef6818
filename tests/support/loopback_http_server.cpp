/*
 * Serves one scripted response on a loopback socket from a thread of its own. The constructor
 * opens the listener and starts the thread, which takes one connection at a time, reads the
 * request's head and sends the steps. The destructor signals stop_, closes the listener and waits
 * for the thread. winsock2.h has to come before windows.h, which the class's header includes, or
 * the older Winsock declarations would clash with it.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "tests/support/loopback_http_server.h"

namespace {

struct WinsockStartup {
  WinsockStartup() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
};

// The static is built on the first call only, so Winsock is started once however many servers are
// made.
void EnsureWinsock() { static WinsockStartup startup; }

SOCKET ListenOnLoopback(int* port) {
  EnsureWinsock();
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // The port stays 0, which lets the system choose a free one; getsockname then reads back which
  // it was.
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof(address);
  if (listener == INVALID_SOCKET ||
      bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(listener, 8) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (listener != INVALID_SOCKET) closesocket(listener);
    *port = 0;
    return INVALID_SOCKET;
  }
  *port = ntohs(address.sin_port);
  return listener;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(std::vector<Step> response)
    : response_(std::move(response)) {
  listener_ = ListenOnLoopback(&port_);
  // Started in the body, when stop_ and the other members the thread uses are already built. If
  // listening failed, the port is 0 and there is no thread.
  if (port_ != 0) thread_.Reset(CreateThread(nullptr, 0, &ThreadMain, this, 0, nullptr));
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // The event ends a delay between steps and the closed listener ends accept. Both must come
  // before the wait, and the wait before the members are destroyed, since the thread uses them.
  SetEvent(stop_.Get());
  if (listener_ != INVALID_SOCKET) closesocket(listener_);
  if (thread_.IsValid()) WaitForSingleObject(thread_.Get(), INFINITE);
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// A body of "ok" gives "Content-Length: 2". Without that header the client learns where the body
// ends only from the closing of the connection.
std::string LoopbackHttpServer::Response(const std::string& status, const std::string& body,
                                         bool with_length) {
  std::string head = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nConnection: close\r\n";
  if (with_length) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return head + "\r\n" + body;
}

int LoopbackHttpServer::ClosedPort() {
  int port = 0;
  SOCKET listener = ListenOnLoopback(&port);
  if (listener != INVALID_SOCKET) closesocket(listener);
  return port;
}

DWORD WINAPI LoopbackHttpServer::ThreadMain(void* parameter) {
  static_cast<LoopbackHttpServer*>(parameter)->Serve();
  return 0;
}

void LoopbackHttpServer::Serve() {
  for (;;) {
    SOCKET client = accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) return;  // the listener was closed
    Answer(client);
    closesocket(client);
  }
}

void LoopbackHttpServer::Answer(uintptr_t client) {
  std::string request;
  char buffer[4096];
  // A request can arrive in pieces, so the blank line is looked for in all that has come so far. A
  // request body is not waited for.
  while (request.find("\r\n\r\n") == std::string::npos) {
    int got = recv(client, buffer, sizeof(buffer), 0);
    if (got <= 0) return;
    request.append(buffer, static_cast<size_t>(got));
  }
  // Counted once the head is complete, so a client that leaves earlier is not counted.
  ++requests_;
  for (const Step& step : response_) {
    // The delay is a wait on the stop event, so the destructor need not sit through a long one.
    if (WaitForSingleObject(stop_.Get(), step.delayMs) == WAIT_OBJECT_0) return;
    if (!step.bytes.empty() &&
        send(client, step.bytes.data(), static_cast<int>(step.bytes.size()), 0) == SOCKET_ERROR) {
      return;
    }
  }
  // Ends the sending side after the queued bytes, so the client sees a proper end of the response.
  shutdown(client, SD_SEND);
}
