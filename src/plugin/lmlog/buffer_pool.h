// Recycled message buffers, so that logging does not allocate per message.
#pragma once

#include <mutex>
#include <string>

namespace lumora::lmlog {

struct LogBuffer {
  std::string text;
  char scratch[32];  // the header's digits are written here first
  LogBuffer* next = nullptr;
};

// A singly linked free list behind its own lock. Buffers that grew to 256
// bytes or more are dropped instead of kept, so one long message does not pin
// its memory for the rest of the run.
class BufferPool {
 public:
  static constexpr size_t kKeepBelow = 256;
  BufferPool() = default;
  BufferPool(const BufferPool&) = delete;
  BufferPool& operator=(const BufferPool&) = delete;
  ~BufferPool();

  LogBuffer* Get();
  void Put(LogBuffer* buffer);
  size_t FreeCount();

 private:
  std::mutex mu_;
  LogBuffer* free_ = nullptr;
  size_t count_ = 0;
};

}  // namespace lumora::lmlog
