#include "htmlview/html_memory.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace html_memory {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer sees each block on its own.
constexpr std::size_t kLargestPooled = 0;
#else
constexpr std::size_t kLargestPooled = 512;
#endif
constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = kLargestPooled / kGranule;
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

class Pool {
 public:
  void* Take(std::size_t size_class) {
    std::lock_guard<std::mutex> lock(mutex_);
    FreeBlock*& head = free_[size_class];
    if (!head) Refill(size_class);
    FreeBlock* block = head;
    head = block->next;
    return block;
  }

  void Give(void* memory, std::size_t size_class) noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    FreeBlock* block = static_cast<FreeBlock*>(memory);
    block->next = free_[size_class];
    free_[size_class] = block;
  }

 private:
  // Carves a new chunk into blocks of the class.
  void Refill(std::size_t size_class) {
    const std::size_t block_bytes = (size_class + 1) * kGranule;
    chunks_.push_back(std::make_unique<std::byte[]>(kChunkBytes));
    std::byte* chunk = chunks_.back().get();
    FreeBlock*& head = free_[size_class];
    for (std::size_t at = kChunkBytes / block_bytes * block_bytes; at > 0; at -= block_bytes) {
      FreeBlock* block = reinterpret_cast<FreeBlock*>(chunk + at - block_bytes);
      block->next = head;
      head = block;
    }
  }

  std::mutex mutex_;
  FreeBlock* free_[kClasses + 1] = {};
  std::vector<std::unique_ptr<std::byte[]>> chunks_;
};

// Never destroyed: blocks may be freed while statics go down.
Pool& ThePool() {
  alignas(Pool) static std::byte storage[sizeof(Pool)];
  static Pool* pool = ::new (storage) Pool;
  return *pool;
}

std::size_t ClassOf(std::size_t bytes) { return (bytes - 1) / kGranule; }

}  // namespace

void* Allocate(std::size_t bytes) {
  if (bytes == 0 || bytes > kLargestPooled) return ::operator new(bytes);
  return ThePool().Take(ClassOf(bytes));
}

void Free(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (bytes == 0 || bytes > kLargestPooled) {
    ::operator delete(block);
    return;
  }
  ThePool().Give(block, ClassOf(bytes));
}

}  // namespace html_memory
