/*
 * Prepares the bytes of one overwrite pass and drives its writes. A caller picks a chunk length,
 * fills the chunk once and may repeat it into a longer buffer. It then starts the pass with a
 * write callback. The loop deals just in lengths and counts and never sees the bytes, so the
 * callback must supply them. Nothing is kept between calls.
 */
#include "services/overwrite_pass.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>

#include <ntsecapi.h>
#else
#include <random>
#endif

namespace {

// Random bytes of the system's random source. (The C++ library's random
// device broke the worker threads' state under Wine: a generator seeded from
// it ran off the end of its buffer.)
void FillRandom(std::vector<unsigned char>& bytes) {
#ifdef _WIN32
  if (RtlGenRandom(bytes.data(), static_cast<ULONG>(bytes.size()))) return;
  // Without the source, a generator seeded from the clock still varies.
  ULONGLONG seed = GetTickCount64() ^ (static_cast<ULONGLONG>(GetCurrentThreadId()) << 32);
  for (unsigned char& b : bytes) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    // The top byte is used because the low bits of such a generator repeat after short periods.
    b = static_cast<unsigned char>(seed >> 56);
  }
#else
  std::random_device source;
  std::mt19937 generator{source()};
  std::uniform_int_distribution<int> byte(0, 255);
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(byte(generator));
#endif
}

}  // namespace

size_t OverwriteChunkSize(int pattern, uint64_t size) {
  if (pattern != kPatternRandom) return 65536;
  if (size >= 0x1100 && size < 0x11000) return 4096;
  return 256;
}

std::vector<unsigned char> MakeOverwriteChunk(int pattern, size_t length) {
  std::vector<unsigned char> chunk(length, 0xFF);
  if (pattern == kPatternRandom) FillRandom(chunk);
  return chunk;
}

void RepeatOverwriteChunk(const std::vector<unsigned char>& chunk, uint64_t size,
                          std::vector<unsigned char>* repeated) {
  repeated->clear();
  if (chunk.empty()) return;
  // Rounded up: 10000 bytes need 3 chunks of 4096, and the cap is 65536 / 4096 = 16. The floor of
  // 1 keeps one whole chunk even for size 0.
  uint64_t needed = (size + chunk.size() - 1) / chunk.size();
  size_t copies = static_cast<size_t>(
      std::max<uint64_t>(1, std::min<uint64_t>(needed, kOverwriteWriteBytes / chunk.size())));
  for (size_t i = 0; i < copies; ++i) repeated->insert(repeated->end(), chunk.begin(), chunk.end());
}

OverwriteEnd RunOverwritePass(uint64_t size, size_t chunk, const ChunkWriter& write,
                              const CancelPoll& is_cancelled) {
  bool polls = is_cancelled && size > kCancelPollBytes;
  uint64_t since_poll = 0;
  for (uint64_t done = 0; done < size;) {
    uint32_t length = static_cast<uint32_t>(std::min<uint64_t>(chunk, size - done));
    uint32_t written = 0;
    // Success with no bytes written must end the pass, or the loop would not advance. A short
    // write is fine: the next one covers the rest.
    if (!write(length, &written) || written == 0) return OverwriteEnd::kWriteFailed;
    done += written;
    if (!polls) continue;
    // Tested before this write is added: with 65536-byte writes the count reaches 196608 after
    // three, and the fourth polls without being counted.
    if (since_poll < kCancelPollBytes) {
      since_poll += written;
    } else {
      since_poll = 0;
      if (is_cancelled()) return OverwriteEnd::kCancelled;
    }
  }
  return OverwriteEnd::kDone;
}
