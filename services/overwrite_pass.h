#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Overwrite patterns: every byte 0xFF, or random bytes.
inline constexpr int kPatternOnes = 0;
inline constexpr int kPatternRandom = 1;

// The length of the one buffer that is written over and over through a file
// of `size` bytes.
size_t OverwriteChunkSize(int pattern, uint64_t size);

// The buffer's content, filled once per pass: random bytes come from the
// system's random source.
std::vector<unsigned char> MakeOverwriteChunk(int pattern, size_t length);

// The longest write of a pass.
inline constexpr size_t kOverwriteWriteBytes = 65536;

// The chunk repeated as often as fits into kOverwriteWriteBytes and is needed
// for `size` bytes: written over and over, it puts the same bytes into the
// file as the chunk itself, in fewer writes. Replaces what `repeated` held,
// keeping its storage.
void RepeatOverwriteChunk(const std::vector<unsigned char>& chunk, uint64_t size,
                          std::vector<unsigned char>* repeated);

// Only a pass that has a reporter and is longer than this polls for cancel.
inline constexpr uint64_t kCancelPollBytes = 150000;

enum class OverwriteEnd { kDone, kCancelled, kWriteFailed };

// Writes `length` bytes at the current position; false (or no byte written)
// is a failed write.
using ChunkWriter = std::function<bool(uint32_t length, uint32_t* written)>;
using CancelPoll = std::function<bool()>;

// Covers `size` bytes with writes of at most `chunk` bytes. With a poll, a
// pass longer than kCancelPollBytes asks it after every write that finds
// kCancelPollBytes or more counted since the last poll.
OverwriteEnd RunOverwritePass(uint64_t size, size_t chunk, const ChunkWriter& write,
                              const CancelPoll& is_cancelled);
