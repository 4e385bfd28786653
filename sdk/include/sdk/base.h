// base.h - memory, strings, file paths and the console: the SDK's services
// that every other part uses.  Memory comes from the host's allocator, so the
// host accounts every block; a String owns one such block.
#pragma once

#include <cstddef>
#include <new>
#include <string_view>
#include <utility>

#include "sdk/types.h"

namespace sdk {

// ---- memory -------------------------------------------------------------
// A zero-filled block from the host, tagged with the request's source
// location; nullptr when none can be had.
void* AllocClear(std::size_t size, const char* file, Int32 line);
void Free(void* block);

// Allocates a zero-filled block of T's size through the host and constructs
// T in it; nullptr (and nothing constructed) when no block comes back.
template <typename T>
T* NewObjClearAt(const char* file, Int32 line) {
  void* block = AllocClear(sizeof(T), file, line);
  if (block == nullptr) return nullptr;
  return ::new (block) T();
}
// Runs T's destructor and returns its block to the host's allocator.
template <typename T>
void DeleteObj(T*& object) {
  if (object == nullptr) return;
  object->~T();
  Free(object);
  object = nullptr;
}
#define NewObjClear(T) ::sdk::NewObjClearAt<T>(__FILE__, __LINE__)

// ---- String -------------------------------------------------------------
// UTF-8 text in a block of the host's allocator.  A String whose allocation
// failed is empty.
class String {
 public:
  String() = default;
  String(const char* utf8);  // NOLINT: strings are made from literals freely
  String(std::string_view utf8);
  String(const String& other);
  String(String&& other) noexcept;
  String& operator=(const String& other);
  String& operator=(String&& other) noexcept;
  ~String();

  std::string_view View() const { return {data_ == nullptr ? "" : data_, length_}; }
  const char* Data() const { return data_ == nullptr ? "" : data_; }
  std::size_t Length() const { return length_; }
  Bool IsEmpty() const { return length_ == 0; }
  Bool IsPopulated() const { return length_ != 0; }

  String& operator+=(const String& other);
  friend String operator+(const String& a, const String& b);
  friend bool operator==(const String& a, const String& b) { return a.View() == b.View(); }

  // Releases the text; the String is empty afterwards.
  void Reset();

 private:
  Bool Assign(std::string_view utf8);
  char* data_ = nullptr;
  std::size_t length_ = 0;
};

// ---- Filename -----------------------------------------------------------
// A file path held as text.  The host treats backslash and slash alike as
// separators, so the text is handed over as it is.
class Filename {
 public:
  Filename() = default;
  Filename(const String& path) : path_(path) {}  // NOLINT
  Filename(const char* path) : path_(path) {}    // NOLINT

  const String& GetString() const { return path_; }
  Bool IsPopulated() const { return path_.IsPopulated(); }
  // The text up to the last separator; empty when there is none.
  Filename GetDirectory() const;
  // The text after the last separator.
  String GetFileString() const;
  // Keeps the file part and puts it below dir.
  void SetDirectory(const Filename& dir);
  // Keeps the directory part and sets the file part.
  void SetFile(const String& file);
  // dir + separator + name
  friend Filename operator+(const Filename& dir, const String& name);

 private:
  String path_;
  String dir_;
  String file_;
  void Rebuild();
};

// ---- console and plug-in folder -----------------------------------------
// Writes one line to the host console.
void ApplicationOutput(const String& line);
// The folder of the plug-in's library file, as kept by c4d_main at start.
Filename GeGetPluginPath();

}  // namespace sdk
