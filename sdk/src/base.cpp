// base.cpp - memory, strings, file paths, the console and the plug-in
// folder.  Every block comes from the host's allocator, so the host accounts
// for each String and each object made with NewObjClear.
#include "sdk/base.h"

#include <cstring>

#include "host_access.h"

namespace sdk {

// ---- memory -------------------------------------------------------------
void* AllocClear(std::size_t size, const char* file, Int32 line) {
  const TaviskMemoryTable* memory = detail::Memory();
  if (memory == nullptr) return nullptr;
  void* block = memory->allocate(size, file, line);
  // The host promises zeros; clearing here keeps that promise whatever host.
  if (block != nullptr) std::memset(block, 0, size);
  return block;
}

// A null block is accepted, so a String without text can be reset or destroyed at no cost. Without
// a host memory table the call does nothing.
void Free(void* block) {
  if (block == nullptr) return;
  const TaviskMemoryTable* memory = detail::Memory();
  if (memory != nullptr) memory->release(block);
}

// ---- String -------------------------------------------------------------
String::String(const char* utf8) {
  if (utf8 != nullptr) Assign(utf8);
}

String::String(std::string_view utf8) { Assign(utf8); }

String::String(const String& other) { Assign(other.View()); }

// The source ends with a null block and length 0, so its destructor releases nothing and the text
// has one owner.
String::String(String&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), length_(std::exchange(other.length_, 0)) {}

String& String::operator=(const String& other) {
  // A failed Assign keeps the old text, which would pass for the copied one; Reset makes the
  // failure show as an empty String.
  if (this != &other && !Assign(other.View())) Reset();
  return *this;
}

String& String::operator=(String&& other) noexcept {
  // Without this check a self-move would free its own text in Reset.
  if (this == &other) return *this;
  Reset();
  data_ = std::exchange(other.data_, nullptr);
  length_ = std::exchange(other.length_, 0);
  return *this;
}

String::~String() { Reset(); }

void String::Reset() {
  Free(data_);
  data_ = nullptr;
  length_ = 0;
}

// Joins the parts in a new block and drops the old one only after the copy, so a part may view
// this String's own text, as operator+= does. For "ab" += "cd" the length is 4 and the block 5
// bytes; its last byte stays zero from AllocClear and ends the text.
Bool String::Assign(std::string_view first, std::string_view second, std::string_view third) {
  const std::string_view parts[] = {first, second, third};
  std::size_t length = 0;
  for (const std::string_view part : parts) length += part.size();
  // Empty text holds no block at all, and setting it cannot fail.
  if (length == 0) {
    Reset();
    return true;
  }
  auto* block = static_cast<char*>(AllocClear(length + 1, __FILE__, __LINE__));
  if (block == nullptr) return false;
  char* end = block;
  for (const std::string_view part : parts) {
    // An empty view may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (part.empty()) continue;
    std::memcpy(end, part.data(), part.size());
    end += part.size();
  }
  Reset();
  data_ = block;
  length_ = length;
  return true;
}

// On an allocation failure the String keeps its text rather than losing it.
String& String::operator+=(const String& other) {
  Assign(View(), other.View());
  return *this;
}

String operator+(const String& a, const String& b) {
  String joined;
  // When the allocation fails the sum is empty, not just the first operand.
  joined.Assign(a.View(), b.View());
  return joined;
}

// ---- Filename -----------------------------------------------------------
namespace {

#if defined(_WIN32)
constexpr char kJoinSeparator = '\\';
#else
constexpr char kJoinSeparator = '/';
#endif

constexpr std::string_view kSeparators = "\\/";

bool IsSeparator(char c) { return kSeparators.find(c) != std::string_view::npos; }

}  // namespace

Filename::Filename(const String& path) : path_(path) {
  // For "a/b.png" the last separator is at 1, so the directory part has length 1 and the file part
  // starts at 2. For "/x" it is at 0, and both values are 1.
  const std::size_t last = path_.View().find_last_of(kSeparators);
  if (last == std::string_view::npos) return;
  // A separator at the very start is the root, which stays a directory.
  dir_length_ = last == 0 ? 1 : last;
  file_start_ = last + 1;
}

Filename::Filename(const char* path) : Filename(String(path)) {}

// On an allocation failure the result is empty, like a String's.
Filename Filename::Join(std::string_view dir, std::string_view file) {
  // A separator goes in only between two non-empty parts, and only when the directory does not end
  // in one. "res" and "a.png" give lengths 3 and 4 for the directory and the file start; "res/"
  // gives 4 and 4.
  const bool separate = !dir.empty() && !file.empty() && !IsSeparator(dir.back());
  const char separator[1] = {kJoinSeparator};
  Filename joined;
  if (!joined.path_.Assign(dir, std::string_view(separator, separate ? 1 : 0), file)) {
    return Filename();
  }
  // The split follows the two arguments and is not searched for again, so a file argument "a/b"
  // stays whole as the file part.
  joined.dir_length_ = dir.size();
  joined.file_start_ = dir.size() + (separate ? 1 : 0);
  return joined;
}

std::string_view Filename::DirectoryPart() const { return path_.View().substr(0, dir_length_); }

std::string_view Filename::FilePart() const { return path_.View().substr(file_start_); }

Filename Filename::GetDirectory() const { return Filename(String(DirectoryPart())); }

String Filename::GetFileString() const { return String(FilePart()); }

// FilePart views the path that this assignment replaces; that works because Join has copied it
// into a separate Filename by then.
void Filename::SetDirectory(const Filename& dir) { *this = Join(dir.path_.View(), FilePart()); }

void Filename::SetFile(const String& file) { *this = Join(DirectoryPart(), file.View()); }

Filename operator+(const Filename& dir, const String& name) {
  return Filename::Join(dir.path_.View(), name.View());
}

// ---- console and plug-in folder -----------------------------------------
void ApplicationOutput(const String& line) {
  const TaviskConsoleTable* console = detail::Console();
  if (console != nullptr) console->print(line.Data(), line.Length());
}

Filename GeGetPluginPath() {
  return Filename(String(detail::PluginLibraryPath())).GetDirectory();
}

// ---- text results ---------------------------------------------------------
namespace detail {
namespace {

// The length comparison detects a failed allocation: for 5 characters out would be left with
// length 0, and the answer is 0. Null text counts as empty text and succeeds.
int32_t WriteIntoString(void* user, const char* text, std::size_t length) {
  auto& out = *static_cast<String*>(user);
  if (text == nullptr) length = 0;
  out = String(std::string_view(text == nullptr ? "" : text, length));
  return out.Length() == length ? 1 : 0;
}

}  // namespace

// The sink only points at out, so out must outlive the host call that uses it.
TaviskTextSink SinkInto(String& out) { return TaviskTextSink{&out, &WriteIntoString}; }

}  // namespace detail
}  // namespace sdk
