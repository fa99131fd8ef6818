/*
 * Keeps one byte vector per thread in a fiber-local slot, created on the thread's first call and
 * freed by the slot's callback.
 */
#include "services/thread_buffer.h"

#include <windows.h>

#include <memory>

namespace {

using Buffer = std::vector<unsigned char>;

void WINAPI FreeBuffer(void* buffer) {
  std::unique_ptr<Buffer> owned(static_cast<Buffer*>(buffer));
}

DWORD BufferIndex() {
  static const DWORD index = FlsAlloc(&FreeBuffer);
  return index;
}

}  // namespace

std::vector<unsigned char>* ThreadByteBuffer() {
  const DWORD index = BufferIndex();
  if (index == FLS_OUT_OF_INDEXES) return nullptr;
  if (auto* buffer = static_cast<Buffer*>(FlsGetValue(index))) return buffer;
  auto owned = std::make_unique<Buffer>();
  // Ownership passes to the slot only once it is stored; on failure `owned` still frees the
  // buffer.
  if (!FlsSetValue(index, owned.get())) return nullptr;
  return owned.release();  // freed as the thread ends
}
