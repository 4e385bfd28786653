// abi/memory.cpp - the memory and console sub-tables: zero-filled blocks
// tagged with the source location that asked for them (a leak report names
// its origin), and the console's lines.
#include <cstdlib>

#include "host_impl.h"

namespace host {
namespace {

void* allocate(size_t size, const char* file, int32_t line) {
  Host::Impl* h = live();
  if (h == nullptr) return nullptr;
  if (h->faults.should_fail(Fault::Allocate, file == nullptr ? "?" : file)) return nullptr;
  // calloc(0) may answer null; every request gets its own block.
  void* block = std::calloc(size == 0 ? 1 : size, 1);
  if (block == nullptr) return nullptr;
  h->abi.blocks.insert(block);
  h->accounting.acquire_at("memory", block, file, line);
  return block;
}

// A block the host did not hand out (or already took back) is left alone,
// since freeing it would corrupt the heap, and reported as misuse.
void release(void* block) {
  Host::Impl* h = live();
  if (h == nullptr || block == nullptr) return;
  if (h->take_back(h->abi.blocks, block, "memory", "memory")) std::free(block);
}

void print(const char* text, size_t length) {
  Host::Impl* h = live();
  if (h == nullptr) return;
  h->print(text_of(text, length));
}

constexpr TaviskMemoryTable kMemory{sizeof(TaviskMemoryTable), allocate, release};
constexpr TaviskConsoleTable kConsole{sizeof(TaviskConsoleTable), print};

}  // namespace

const TaviskMemoryTable* memory_table() { return &kMemory; }
const TaviskConsoleTable* console_table() { return &kConsole; }

}  // namespace host
