/*
 * Runs a real view server on a loopback port and talks raw HTTP to it over blocking sockets. Start
 * launches the server, redeems an open token and keeps the cookie from the reply's head and the
 * secret from its page. The tests then send or leave out cookie, secret and origin and check what
 * is answered. What the server accepts reaches a listener that records it under a lock. Covered
 * are the deadline for idle connections, the cap on their number, refusals made before a body is
 * read, and open tokens that work once.
 */
#include "htmlview/view_server.h"

#include <winsock2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A bound that only a hung server reaches.
constexpr std::chrono::milliseconds kEventBound = std::chrono::seconds(30);

// Keeps Winsock started for as long as a fixture lives. Windows counts the startups of a process,
// so each one that succeeded needs exactly one cleanup; a copy would clean up twice, hence the
// deleted copy operations.
class WinsockUser {
 public:
  WinsockUser() {
    WSADATA data;
    started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~WinsockUser() {
    if (started_) WSACleanup();
  }
  WinsockUser(const WinsockUser&) = delete;
  WinsockUser& operator=(const WinsockUser&) = delete;

 private:
  bool started_ = false;
};

// The head runs from the status line through the blank line that ends it, and the body holds just
// the bytes that Content-Length announced.
struct Reply {
  int status = 0;
  std::string head;
  std::string body;
};

// A blocking client connection to the server.
class Client {
 public:
  // A failure to connect does not throw: connected_ stays false, and later sends and reads report
  // failure.
  explicit Client(unsigned short port) : socket_(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = socket_ != INVALID_SOCKET &&
                 connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // Without a bound, a hung server would block the whole test run in recv instead of failing one
    // test.
    SetReceiveBound(kEventBound);
  }
  ~Client() {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool connected() const { return connected_; }

  bool Send(std::string_view text) {
    while (!text.empty()) {
      int sent = send(socket_, text.data(), static_cast<int>(text.size()), 0);
      if (sent <= 0) return false;
      // send may take only part of the text, so the loop goes on with what is left.
      text.remove_prefix(sent);
    }
    return true;
  }

  // One response with a Content-Length, or nothing when the connection ends first.
  std::optional<Reply> Read() {
    size_t head_end;
    // The header may come in several pieces, or may already lie in received_ after an earlier
    // read, in which case nothing is received here.
    while ((head_end = received_.find("\r\n\r\n")) == std::string::npos) {
      if (!Receive()) return std::nullopt;
    }
    Reply reply;
    // head_end is the place of the first of the four line-end characters, so adding 4 takes in the
    // blank line.
    reply.head = received_.substr(0, head_end + 4);
    // In "HTTP/1.1 204 No Content" the first space is at 8, so atoi starts at 9 and stops at the
    // next space, giving 204.
    reply.status = std::atoi(reply.head.c_str() + reply.head.find(' ') + 1);
    size_t length = 0;
    size_t field = reply.head.find("Content-Length: ");
    // 16 is the length of "Content-Length: ". The search minds upper and lower case, and without
    // the field the length stays 0 and the body empty.
    if (field != std::string::npos) length = std::atoi(reply.head.c_str() + field + 16);
    // With head_end at 100 and a length of 20, the response is complete at 124 bytes.
    while (received_.size() < head_end + 4 + length) {
      if (!Receive()) return std::nullopt;
    }
    reply.body = received_.substr(head_end + 4, length);
    // Removes this response alone; bytes beyond it stay for the next Read on a connection that is
    // kept alive.
    received_.erase(0, head_end + 4 + length);
    return reply;
  }

  // Reads until the server closes the connection; false when the bound comes first.
  bool WaitClosed(Clock::time_point until = Clock::now() + kEventBound) {
    char bytes[512];
    for (;;) {
      // Set again in each round to the time that is left, so data trickling in cannot stretch the
      // wait beyond the given end.
      SetReceiveBound(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()));
      // These bytes are thrown away rather than added to received_, so a response wanted by Read
      // must be read before this is called.
      int got = recv(socket_, bytes, sizeof bytes, 0);
      if (got > 0) continue;
      // 0 is an orderly close, and an error such as a reset counts as closed too. Only a timeout
      // means that the connection is still open.
      return got == 0 || WSAGetLastError() != WSAETIMEDOUT;
    }
  }

  // Without waiting: the server has not closed the connection.
  bool IsOpen() {
    u_long non_blocking = 1;
    ioctlsocket(socket_, FIONBIO, &non_blocking);
    char byte;
    // Peeking leaves the byte in place. Waiting data makes the result false just as a close does,
    // so ask this only of a connection with nothing left to read.
    int got = recv(socket_, &byte, 1, MSG_PEEK);
    bool open = got < 0 && WSAGetLastError() == WSAEWOULDBLOCK;
    // The other methods rely on a blocking socket, so the mode is put back before returning.
    non_blocking = 0;
    ioctlsocket(socket_, FIONBIO, &non_blocking);
    return open;
  }

  // Receives until the text has come; false when the connection ends first.
  bool ReceiveUntil(std::string_view text) {
    // Looks through all that is kept and removes nothing, so a text that came earlier is found at
    // once.
    while (received_.find(text) == std::string::npos) {
      if (!Receive()) return false;
    }
    return true;
  }

 private:
  void SetReceiveBound(std::chrono::milliseconds bound) {
    // A receive timeout of 0 means to wait forever. A bound that has run out, say -20, therefore
    // becomes 1 millisecond.
    DWORD milliseconds = static_cast<DWORD>(std::max<int64_t>(bound.count(), 1));
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&milliseconds),
               sizeof milliseconds);
  }

  // Adds one chunk to received_. A close, an error and a timeout all give false, and the callers
  // do not tell them apart.
  bool Receive() {
    char bytes[4096];
    int got = recv(socket_, bytes, sizeof bytes, 0);
    if (got <= 0) return false;
    received_.append(bytes, got);
    return true;
  }

  SOCKET socket_;
  bool connected_ = false;
  std::string received_;
};

// Records shells and clicks for the tests and ignores the other events. The lists are shared
// between the server's calls and the test, so they are touched only under the mutex.
class RecordingListener : public ViewServerListener {
 public:
  void OnShellConnected(uint64_t shell) override {
    Record([&] { shells_.push_back(shell); });
  }
  void OnShellDisconnected(uint64_t) override {}
  void OnClick(ClickRequest request) override {
    Record([&] { clicks_.push_back(std::move(request)); });
  }
  void OnState(StateRequest) override {}
  void OnClose(PanelRequest) override {}
  void OnPrinted(PanelRequest) override {}

  std::optional<uint64_t> WaitForShell() {
    std::unique_lock lock(mutex_);
    // The condition is tested before the first wait, so a shell that connected earlier is not
    // missed. The answer is the first shell recorded, or nothing when the bound runs out.
    if (!changed_.wait_for(lock, kEventBound, [&] { return !shells_.empty(); })) return {};
    return shells_.front();
  }
  bool HasShell() {
    std::lock_guard lock(mutex_);
    return !shells_.empty();
  }
  std::vector<ClickRequest> clicks() {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so the test can look through it while further clicks are
    // recorded.
    return clicks_;
  }

 private:
  template <typename Change>
  void Record(Change change) {
    {
      std::lock_guard lock(mutex_);
      change();
    }
    // Notifies once the lock is released, so a woken waiter can take it straight away.
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<uint64_t> shells_;
  std::vector<ClickRequest> clicks_;
};

std::wstring PageFolder() {
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  *wcsrchr(path, L'\\') = L'\0';
  return std::wstring(path) + L"\\html";
}

class ViewServerTest : public testing::Test {
 protected:
  // Must come before the request builders are used, since they need host_, cookie_ and secret_. A
  // fatal assertion leaves only this method, which is why the tests wrap the call in
  // ASSERT_NO_FATAL_FAILURE.
  void Start(ViewServerLimits limits) {
    server_ = ViewServer::Start(PageFolder(), &listener_, limits);
    ASSERT_TRUE(server_);
    host_ = "127.0.0.1:" + std::to_string(server_->port());
    // This connection closes when Start returns; only the cookie and the secret outlast it.
    Client client(server_->port());
    ASSERT_TRUE(client.Send(Request("GET", "/open?token=" + server_->NewOpenToken(), "")));
    std::optional<Reply> opened = client.Read();
    ASSERT_TRUE(opened);
    ASSERT_EQ(opened->status, 200);
    // 12 is the length of "Set-Cookie: ". The text up to the first semicolon is kept, which is the
    // name=value pair without its attributes, ready to be sent back.
    size_t start = opened->head.find("Set-Cookie: ") + 12;
    cookie_ = opened->head.substr(start, opened->head.find(';', start) - start);
    secret_ = SecretOf(opened->body);
    ASSERT_EQ(secret_.size(), 32u) << opened->body;
  }

  // What the page that redeemed a token keeps.
  static std::string SecretOf(const std::string& page) {
    constexpr std::string_view kKeep = "sessionStorage.setItem('qe-session', '";
    size_t start = page.find(kKeep);
    // An empty result stands for a page without the secret, and the size check in Start turns it
    // into a failure.
    if (start == std::string::npos) return std::string();
    start += kKeep.size();
    return page.substr(start, page.find('\'', start) - start);
  }

  // Each header line passed in must end with its own line break, since the closing blank line
  // follows directly. A length is added only for a body that is given, so a test can announce one
  // in the headers and never send it.
  std::string Request(std::string_view method, std::string_view target, std::string_view headers,
                      std::string_view body = {}) {
    std::string text = std::string(method) + " " + std::string(target) +
                       " HTTP/1.1\r\nHost: " + host_ + "\r\n" + std::string(headers);
    if (!body.empty()) text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return text + "\r\n" + std::string(body);
  }
  std::string CookieHeader() { return "Cookie: " + cookie_ + "\r\n"; }
  std::string SecretHeader() { return "X-QE-Session: " + secret_ + "\r\n"; }

  std::string OwnOrigin() { return "Origin: http://" + host_ + "\r\n"; }

  // As the shell asks: a browser sends the page's origin with every POST, and
  // the shell its secret with every request to the API.
  std::optional<Reply> Ask(Client& client, std::string_view method, std::string_view target,
                           std::string_view body = {}) {
    std::string headers = CookieHeader();
    if (method == "POST") headers += OwnOrigin();
    // For a target shorter than five characters, such as "/", substr gives what there is, so the
    // comparison just fails. Requests outside the API therefore carry the cookie alone.
    if (target.substr(0, 5) == "/api/") headers += SecretHeader();
    if (!client.Send(Request(method, target, headers, body))) return std::nullopt;
    return client.Read();
  }

  // Starts with two connections of the cookie's holder: an event stream that
  // has its snapshot, so later events reach it, and one kept alive after a request.
  void StartWithCookieHolder(ViewServerLimits limits) {
    Start(limits);
    stream_ = std::make_unique<Client>(server_->port());
    ASSERT_TRUE(stream_->Send(Request("GET", "/api/events", CookieHeader() + SecretHeader())));
    // An event stream does not end, so its header is awaited by its text rather than with Read.
    ASSERT_TRUE(stream_->ReceiveUntil("text/event-stream"));
    // The listener is told the shell's number, which the test needs later to address this stream.
    std::optional<uint64_t> shell = listener_.WaitForShell();
    ASSERT_TRUE(shell);
    shell_ = *shell;
    kept_alive_ = std::make_unique<Client>(server_->port());
    // One finished request leaves this connection idle but open, the state in which the deadline
    // and the cap tests look at it again.
    std::optional<Reply> first = Ask(*kept_alive_, "GET", "/Common/shell.js");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
  }

  // The clients stand in the order in which they connected, so a lower index means an older
  // connection; the cap test depends on it. They are held by pointer because a Client can be
  // neither copied nor moved.
  std::vector<std::unique_ptr<Client>> Connect(int count) {
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < count; ++i) {
      clients.push_back(std::make_unique<Client>(server_->port()));
      EXPECT_TRUE(clients.back()->connected()) << i;
    }
    return clients;
  }

  // Members are destroyed from the last to the first: the clients close, then the server goes
  // while the listener it points to still exists, and Winsock is released at the end.
  WinsockUser winsock_;
  RecordingListener listener_;
  std::unique_ptr<ViewServer> server_;
  std::string host_;
  std::string cookie_;
  std::string secret_;
  uint64_t shell_ = 0;
  std::unique_ptr<Client> stream_;
  std::unique_ptr<Client> kept_alive_;
};

// The first test compares the panel, node and state written here with what reaches the listener.
constexpr char kClick[] = R"({"panel":3,"node":41,"click":1,"state":[{"node":7,"checked":true}],)"
                          R"("revert":[{"node":7,"checked":false}]})";

TEST_F(ViewServerTest, HalfSentAndIdleConnectionsEndAtTheDeadlineWhileTheCookieHolderIsServed) {
  ViewServerLimits limits;
  limits.max_connections = 1000;  // only the deadline closes them here
  ASSERT_NO_FATAL_FAILURE(StartWithCookieHolder(limits));
  // Half of them idle, half with a request's header begun.
  std::vector<std::unique_ptr<Client>> held = Connect(400);
  const std::string half_sent = "GET / HTTP/1.1\r\nHost: " + host_ + "\r\nCook";
  // The 200 clients with even indexes send a header that breaks off before its blank line, so
  // their request never becomes complete; the other 200 send nothing.
  for (size_t i = 0; i < held.size(); i += 2) ASSERT_TRUE(held[i]->Send(half_sent)) << i;

  // New connections must be accepted and answered while the 400 others are still held.
  for (int round = 0; round < 3; ++round) {
    Client client(server_->port());
    std::optional<Reply> shell = Ask(client, "GET", "/");
    ASSERT_TRUE(shell) << round;
    EXPECT_EQ(shell->status, 200);
    EXPECT_NE(shell->body.find("shell.js"), std::string::npos);
    std::optional<Reply> click = Ask(client, "POST", "/api/click", kClick);
    ASSERT_TRUE(click) << round;
    EXPECT_EQ(click->status, 204);
  }
  // Read without waiting, so the test counts on a click reaching the listener before its 204
  // reaches the client.
  std::vector<ClickRequest> clicks = listener_.clicks();
  ASSERT_EQ(clicks.size(), 3u);
  EXPECT_EQ(clicks[2].panel, 3u);
  EXPECT_EQ(clicks[2].node, 41u);
  ASSERT_EQ(clicks[2].state.size(), 1u);
  EXPECT_EQ(clicks[2].state[0].checked, true);

  // One end for all of them: the 400 clients share the 30 seconds instead of having 30 seconds
  // each.
  const Clock::time_point until = Clock::now() + kEventBound;
  for (size_t i = 0; i < held.size(); ++i) EXPECT_TRUE(held[i]->WaitClosed(until)) << i;
  // Holding the cookie does not exempt an idle connection from the deadline; only the event stream
  // stays.
  EXPECT_TRUE(kept_alive_->WaitClosed(until));

  // The event stream outlived the deadline and still gets events.
  server_->SendSnapshot(shell_, {ServerEvent{"focus", "{}"}});
  EXPECT_TRUE(stream_->ReceiveUntil("event: focus\n"));
}

TEST_F(ViewServerTest, WhenEveryPlaceIsTakenConnectionsWithoutTheCookieGoFirst) {
  ViewServerLimits limits;
  limits.deadline = std::chrono::minutes(10);  // only the cap closes them here
  limits.max_connections = 32;
  ASSERT_NO_FATAL_FAILURE(StartWithCookieHolder(limits));
  std::vector<std::unique_ptr<Client>> idle = Connect(100);
  // Accepted after all of them, it takes the place of the oldest one left.
  Client newcomer(server_->port());
  std::optional<Reply> shell = Ask(newcomer, "GET", "/");
  ASSERT_TRUE(shell);
  EXPECT_EQ(shell->status, 200);

  const size_t places = limits.max_connections - 3;  // the stream, the kept-alive one, newcomer
  // 32 - 3 leaves 29 places for idle clients, so 100 - 29 = 71 must go: indexes 0 to 70 are
  // closed, and 71 to 99 stay open.
  const size_t evicted = idle.size() - places;
  const Clock::time_point until = Clock::now() + kEventBound;
  for (size_t i = 0; i < evicted; ++i) EXPECT_TRUE(idle[i]->WaitClosed(until)) << i;
  for (size_t i = evicted; i < idle.size(); ++i) EXPECT_TRUE(idle[i]->IsOpen()) << i;
  // Older than all the idle clients, this connection would have gone first if age alone decided.
  std::optional<Reply> again = Ask(*kept_alive_, "GET", "/Common/shell.js");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 200);
  EXPECT_TRUE(stream_->IsOpen());
}

TEST_F(ViewServerTest, BodyIsReadOnlyAfterTheHeaderIsAccepted) {
  ASSERT_NO_FATAL_FAILURE(Start({}));
  const std::string cookie = CookieHeader();
  // From the bare cookie on, each case adds one thing more, so its status shows which check
  // stopped it. The wrong cookie keeps the right name with another value, and the last case has
  // all it needs and fails on size alone.
  struct Case {
    const char* name;
    std::string headers;
    int status;
  } cases[] = {
      {"no cookie", "", 403},
      {"wrong cookie", "Cookie: " + cookie_.substr(0, cookie_.find('=') + 1) + "0\r\n", 403},
      {"foreign origin", cookie + "Origin: http://attacker.example\r\n", 403},
      {"no origin", cookie, 403},
      {"no secret", cookie + OwnOrigin(), 403},
      {"over the limit", cookie + OwnOrigin() + SecretHeader(), 413},
  };
  for (const Case& c : cases) {
    Client client(server_->port());
    // Announced, never sent: a server that waited for it would answer nothing.
    ASSERT_TRUE(client.Send(Request("POST", "/api/click",
                                    c.headers + "Content-Length: 100000000\r\n"
                                                "Content-Type: application/json\r\n")));
    std::optional<Reply> reply = client.Read();
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->status, c.status) << c.name;
    // The announced body was not read, so the server cannot tell where a next request would begin
    // and has to end the connection.
    EXPECT_TRUE(client.WaitClosed()) << c.name;
  }
  EXPECT_TRUE(listener_.clicks().empty());
}

// The cookie alone could have been sent by a plain client that got it from
// another server of this machine: a POST must also show our origin.
TEST_F(ViewServerTest, APostToTheApiWithTheCookieButNoOriginIsRefused) {
  ASSERT_NO_FATAL_FAILURE(Start({}));
  // Cookie and secret are right in each of these requests, so the missing origin is what they are
  // refused for.
  for (const char* path : {"/api/click", "/api/state", "/api/close", "/api/printed"}) {
    Client client(server_->port());
    ASSERT_TRUE(client.Send(Request("POST", path, CookieHeader() + SecretHeader(), kClick)));
    std::optional<Reply> reply = client.Read();
    ASSERT_TRUE(reply) << path;
    EXPECT_EQ(reply->status, 403) << path;
  }
  EXPECT_TRUE(listener_.clicks().empty());
  Client client(server_->port());
  // The same body with the origin added goes through, which shows that the body was not the reason
  // for the refusals.
  std::optional<Reply> click = Ask(client, "POST", "/api/click", kClick);
  ASSERT_TRUE(click);
  EXPECT_EQ(click->status, 204);
  EXPECT_EQ(listener_.clicks().size(), 1u);
}

// The start page's form: a POST from a local file, whose origin is "null".
std::optional<Reply> PostToken(unsigned short port, const std::string& host,
                               const std::string& token) {
  // Each post has a connection of its own and sends neither cookie nor secret, so the outcome
  // depends on the token.
  Client client(port);
  const std::string body = "token=" + token;
  if (!client.Send("POST /open HTTP/1.1\r\nHost: " + host +
                   "\r\nOrigin: null\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                   "Content-Length: " +
                   std::to_string(body.size()) + "\r\n\r\n" + body)) {
    return std::nullopt;
  }
  return client.Read();
}

// The cookie of 127.0.0.1 reaches every server of this machine that the
// browser visits, and a plain client writes any Origin: without the secret
// neither the stream nor any other request to the API is answered.
TEST_F(ViewServerTest, TheCookiesHolderWithoutTheSecretIsRefusedOnTheStreamAndEveryApiPath) {
  ASSERT_NO_FATAL_FAILURE(Start({}));
  // No origin, the server's own, and the same port under the name localhost: none of them may make
  // up for a missing secret.
  const std::string origins[] = {
      "", OwnOrigin(), "Origin: http://localhost:" + std::to_string(server_->port()) + "\r\n"};
  // Among the wrong values are the secret with a character missing, the secret with one too many,
  // and the cookie's own value, so neither a partial match nor the cookie can stand in for it.
  const std::string secrets[] = {"",
                                 "X-QE-Session: \r\n",
                                 "X-QE-Session: " + std::string(32, '0') + "\r\n",
                                 "X-QE-Session: " + secret_.substr(1) + "\r\n",
                                 "X-QE-Session: " + secret_ + "0\r\n",
                                 "X-QE-Session: " + cookie_.substr(cookie_.find('=') + 1) + "\r\n"};
  const char* requests[][2] = {{"GET", "/api/events"},
                               {"POST", "/api/click"},
                               {"POST", "/api/state"},
                               {"POST", "/api/close"},
                               {"POST", "/api/printed"}};
  // 5 requests with 3 origins and 6 secrets make 90 combinations, each on a new connection so that
  // one refusal cannot affect the next.
  for (const auto& [method, path] : requests) {
    for (const std::string& origin : origins) {
      for (const std::string& secret : secrets) {
        Client client(server_->port());
        // A GET gets an empty body, for which Request writes no length.
        ASSERT_TRUE(client.Send(Request(method, path, CookieHeader() + origin + secret,
                                        std::string_view(method) == "POST" ? kClick : "")));
        std::optional<Reply> reply = client.Read();
        ASSERT_TRUE(reply) << path << " " << origin << secret;
        EXPECT_EQ(reply->status, 403) << path << " " << origin << secret;
      }
    }
  }
  EXPECT_TRUE(listener_.clicks().empty());
  // A refused stream must not be reported as a connected shell either.
  EXPECT_FALSE(listener_.HasShell());
  // What the cookie alone gets holds no secret.
  for (const char* path : {"/", "/Common/shell.js", "/Common/shell.css"}) {
    Client client(server_->port());
    std::optional<Reply> reply = Ask(client, "GET", path);
    ASSERT_TRUE(reply) << path;
    EXPECT_EQ(reply->status, 200) << path;
    // Head and body are searched together, so the secret may not turn up in a header either.
    EXPECT_EQ((reply->head + reply->body).find(secret_), std::string::npos) << path;
  }
  // With it, the same requests are answered.
  Client clicker(server_->port());
  std::optional<Reply> click = Ask(clicker, "POST", "/api/click", kClick);
  ASSERT_TRUE(click);
  EXPECT_EQ(click->status, 204);
  Client stream(server_->port());
  ASSERT_TRUE(stream.Send(Request("GET", "/api/events", CookieHeader() + SecretHeader())));
  EXPECT_TRUE(stream.ReceiveUntil("text/event-stream"));
  // The header may reach the client before the listener is told of the shell, so this waits
  // instead of looking once.
  EXPECT_TRUE(listener_.WaitForShell());
}

TEST_F(ViewServerTest, APostedTokenBuysTheCookieOnceAndItsPageMovesOnToTheShell) {
  ASSERT_NO_FATAL_FAILURE(Start({}));
  // A second token: the one that Start redeemed is spent.
  const std::string token = server_->NewOpenToken();
  std::optional<Reply> opened = PostToken(server_->port(), host_, token);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->status, 200);
  // Compares the cookie's name and its equals sign only; the value is not checked here.
  EXPECT_NE(opened->head.find("Set-Cookie: " + cookie_.substr(0, cookie_.find('=') + 1)),
            std::string::npos);
  EXPECT_NE(opened->head.find("; HttpOnly; SameSite=Strict"), std::string::npos);
  // The page keeps the secret and moves on by its one script, which its own
  // policy lets run by a nonce of its own.
  EXPECT_EQ(SecretOf(opened->body), secret_);
  EXPECT_NE(opened->body.find("location.replace('/')"), std::string::npos);
  // 15 is the length of the tag's beginning up to and including the quote, so nonce_at is where
  // the 32 characters of the nonce start.
  const size_t nonce_at = opened->body.find("<script nonce=\"") + 15;
  const std::string nonce = opened->body.substr(nonce_at, 32);
  // The nonce in the policy must be the one in the tag, or a browser would refuse to run the
  // page's script.
  EXPECT_NE(opened->head.find("Content-Security-Policy: default-src 'none'; script-src 'nonce-" +
                              nonce + "';"),
            std::string::npos)
      << opened->head;

  // A spent token is told apart from an unknown one by the message, while the status is 403 for
  // both; an empty token counts as unknown.
  struct Case {
    const char* name;
    std::string token;
    const char* says;
  } cases[] = {
      {"posted again", token, "already open in another tab"},
      {"never made", std::string(32, '0'), "no longer valid"},
      {"empty", "", "no longer valid"},
  };
  for (const Case& c : cases) {
    std::optional<Reply> again = PostToken(server_->port(), host_, c.token);
    ASSERT_TRUE(again) << c.name;
    EXPECT_EQ(again->status, 403) << c.name;
    EXPECT_EQ(again->head.find("Set-Cookie"), std::string::npos) << c.name;
    EXPECT_NE(again->body.find(c.says), std::string::npos) << c.name;
  }
  // A token spent by a post is spent for the typed address as well.
  Client typed(server_->port());
  ASSERT_TRUE(typed.Send(Request("GET", "/open?token=" + token, "")));
  std::optional<Reply> redeemed = typed.Read();
  ASSERT_TRUE(redeemed);
  EXPECT_EQ(redeemed->status, 403);
  EXPECT_NE(redeemed->body.find("already open in another tab"), std::string::npos);
}

TEST_F(ViewServerTest, ANewTokenEndsEveryEarlierUnredeemedOne) {
  ASSERT_NO_FATAL_FAILURE(Start({}));
  // None of the three is redeemed here, so the first two can have ended only because a newer one
  // was made.
  const std::string first = server_->NewOpenToken();
  const std::string second = server_->NewOpenToken();
  const std::string newest = server_->NewOpenToken();
  for (const std::string& earlier : {first, second}) {
    std::optional<Reply> posted = PostToken(server_->port(), host_, earlier);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 403);
    EXPECT_EQ(posted->head.find("Set-Cookie"), std::string::npos);
    // The wording for an ended token, not the one for a token already used to open the view.
    EXPECT_NE(posted->body.find("no longer valid"), std::string::npos);
    Client typed(server_->port());
    ASSERT_TRUE(typed.Send(Request("GET", "/open?token=" + earlier, "")));
    std::optional<Reply> opened = typed.Read();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->status, 403);
  }
  // Tried last, so this also shows that refusing the earlier tokens did not use up the newest.
  std::optional<Reply> opened = PostToken(server_->port(), host_, newest);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->status, 200);
}

TEST_F(ViewServerTest, ATokenFormOverItsSmallLimitIsRefusedUnread) {
  ASSERT_NO_FATAL_FAILURE(Start({}));
  Client client(server_->port());
  // The 4096 bytes are announced but not sent. An answer therefore shows that the server decided
  // from the header alone.
  ASSERT_TRUE(client.Send(Request("POST", "/open",
                                  "Origin: null\r\nContent-Length: 4096\r\n"
                                  "Content-Type: application/x-www-form-urlencoded\r\n")));
  std::optional<Reply> reply = client.Read();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 413);
  EXPECT_TRUE(client.WaitClosed());
}

}  // namespace
