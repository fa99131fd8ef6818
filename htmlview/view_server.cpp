/*
 * Serves the view's pages, API and event streams over HTTP on the loopback address, from one
 * background thread that runs io_. Accept admits a socket; HttpSession reads a header, has
 * RouteViewRequest judge it, reads a body where the route takes one, and answers. A request for
 * events hands its socket to an EventStream instead. Other threads come in through NewOpenToken,
 * Broadcast and SendSnapshot, which share the tokens and the outbox with the server thread under
 * mutex_. A session lives only while a pending operation holds it; a stream also stays in streams_
 * until it closes.
 */
#include "htmlview/view_server.h"

#include <windows.h>

#include <ntsecapi.h>

// Boost 1.74's coroutine header uses std::exchange without including it.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "htmlview/utf8.h"
#include "htmlview/view_connections.h"
#include "htmlview/view_pages.h"
#include "htmlview/view_request.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// The largest body is a click's: it carries the form controls changed since
// the program last answered a click, each twice (after and before), about 70
// bytes for a checkbox. Each tick of a box is itself a click, so a click
// carries more than a few controls only when the program is slow to answer.
// 256 KiB holds about 3,700 changed boxes: every row of a details table of
// thousands of sites ticked before one answer comes.
constexpr size_t kBodyLimit = 256 * 1024;
// A token posted by the start page, from a browser without the cookie.
constexpr size_t kOpenFormLimit = 256;
constexpr auto kTokenLifetime = std::chrono::minutes(5);
// Redeemed tokens are remembered to tell a second opening from a stale link.
constexpr size_t kMaxUsedTokens = 8;

enum class TokenCheck { kTaken, kUsed, kUnknown };

// Write replaces the first row by its index when a page brings its own policy, so the content
// policy must stay first. Here script-src 'self' bars inline scripts, which is why the page from
// ViewEnterPage needs that other policy; inline styles are allowed, and the refused-link page uses
// one.
constexpr const char* kSecurityHeaders[][2] = {
    {"Content-Security-Policy",
     "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
     "img-src 'self' data:; font-src 'self'; connect-src 'self'; frame-src 'self'; "
     "form-action 'none'; base-uri 'self'; frame-ancestors 'self'"},
    {"X-Content-Type-Options", "nosniff"},
    {"X-Frame-Options", "SAMEORIGIN"},
    {"Referrer-Policy", "no-referrer"},
    {"Cross-Origin-Resource-Policy", "same-origin"},
    {"Cache-Control", "no-store"},
};

// Writes two digits for each byte: 16 bytes give 32 characters, and 0x3f becomes "3f". When the
// generator fails the result is empty, which callers must treat as a failure and not as a secret.
std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> random(bytes);
  // The system's generator without bcrypt.dll, whose loading alone costs more
  // of a start-up than the whole server.
  if (!RtlGenRandom(random.data(), static_cast<ULONG>(random.size()))) return std::string();
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : random) {
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 15]);
  }
  return text;
}

bool ReadFileBytes(const std::filesystem::path& path, std::string* bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream content;
  // An empty file only sets the failbit of content, which is not looked at, so it counts as read;
  // false means that the file could not be opened.
  content << file.rdbuf();
  *bytes = std::move(content).str();
  return true;
}

using SharedText = std::shared_ptr<const std::string>;

struct OutboxItem {
  uint64_t shell = 0;  // 0: every shell that has its snapshot
  std::vector<SharedText> events;
};

class ServerImpl;

// A place among the server's open connections, given back when it goes.
class ConnectionSlot {
 public:
  ConnectionSlot(ServerImpl* server, uint64_t id) : server_(server), id_(id) {}
  // The source's server_ becomes null, so of the objects an id passes through only the last one
  // gives the place back.
  ConnectionSlot(ConnectionSlot&& other) noexcept
      : server_(std::exchange(other.server_, nullptr)), id_(other.id_) {}
  ConnectionSlot& operator=(ConnectionSlot&&) = delete;
  ~ConnectionSlot();
  uint64_t id() const { return id_; }

 private:
  ServerImpl* server_;
  uint64_t id_;
};

// One shell's event stream: a response that never ends, written event by event.
class EventStream : public std::enable_shared_from_this<EventStream> {
 public:
  EventStream(tcp::socket socket, ConnectionSlot slot, ServerImpl* server, uint64_t id)
      : socket_(std::move(socket)), slot_(std::move(slot)), server_(server), id_(id) {}

  void Start();
  void Send(const SharedText& text);
  // Turned on by the stream's snapshot. Until then broadcasts pass the stream by, so no broadcast
  // event reaches a shell ahead of its snapshot.
  bool ready = false;

 private:
  void WriteNext();
  void Closed();

  tcp::socket socket_;
  ConnectionSlot slot_;
  ServerImpl* server_;
  uint64_t id_;
  std::deque<SharedText> queue_;
  // What the write in progress sends: every event queued when it began.
  std::vector<SharedText> sending_;
  // True from the start of a write until the queue is found empty: two writes at once on one
  // socket could mix their bytes.
  bool writing_ = false;
  bool closed_ = false;
  std::array<char, 256> discard_;
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket socket, ConnectionSlot slot, ServerImpl* server)
      : stream_(std::move(socket)), slot_(std::move(slot)), server_(server) {}
  void Start() { ReadHeader(); }
  // Closes the connection; what it waits for ends.
  void Drop() { stream_.close(); }

 private:
  void ReadHeader();
  void Route();
  void ReadBody(ViewRouteResult route, size_t limit);
  void Open(const std::string& token);
  void Handle(const ViewRouteResult& route, const std::string& body);
  void Reply(http::status status, std::string body = std::string(),
             std::string_view content_type = "text/plain; charset=utf-8");
  // A policy given replaces the content policy of the other responses.
  void Write(std::shared_ptr<http::response<http::string_body>> response,
             std::string_view policy = {});

  beast::tcp_stream stream_;
  // Moved into the EventStream when the request is for events, so the same place then counts for
  // the stream.
  ConnectionSlot slot_;
  ServerImpl* server_;
  // Kept across requests: a read may take in bytes of the body or of the next request, and the
  // next read finds them here.
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> header_;
  std::optional<http::request_parser<http::string_body>> request_;
  unsigned version_ = 11;
  bool keep_alive_ = false;
};

class ServerImpl final : public ViewServer {
 public:
  ServerImpl(std::wstring page_folder, ViewServerListener* listener, ViewServerLimits limits)
      : limits_(limits),
        connections_(limits.max_connections),
        acceptor_(io_),
        folder_(std::move(page_folder)),
        listener_(listener) {}

  ~ServerImpl() override {
    // stop() makes run() return even with handlers still waiting, and the join must finish before
    // the members go. The server must not be destroyed from within a listener call made on
    // thread_, since a thread cannot join itself.
    io_.stop();
    if (thread_.joinable()) thread_.join();
  }

  bool Listen() {
    beast::error_code error;
    // Port 0 lets the system choose a free port, which is read back below; the loopback address
    // keeps other machines from connecting.
    tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), 0);
    acceptor_.open(endpoint.protocol(), error);
    if (!error) acceptor_.bind(endpoint, error);
    if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
    if (error) return false;
    session_.port = acceptor_.local_endpoint().port();
    // The session is complete before the thread starts and does not change afterwards, so the
    // server thread reads it without a lock.
    session_.cookie_value = RandomHex(16);
    session_.secret = RandomHex(16);
    if (session_.cookie_value.empty() || session_.secret.empty()) return false;
    // run() returns at once when it has no work, so the first accept must be waiting before the
    // thread starts.
    Accept();
    thread_ = std::thread([this] { io_.run(); });
    return true;
  }

  unsigned short port() const override { return session_.port; }

  std::string NewOpenToken() override {
    std::string token = RandomHex(16);
    // A failure here leaves the earlier link in force, as nothing has been cleared yet.
    if (token.empty()) return std::string();
    std::lock_guard lock(mutex_);
    // The start page holds only the newest link: every earlier one ends here.
    tokens_.clear();
    tokens_.push_back({token, std::chrono::steady_clock::now()});
    return token;
  }

  void Broadcast(std::vector<ServerEvent> events) override { Queue(0, std::move(events)); }

  void SendSnapshot(uint64_t shell, std::vector<ServerEvent> events) override {
    Queue(shell, std::move(events));
  }

  // Server thread from here on.
  const ViewSession& session() const { return session_; }
  const std::wstring& folder() const { return folder_; }
  ViewServerListener* listener() const { return listener_; }
  const ViewServerLimits& limits() const { return limits_; }

  void Authenticate(const ConnectionSlot& slot) { connections_.Authenticate(slot.id()); }

  // Runs when a slot dies. At shutdown that can happen while streams_ or io_ is being destroyed;
  // connections_ and sessions_ are declared before both and so still exist.
  void Forget(uint64_t connection) {
    connections_.Remove(connection);
    sessions_.erase(connection);
  }

  TokenCheck TakeToken(const std::string& offered) {
    std::lock_guard lock(mutex_);
    // Expired tokens go first, so one older than five minutes gives kUnknown even if its text
    // would match.
    DropOldTokens();
    if (offered.empty()) return TokenCheck::kUnknown;
    for (auto token = tokens_.begin(); token != tokens_.end(); ++token) {
      if (SecretsEqual(token->text, offered)) {
        // The oldest of eight remembered tokens makes room for the new one; if it is offered again
        // later, the answer is kUnknown instead of kUsed.
        if (used_tokens_.size() >= kMaxUsedTokens) used_tokens_.pop_front();
        used_tokens_.push_back(std::move(token->text));
        tokens_.erase(token);
        return TokenCheck::kTaken;
      }
    }
    for (const std::string& used : used_tokens_) {
      if (SecretsEqual(used, offered)) return TokenCheck::kUsed;
    }
    return TokenCheck::kUnknown;
  }

  void OpenStream(tcp::socket socket, ConnectionSlot slot) {
    // Numbers start at 1, because 0 as an outbox item's shell means every ready stream.
    uint64_t id = next_stream_++;
    auto stream = std::make_shared<EventStream>(std::move(socket), std::move(slot), this, id);
    streams_[id] = stream;
    stream->Start();
    // Told last: the stream is in streams_ and its head is queued, so a snapshot sent from inside
    // this call finds the stream and follows the head.
    listener_->OnShellConnected(id);
  }

  void StreamClosed(uint64_t id) {
    // erase() finds an id only once, so the listener hears of each disconnection one time.
    if (streams_.erase(id)) listener_->OnShellDisconnected(id);
  }

 private:
  struct Token {
    std::string text;
    std::chrono::steady_clock::time_point made;
  };

  void DropOldTokens() {
    auto now = std::chrono::steady_clock::now();
    while (!tokens_.empty() && now - tokens_.front().made > kTokenLifetime) tokens_.pop_front();
  }

  void Accept() {
    acceptor_.async_accept([this](beast::error_code error, tcp::socket socket) {
      // A cancelled accept ends the chain; after another error the next connection is still
      // awaited.
      if (error == asio::error::operation_aborted) return;
      if (!error) Admit(std::move(socket));
      Accept();
    });
  }

  // A connection refused for want of a place closes as the socket goes.
  void Admit(tcp::socket socket) {
    // Responses and events go out whole: none waits for the browser's
    // acknowledgement of the one before.
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    ViewConnections::Admission admission = connections_.Admit();
    // A newcomer may cost an older connection its place. Drop only closes the socket: the old
    // session goes, and gives its slot back, once its pending handler has run with the error.
    if (admission.evicted) {
      auto evicted = sessions_.find(*admission.evicted);
      if (evicted != sessions_.end()) {
        if (auto session = evicted->second.lock()) session->Drop();
      }
    }
    if (admission.id == 0) return;
    auto session =
        std::make_shared<HttpSession>(std::move(socket), ConnectionSlot(this, admission.id), this);
    sessions_[admission.id] = session;
    session->Start();
  }

  void Queue(uint64_t shell, std::vector<ServerEvent> events) {
    OutboxItem item{shell, {}};
    item.events.reserve(events.size());
    for (const ServerEvent& event : events) {
      item.events.push_back(std::make_shared<const std::string>(FormatServerEvent(event)));
    }
    std::lock_guard lock(mutex_);
    outbox_.push_back(std::move(item));
    // One Drain serves what gathers before it runs: three calls in a row can leave three items and
    // a single posted handler.
    if (drain_posted_) return;
    drain_posted_ = true;
    asio::post(io_, [this] { Drain(); });
  }

  void Drain() {
    std::deque<OutboxItem> items;
    {
      // The flag is cleared under the same lock that empties the outbox, so an item added later
      // posts a new Drain and is not stranded. Sending then happens outside the lock, and callers
      // of Queue do not wait for it.
      std::lock_guard lock(mutex_);
      items.swap(outbox_);
      drain_posted_ = false;
    }
    for (const OutboxItem& item : items) {
      if (item.shell != 0) {
        auto found = streams_.find(item.shell);
        // The shell may have gone since its snapshot was queued.
        if (found == streams_.end()) continue;
        found->second->ready = true;
        for (const SharedText& text : item.events) found->second->Send(text);
        continue;
      }
      // Send only starts asynchronous writes, whose handlers do not run inside it, so streams_
      // does not change during this loop.
      for (auto& [id, stream] : streams_) {
        if (!stream->ready) continue;
        for (const SharedText& text : item.events) stream->Send(text);
      }
    }
  }

  const ViewServerLimits limits_;
  // Declared before io_: the sessions that io_ still holds give their
  // places back as it goes.
  ViewConnections connections_;
  // Weak, so that the map keeps no session alive. An entry whose connection became an event stream
  // stays until the slot goes, but no longer locks.
  std::map<uint64_t, std::weak_ptr<HttpSession>> sessions_;

  asio::io_context io_;
  tcp::acceptor acceptor_;
  std::thread thread_;
  ViewSession session_;
  const std::wstring folder_;
  ViewServerListener* const listener_;

  std::mutex mutex_;  // guards tokens_, used_tokens_, outbox_ and drain_posted_
  std::deque<Token> tokens_;
  std::deque<std::string> used_tokens_;
  std::deque<OutboxItem> outbox_;
  bool drain_posted_ = false;

  // Used by the server thread alone while it runs, so without the mutex. Declared after io_ so
  // that the map goes before the context its streams' sockets belong to.
  std::map<uint64_t, std::shared_ptr<EventStream>> streams_;
  uint64_t next_stream_ = 1;
};

// Defined here because Forget needs the whole of ServerImpl; a moved-from slot has no server and
// does nothing.
ConnectionSlot::~ConnectionSlot() {
  if (server_) server_->Forget(id_);
}

template <typename Response>
void AddSecurityHeaders(Response& response) {
  for (const auto& header : kSecurityHeaders) response.set(header[0], header[1]);
}

void EventStream::Start() {
  // The head gives no Content-Length: the body ends when the connection does, as Connection: close
  // announces.
  std::string head =
      "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream; charset=utf-8\r\n"
      "Connection: close\r\n";
  for (const auto& header : kSecurityHeaders) {
    head += std::string(header[0]) + ": " + header[1] + "\r\n";
  }
  head += "\r\n";
  // The head takes the same queue as the events, so it goes out ahead of them.
  Send(std::make_shared<const std::string>(std::move(head)));
  // The shell never sends on this connection: a read ends only when it closes.
  socket_.async_read_some(asio::buffer(discard_),
                          [self = shared_from_this()](beast::error_code error, size_t) {
                            if (error) self->Closed();
                          });
}

void EventStream::Send(const SharedText& text) {
  if (closed_) return;
  queue_.push_back(text);
  // While a write runs, the text waits in queue_ and that write's handler picks it up.
  if (!writing_) WriteNext();
}

void EventStream::WriteNext() {
  if (queue_.empty() || closed_) {
    writing_ = false;
    return;
  }
  writing_ = true;
  // Takes what has queued up into one write: three events that came during the last write leave
  // together. The buffers only point into the strings, so sending_ must hold them until the
  // handler has run.
  sending_.assign(queue_.begin(), queue_.end());
  queue_.clear();
  std::vector<asio::const_buffer> buffers;
  buffers.reserve(sending_.size());
  for (const SharedText& text : sending_) buffers.push_back(asio::buffer(*text));
  asio::async_write(socket_, buffers, [self = shared_from_this()](beast::error_code error, size_t) {
    self->sending_.clear();
    if (error) return self->Closed();
    self->WriteNext();
  });
}

// Both the pending read and a failed write end here. Closing the socket makes an operation still
// pending fail and call again, so closed_ is set first and the second call returns at once.
void EventStream::Closed() {
  if (closed_) return;
  closed_ = true;
  // sending_ is left alone, since a write cut off by the close may still refer to it until its
  // handler runs.
  queue_.clear();
  beast::error_code ignored;
  socket_.close(ignored);
  // This drops the reference in streams_; the handler that called still holds self, so the object
  // outlives the call.
  server_->StreamClosed(id_);
}

void HttpSession::ReadHeader() {
  header_.emplace();
  // The body's size is judged once the request is accepted. (No limit at all
  // would refuse every announced size here.)
  header_->body_limit(std::numeric_limits<uint64_t>::max());
  // This is also the idle limit: a kept connection that sends no new header in time fails the
  // read, and with no handler left to hold it the session ends.
  stream_.expires_after(server_->limits().deadline);
  http::async_read_header(stream_, buffer_, *header_,
                          [self = shared_from_this()](beast::error_code error, size_t) {
                            if (!error) self->Route();
                          });
}

void HttpSession::Route() {
  const auto& message = header_->get();
  version_ = message.version();
  ViewRequest request;
  request.method = std::string(message.method_string());
  request.target = std::string(message.target());
  request.host = std::string(message[http::field::host]);
  // find() tells an absent field from an empty one: IsOwnOrigin accepts a missing Origin but not
  // an empty one.
  if (message.find(http::field::origin) != message.end()) {
    request.origin = std::string(message[http::field::origin]);
  }
  request.cookie = std::string(message[http::field::cookie]);
  if (message.find(kSessionHeader) != message.end()) {
    request.session = std::string(message[kSessionHeader]);
  }
  ViewRouteResult route = RouteViewRequest(request, server_->session());
  if (route.authenticated) server_->Authenticate(slot_);
  // Only the cookie's holder keeps the connection, and only with no body left unread.
  keep_alive_ = message.keep_alive() && route.authenticated && header_->is_done();
  if (!RouteTakesBody(route.route)) return Handle(route, std::string());
  // Without the cookie only the token form gets this far: "token=" and 32 digits make 38 bytes,
  // well under its limit of 256.
  const size_t limit = route.authenticated ? kBodyLimit : kOpenFormLimit;
  // A size announced too large gets an answer here. A chunked body announces none, counts as 0 and
  // is stopped by the body_limit set in ReadBody.
  if (header_->content_length().value_or(0) > limit) {
    keep_alive_ = false;
    return Reply(http::status::payload_too_large, "Payload too large");
  }
  ReadBody(std::move(route), limit);
}

void HttpSession::ReadBody(ViewRouteResult route, size_t limit) {
  // The new parser takes over the header already read, which leaves header_ spent until ReadHeader
  // makes another. Body bytes that came along with the header are still in buffer_.
  request_.emplace(std::move(*header_));
  request_->body_limit(limit);
  stream_.expires_after(server_->limits().deadline);
  http::async_read(stream_, buffer_, *request_,
                   [self = shared_from_this(), route](beast::error_code error, size_t) {
                     if (error) return;
                     // Route may have cleared this because the body was still unread; now that it
                     // has been consumed, the cookie's holder may keep the connection.
                     self->keep_alive_ = route.authenticated && self->request_->get().keep_alive();
                     self->Handle(route, self->request_->get().body());
                   });
}

void HttpSession::Handle(const ViewRouteResult& route, const std::string& body) {
  // Listener calls run on the server thread before the answer is written, so a listener that
  // blocks holds up the other connections and streams too.
  ViewServerListener* listener = server_->listener();
  switch (route.route) {
    case ViewRoute::kRefused:
      return Reply(http::status::forbidden, "Forbidden");
    case ViewRoute::kBadPath:
      return Reply(http::status::bad_request, "Bad path");
    case ViewRoute::kNotFound:
      return Reply(http::status::not_found, "Not found");
    case ViewRoute::kMethodNotAllowed:
      return Reply(http::status::method_not_allowed, "Method not allowed");
    case ViewRoute::kOpen:
      return Open(route.token);
    case ViewRoute::kOpenForm:
      return Open(OpenFormToken(body));
    case ViewRoute::kShell:
    case ViewRoute::kStaticFile: {
      std::string file = route.route == ViewRoute::kShell ? "Common/shell.html" : route.file;
      std::string bytes;
      // route.file has passed PageFolderPath, so it is relative and holds no ".." segment that
      // could lead out of the folder.
      if (!ReadFileBytes(std::filesystem::path(server_->folder()) / FromUtf8(file), &bytes)) {
        return Reply(http::status::not_found, "Not found");
      }
      return Reply(http::status::ok, std::move(bytes), ContentTypeFor(file));
    }
    case ViewRoute::kEvents:
      // The socket and its place go to the stream, which sets no deadline. No new operation holds
      // this session afterwards, so it ends once the current handler returns.
      server_->OpenStream(stream_.release_socket(), std::move(slot_));
      return;
    case ViewRoute::kClick:
      if (auto click = ParseClickRequest(body)) {
        listener->OnClick(std::move(*click));
        return Reply(http::status::no_content);
      }
      break;
    case ViewRoute::kState:
      if (auto state = ParseStateRequest(body)) {
        listener->OnState(std::move(*state));
        return Reply(http::status::no_content);
      }
      break;
    case ViewRoute::kClose:
    case ViewRoute::kPrinted:
      if (auto panel = ParsePanelRequest(body)) {
        if (route.route == ViewRoute::kClose) {
          listener->OnClose(*panel);
        } else {
          listener->OnPrinted(*panel);
        }
        return Reply(http::status::no_content);
      }
      break;
  }
  // Reached by a break above, when a body did not parse; the listener has not been called then.
  Reply(http::status::bad_request, "Bad request");
}

// A token typed as an address or posted by the start page: the page that
// keeps the session secret and moves on to the shell (see ViewEnterPage).
void HttpSession::Open(const std::string& token) {
  constexpr std::string_view kHtml = "text/html; charset=utf-8";
  switch (server_->TakeToken(token)) {
    case TokenCheck::kUsed:
      return Reply(http::status::forbidden, ViewLinkRefusedPage(LinkRefusal::kUsed), kHtml);
    case TokenCheck::kUnknown:
      return Reply(http::status::forbidden, ViewLinkRefusedPage(LinkRefusal::kUnknown), kHtml);
    case TokenCheck::kTaken:
      break;
  }
  const std::string nonce = RandomHex(16);
  if (nonce.empty()) return Reply(http::status::service_unavailable, "Service unavailable");
  auto response = std::make_shared<http::response<http::string_body>>(http::status::ok, version_);
  response->set(http::field::content_type, std::string(kHtml));
  // The secret travels in the body and the cookie in a header of the same answer. HttpOnly keeps
  // scripts from reading the cookie, so the page's script can pass on only the secret.
  response->body() = ViewEnterPage(server_->session().secret, nonce);
  response->set(http::field::set_cookie, server_->session().CookieName() + "=" +
                                             server_->session().cookie_value +
                                             "; Path=/; HttpOnly; SameSite=Strict");
  Write(response, ViewEnterPagePolicy(nonce));
}

void HttpSession::Reply(http::status status, std::string body, std::string_view content_type) {
  auto response = std::make_shared<http::response<http::string_body>>(status, version_);
  // An empty body, as with a 204, gets no Content-Type.
  if (!body.empty()) response->set(http::field::content_type, std::string(content_type));
  response->body() = std::move(body);
  Write(response);
}

void HttpSession::Write(std::shared_ptr<http::response<http::string_body>> response,
                        std::string_view policy) {
  AddSecurityHeaders(*response);
  // set() replaces the field, so this must follow AddSecurityHeaders, or the usual policy would
  // win.
  if (!policy.empty()) response->set(kSecurityHeaders[0][0], std::string(policy));
  response->keep_alive(keep_alive_);
  // Sets Content-Length from the body, which must therefore be complete by now.
  response->prepare_payload();
  stream_.expires_after(server_->limits().deadline);
  // async_write keeps only a reference to the response; the pointer captured by the handler keeps
  // it alive until the write ends.
  http::async_write(stream_, *response,
                    [self = shared_from_this(), response](beast::error_code error, size_t) {
                      if (error || !response->keep_alive()) {
                        beast::error_code ignored;
                        // No read follows, so the session and its socket go with this handler.
                        self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                        return;
                      }
                      self->ReadHeader();
                    });
}

}  // namespace

std::unique_ptr<ViewServer> ViewServer::Start(std::wstring page_folder,
                                              ViewServerListener* listener,
                                              ViewServerLimits limits) {
  // The listener is kept as a bare pointer and must outlive the server. When Listen fails, no
  // thread has been started and the half-made server simply goes.
  auto server = std::make_unique<ServerImpl>(std::move(page_folder), listener, limits);
  if (!server->Listen()) return nullptr;
  return server;
}
