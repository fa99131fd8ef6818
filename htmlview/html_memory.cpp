#include "htmlview/html_memory.h"

#include <bit>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace html_memory {
namespace {

// Small blocks: sizes in steps of 16 bytes, carved from chunks of 64 KiB.
// Large blocks (the arrays and texts of long pages): powers of two, each
// made on its own when none is free.
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer sees each block on its own.
constexpr std::size_t kLargestSmall = 0;
constexpr std::size_t kLargestKept = 0;
#else
constexpr std::size_t kLargestSmall = 512;
constexpr std::size_t kLargestKept = std::size_t{64} << 20;
#endif
constexpr std::size_t kGranule = 16;
constexpr std::size_t kSmallClasses = kLargestSmall / kGranule;
constexpr std::size_t kLargeClasses = 64;
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

// A block size class and the bytes of its blocks.
struct SizeClass {
  std::size_t index;
  std::size_t bytes;
};

SizeClass ClassOf(std::size_t bytes) {
  if (bytes <= kLargestSmall) {
    std::size_t index = (bytes - 1) / kGranule;
    return {index, (index + 1) * kGranule};
  }
  std::size_t rounded = std::bit_ceil(bytes);
  return {kSmallClasses + static_cast<std::size_t>(std::countr_zero(rounded)), rounded};
}

class Pool {
 public:
  void* Take(SizeClass size_class) {
    std::lock_guard<std::mutex> lock(mutex_);
    FreeBlock*& head = free_[size_class.index];
    if (!head) Refill(size_class);
    FreeBlock* block = head;
    head = block->next;
    return block;
  }

  void Give(void* memory, SizeClass size_class) noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    FreeBlock* block = static_cast<FreeBlock*>(memory);
    block->next = free_[size_class.index];
    free_[size_class.index] = block;
  }

 private:
  // A new chunk carved into small blocks, or one new large block.
  void Refill(SizeClass size_class) {
    const bool small = size_class.bytes <= kLargestSmall;
    const std::size_t chunk_bytes = small ? kChunkBytes : size_class.bytes;
    chunks_.push_back(std::make_unique_for_overwrite<std::byte[]>(chunk_bytes));
    std::byte* chunk = chunks_.back().get();
    FreeBlock*& head = free_[size_class.index];
    const std::size_t block_bytes = size_class.bytes;
    for (std::size_t at = chunk_bytes / block_bytes * block_bytes; at > 0; at -= block_bytes) {
      FreeBlock* block = reinterpret_cast<FreeBlock*>(chunk + at - block_bytes);
      block->next = head;
      head = block;
    }
  }

  std::mutex mutex_;
  FreeBlock* free_[kSmallClasses + kLargeClasses] = {};
  std::vector<std::unique_ptr<std::byte[]>> chunks_;
};

// Never destroyed: blocks may be freed while statics go down.
Pool& ThePool() {
  alignas(Pool) static std::byte storage[sizeof(Pool)];
  static Pool* pool = ::new (storage) Pool;
  return *pool;
}

bool IsKept(std::size_t bytes) { return bytes > 0 && bytes <= kLargestKept; }

}  // namespace

void* Allocate(std::size_t bytes) {
  if (!IsKept(bytes)) return ::operator new(bytes);
  return ThePool().Take(ClassOf(bytes));
}

void Free(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (!IsKept(bytes)) {
    ::operator delete(block);
    return;
  }
  ThePool().Give(block, ClassOf(bytes));
}

}  // namespace html_memory
