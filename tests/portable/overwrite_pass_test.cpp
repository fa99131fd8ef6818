/*
 * Checks how a file's size and pattern decide the chunks of an overwrite pass, what those chunks
 * hold, and how the pass ends. No real file is written: Simulate asks OverwriteChunkSize for the
 * chunk length and gives RunOverwritePass a writer and a poll that only record their calls. The
 * chunk builders are tested apart from the pass, on the buffers they return.
 */
#include "services/overwrite_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A run of equal writes: length, how many.
using Runs = std::vector<std::pair<uint32_t, int>>;

struct Pass {
  Runs writes;
  std::vector<int> polls;  // 1-based numbers of the writes after which it polled
  OverwriteEnd end;
};

// Runs a pass whose writes all succeed; the poll answers "cancelled" at its
// `cancel_at`-th call (0: never). Without `with_poll` there is no reporter.
Pass Simulate(int pattern, uint64_t size, bool with_poll, int cancel_at = 0) {
  Pass pass;
  int written_count = 0;
  ChunkWriter write = [&](uint32_t length, uint32_t* written) {
    ++written_count;
    // Equal neighbouring lengths are folded into one run, so the 76294 writes of a 5000000000-byte
    // file compare as two entries.
    if (!pass.writes.empty() && pass.writes.back().first == length) {
      ++pass.writes.back().second;
    } else {
      pass.writes.push_back({length, 1});
    }
    *written = length;
    return true;
  };
  CancelPoll poll;
  if (with_poll) {
    poll = [&] {
      pass.polls.push_back(written_count);
      // The poll is recorded before the comparison, so the count is at least 1 here and a
      // `cancel_at` of 0 cannot match.
      return static_cast<int>(pass.polls.size()) == cancel_at;
    };
  }
  pass.end = RunOverwritePass(size, OverwriteChunkSize(pattern, size), write, poll);
  return pass;
}

TEST(OverwritePass, ChunkSizeByPatternAndFileSize) {
  // The random pattern's sizes sit on both sides of two limits: 4352 is 4096 + 256, where the
  // chunk grows from 256 to 4096, and 69632 is 65536 + 4096, where it drops back to 256. The ones
  // pattern keeps 65536 even for an empty file.
  struct Case {
    int pattern;
    uint64_t size;
    size_t chunk;
  } cases[] = {
      {kPatternOnes, 0, 65536},          {kPatternOnes, 100, 65536},
      {kPatternOnes, 1ull << 33, 65536}, {kPatternRandom, 0, 256},
      {kPatternRandom, 4351, 256},       {kPatternRandom, 4352, 4096},
      {kPatternRandom, 69631, 4096},     {kPatternRandom, 69632, 256},
      {kPatternRandom, 1ull << 30, 256},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OverwriteChunkSize(c.pattern, c.size), c.chunk) << c.pattern << " " << c.size;
  }
}

TEST(OverwritePass, WritesCoverTheFileInChunks) {
  // The last write is cut to what is left: 4351 is 16 * 256 + 255, and 5000000000 is 76293 * 65536
  // + 61952. The latter size does not fit 32 bits, so a narrower counter would show here. An empty
  // file gets no write and still ends as done.
  struct Case {
    int pattern;
    uint64_t size;
    Runs writes;
  } cases[] = {
      {kPatternRandom, 0, {}},
      {kPatternRandom, 4351, {{256, 16}, {255, 1}}},
      {kPatternRandom, 4352, {{4096, 1}, {256, 1}}},
      {kPatternRandom, 69632, {{256, 272}}},
      {kPatternOnes, 100000, {{65536, 1}, {34464, 1}}},
      {kPatternOnes, 5000000000ull, {{65536, 76293}, {61952, 1}}},
  };
  for (const Case& c : cases) {
    Pass pass = Simulate(c.pattern, c.size, false);
    EXPECT_EQ(pass.writes, c.writes) << c.size;
    EXPECT_EQ(pass.end, OverwriteEnd::kDone);
  }
}

TEST(OverwritePass, PollsEveryFourth64KWriteOnlyAbove150000BytesWithAReporter) {
  EXPECT_TRUE(Simulate(kPatternOnes, 150000, true).polls.empty());
  EXPECT_TRUE(Simulate(kPatternOnes, 10000000, false).polls.empty());
  // 10000000 bytes take 153 writes, enough for the three polls compared below.
  Pass pass = Simulate(kPatternOnes, 10000000, true);
  ASSERT_GE(pass.polls.size(), 3u);
  EXPECT_EQ(std::vector<int>(pass.polls.begin(), pass.polls.begin() + 3),
            (std::vector<int>{4, 8, 12}));
  EXPECT_EQ(pass.end, OverwriteEnd::kDone);
}

TEST(OverwritePass, CancelStopsAtThePoll) {
  // The first poll comes after the fourth write and cancels, so no fifth write may follow.
  Pass pass = Simulate(kPatternOnes, 10000000, true, 1);
  EXPECT_EQ(pass.writes, (Runs{{65536, 4}}));
  EXPECT_EQ(pass.end, OverwriteEnd::kCancelled);
}

TEST(OverwritePass, FailedOrEmptyWriteEndsThePassAsFailed) {
  struct Case {
    bool ok;
    uint32_t written;
  } cases[] = {{false, 0}, {false, 100}, {true, 0}};
  // The third of 16 writes goes wrong. A reported failure counts even when 100 bytes went out, and
  // a success that wrote 0 bytes counts as a failure too, since the pass would not advance.
  for (const Case& c : cases) {
    int calls = 0;
    ChunkWriter write = [&](uint32_t length, uint32_t* written) {
      *written = ++calls < 3 ? length : c.written;
      return calls < 3 || c.ok;
    };
    EXPECT_EQ(RunOverwritePass(1000000, 65536, write, nullptr), OverwriteEnd::kWriteFailed);
    EXPECT_EQ(calls, 3);
  }
}

TEST(OverwritePass, ChunkContentByPattern) {
  std::vector<unsigned char> ones = MakeOverwriteChunk(kPatternOnes, 65536);
  ASSERT_EQ(ones.size(), 65536u);
  EXPECT_TRUE(std::all_of(ones.begin(), ones.end(), [](unsigned char b) { return b == 0xFF; }));

  std::vector<unsigned char> first = MakeOverwriteChunk(kPatternRandom, 4096);
  std::vector<unsigned char> second = MakeOverwriteChunk(kPatternRandom, 4096);
  ASSERT_EQ(first.size(), 4096u);
  EXPECT_NE(first, second);
  // An even spread gives each value about 16 hits, so the limits of 64 hits and 200 distinct
  // values leave wide room for chance.
  std::vector<int> seen(256);
  for (unsigned char b : first) ++seen[b];
  // 4096 draws over 256 values: each value far from absent or dominant.
  EXPECT_LT(*std::max_element(seen.begin(), seen.end()), 64);
  EXPECT_GT(std::count_if(seen.begin(), seen.end(), [](int n) { return n > 0; }), 200);
}

TEST(OverwritePass, RepeatedChunkFillsOneWriteWithWholeChunksNoMoreThanTheFileNeeds) {
  struct Case {
    size_t chunk;
    uint64_t size;
    size_t length;
  } cases[] = {
      {256, 0, 256},      {256, 100, 256},      {256, 257, 512},     {256, 69632, 65536},
      {4096, 5000, 8192}, {4096, 69631, 65536}, {65536, 100, 65536}, {65536, 1ull << 33, 65536},
  };
  // The length is the file size rounded up to whole chunks, at least one chunk and at most 65536:
  // 257 gives 2 * 256 = 512, while 69631 would need 17 * 4096 = 69632 and is held to 65536.
  for (const Case& c : cases) {
    std::vector<unsigned char> chunk = MakeOverwriteChunk(kPatternRandom, c.chunk);
    std::vector<unsigned char> repeated(3, 0);  // what it held goes
    RepeatOverwriteChunk(chunk, c.size, &repeated);
    ASSERT_EQ(repeated.size(), c.length) << c.chunk << " " << c.size;
    for (size_t at = 0; at < repeated.size(); at += c.chunk) {
      EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), repeated.begin() + at)) << at;
    }
  }
}

}  // namespace
