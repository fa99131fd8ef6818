#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "framework/scoped_handle.h"

// A scripted HTTP server on 127.0.0.1 for one test: every connection reads
// one request and gets the same response, sent in steps (each after its
// delay), and is then closed.
class LoopbackHttpServer {
 public:
  struct Step {
    std::string bytes;
    DWORD delayMs = 0;
  };

  explicit LoopbackHttpServer(std::vector<Step> response);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  bool IsListening() const { return port_ != 0; }
  std::string Url(const std::string& path) const;
  int requests() const { return requests_; }

  // "HTTP/1.1 <status>" with the headers and body of a whole response.
  static std::string Response(const std::string& status, const std::string& body,
                              bool with_length = true);

  // A port on which nothing listens.
  static int ClosedPort();

 private:
  static DWORD WINAPI ThreadMain(void* parameter);
  void Serve();
  void Answer(uintptr_t client);

  std::vector<Step> response_;
  uintptr_t listener_;
  int port_ = 0;
  ScopedHandle stop_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  ScopedHandle thread_;
  std::atomic<int> requests_{0};
};
