/*
 * Hands out LogBuffers from a mutex-guarded free list and takes them back, keeping a count of the
 * buffers on the list.
 */
#include "plugin/lmlog/buffer_pool.h"

namespace lumora::lmlog {

BufferPool::~BufferPool() {
  while (free_ != nullptr) {
    LogBuffer* next = free_->next;
    delete free_;
    free_ = next;
  }
}

LogBuffer* BufferPool::Get() {
  {
    std::lock_guard lock(mu_);
    if (free_ != nullptr) {
      LogBuffer* b = free_;
      free_ = b->next;
      --count_;
      b->next = nullptr;
      b->text.clear();
      return b;
    }
  }
  return new LogBuffer();
}

void BufferPool::Put(LogBuffer* buffer) {
  // Decided by the text's current size, outside the lock: a buffer holding 300 bytes is deleted,
  // and one holding 100 goes back on the list.
  if (buffer->text.size() >= kKeepBelow) {
    delete buffer;
    return;
  }
  std::lock_guard lock(mu_);
  buffer->next = free_;
  free_ = buffer;
  ++count_;
}

size_t BufferPool::FreeCount() {
  std::lock_guard lock(mu_);
  return count_;
}

}  // namespace lumora::lmlog
