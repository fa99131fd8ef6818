/*
 * Runs CDownloader against a scripted HTTP server on the loopback address and checks what it
 * reports after success, error pages, cut-off bodies, exceeded limits and a refused connection.
 * Tests script the server's steps, call Fetch, which starts the download and waits for its end,
 * and only then read the results. Completeness and data are checked apart, since a download that
 * is not complete may still hold an error page or part of a body.
 */
#include "services/downloader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/loopback_http_server.h"

namespace {

using Step = LoopbackHttpServer::Step;

// Null data becomes an empty string, and passing the size keeps a NUL inside the body from cutting
// it short.
std::string Body(const CDownloader& downloader) {
  return downloader.GetData() ? std::string(downloader.GetData(), downloader.GetSize())
                              : std::string();
}

void Fetch(CDownloader& downloader, const std::string& url) {
  // A failed ASSERT returns from this helper alone, so the calling test still goes on to its own
  // checks.
  ASSERT_NE(downloader.Start(url.c_str()), nullptr);
  downloader.Wait();
  EXPECT_FALSE(downloader.IsRunning());
}

TEST(CDownloader, DeliversABodyThatArrivesInChunksWholeAndInOrder) {
  std::string body(100000, 'x');
  // A repeating alphabet lets the comparison notice chunks joined in the wrong order, which the
  // size alone would not show.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
  std::string whole = LoopbackHttpServer::Response("200 OK", body);
  LoopbackHttpServer server(
      {{whole.substr(0, 300)}, {whole.substr(300, 50000), 50}, {whole.substr(50300), 50}});
  ASSERT_TRUE(server.IsListening());
  CDownloader downloader;
  Fetch(downloader, server.Url("/list.txt"));
  EXPECT_TRUE(downloader.IsComplete());
  EXPECT_EQ(downloader.GetStatus(), 200u);
  ASSERT_EQ(downloader.GetSize(), 100000);
  EXPECT_EQ(Body(downloader), body);
  // The NUL after the last byte is not counted in the size.
  EXPECT_EQ(downloader.GetData()[downloader.GetSize()], '\0');
}

TEST(CDownloader, AnEmptyBodyLeavesNoData) {
  LoopbackHttpServer server({{LoopbackHttpServer::Response("200 OK", "")}});
  CDownloader downloader;
  Fetch(downloader, server.Url("/"));
  EXPECT_TRUE(downloader.IsComplete());
  EXPECT_EQ(downloader.GetData(), nullptr);
  EXPECT_EQ(downloader.GetSize(), 0);
}

TEST(CDownloader, AnErrorPageIsDeliveredButNotComplete) {
  for (const char* status : {"404 Not Found", "500 Internal Server Error", "301 Moved"}) {
    LoopbackHttpServer server({{LoopbackHttpServer::Response(status, "no such list\n")}});
    CDownloader downloader;
    Fetch(downloader, server.Url("/missing"));
    EXPECT_FALSE(downloader.IsComplete()) << status;
    EXPECT_EQ(Body(downloader), "no such list\n") << status;
  }
}

TEST(CDownloader, ATruncatedBodyIsNotComplete) {
  // The head promises 1000 bytes but only 500 follow, so the end of the connection must not pass
  // for the end of the body.
  std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n";
  LoopbackHttpServer server({{head + std::string(500, 'a')}});
  CDownloader downloader;
  Fetch(downloader, server.Url("/"));
  EXPECT_FALSE(downloader.IsComplete());
  EXPECT_LE(downloader.GetSize(), 500);
}

TEST(CDownloader, ABodyOverTheSizeLimitIsNotComplete) {
  // With a length the excess can be seen in the head; without one it shows only as the bytes
  // arrive.
  for (bool with_length : {true, false}) {
    LoopbackHttpServer server(
        {{LoopbackHttpServer::Response("200 OK", std::string(5000, 'a'), with_length)}});
    CDownloader downloader;
    downloader.SetLimits(1000, CDownloader::kDefaultTimeLimitMs);
    Fetch(downloader, server.Url("/"));
    EXPECT_FALSE(downloader.IsComplete()) << with_length;
    EXPECT_LE(downloader.GetSize(), 1000) << with_length;
  }
}

TEST(CDownloader, ASlowServerRunsOutOfTime) {
  // Without the time limit this body would arrive whole after four seconds.
  std::vector<Step> steps = {{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"}};
  for (int i = 0; i < 40; ++i) steps.push_back({"a.example\n", 100});
  LoopbackHttpServer server(steps);
  CDownloader downloader;
  downloader.SetLimits(CDownloader::kDefaultMaxBytes, 500);
  Fetch(downloader, server.Url("/"));
  EXPECT_FALSE(downloader.IsComplete());
  // The 40 pieces of 10 bytes make 400, so a smaller size shows that the download stopped early.
  EXPECT_LT(downloader.GetSize(), 400);
}

TEST(CDownloader, AServerThatStallsRunsOutOfTime) {
  LoopbackHttpServer server(
      {{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nfirst\n"}, {"second\n", 20000}});
  CDownloader downloader;
  downloader.SetLimits(CDownloader::kDefaultMaxBytes, 500);
  Fetch(downloader, server.Url("/"));
  EXPECT_FALSE(downloader.IsComplete());
}

TEST(CDownloader, AServerThatNeverAnswersRunsOutOfTime) {
  // Here even the head is held back, so the limit must also cover the wait for the first answer.
  LoopbackHttpServer server({{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nlate\n", 20000}});
  CDownloader downloader;
  downloader.SetLimits(CDownloader::kDefaultMaxBytes, 500);
  Fetch(downloader, server.Url("/"));
  EXPECT_FALSE(downloader.IsComplete());
}

TEST(CDownloader, AnUnreachableServerGivesNothing) {
  int port = LoopbackHttpServer::ClosedPort();
  ASSERT_NE(port, 0);
  CDownloader downloader;
  // Start is still expected to succeed; the failed connection shows only in the results after the
  // wait.
  Fetch(downloader, "http://127.0.0.1:" + std::to_string(port) + "/list.txt");
  EXPECT_FALSE(downloader.IsComplete());
  EXPECT_EQ(downloader.GetData(), nullptr);
  EXPECT_EQ(downloader.GetSize(), 0);
}

TEST(CDownloader, StartingAgainDiscardsTheFirstBody) {
  LoopbackHttpServer first({{LoopbackHttpServer::Response("200 OK", "first body")}});
  LoopbackHttpServer second({{LoopbackHttpServer::Response("200 OK", "2nd")}});
  CDownloader downloader;
  Fetch(downloader, first.Url("/"));
  EXPECT_EQ(Body(downloader), "first body");
  // The second body is shorter than the first, so leftover bytes of the first would show.
  Fetch(downloader, second.Url("/"));
  EXPECT_EQ(Body(downloader), "2nd");
  EXPECT_TRUE(downloader.IsComplete());
}

}  // namespace
