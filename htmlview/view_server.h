#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "htmlview/view_messages.h"

// What the server hands on. Called on the server's thread; implementations
// must not block it.
class ViewServerListener {
 public:
  virtual ~ViewServerListener() = default;
  // A shell opened its event stream; it receives nothing until SendSnapshot.
  virtual void OnShellConnected(uint64_t shell) = 0;
  virtual void OnShellDisconnected(uint64_t shell) = 0;
  virtual void OnClick(ClickRequest request) = 0;
  virtual void OnState(StateRequest request) = 0;
  virtual void OnClose(PanelRequest request) = 0;
  virtual void OnPrinted(PanelRequest request) = 0;
};

// What the server lets one peer hold. Event streams are long-lived and have
// no deadline.
struct ViewServerLimits {
  // For a request's header from the moment a connection, new or kept alive,
  // waits for it; and again for an accepted request's body and for a response.
  std::chrono::milliseconds deadline = std::chrono::seconds(5);
  // Open connections; when all are taken, the oldest one that has not shown
  // the session cookie is closed for a newcomer.
  size_t max_connections = 128;
};

// The loopback HTTP server of the view, on a thread of its own: serves the
// shell and the files of the page folder to the holder of the session cookie,
// streams events to every connected shell and passes their requests on; the
// stream and the other requests of the API also want the session secret that
// only the page that redeemed a token holds.
class ViewServer {
 public:
  // Binds 127.0.0.1 on a free port and starts; null when that fails.
  static std::unique_ptr<ViewServer> Start(std::wstring page_folder, ViewServerListener* listener,
                                           ViewServerLimits limits = {});
  virtual ~ViewServer() = default;

  virtual unsigned short port() const = 0;
  // A fresh one-time token that buys the session cookie and secret, at
  // "/open" (see view_pages.h); empty when no random number could be had.
  virtual std::string NewOpenToken() = 0;
  // Events reach the shells in the order of these calls, from any thread.
  virtual void Broadcast(std::vector<ServerEvent> events) = 0;
  // The first events a newly connected shell gets; later broadcasts follow.
  virtual void SendSnapshot(uint64_t shell, std::vector<ServerEvent> events) = 0;
};
