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
  friend class Filename;
  // Replaces the text with the parts joined.  On an allocation failure the
  // String is left as it was and the answer is false; the old block is
  // released only after the new one holds the text, so any part may point
  // into this String's own text.
  Bool Assign(std::string_view first, std::string_view second = {},
              std::string_view third = {});
  char* data_ = nullptr;
  std::size_t length_ = 0;
};

// ---- Filename -----------------------------------------------------------
// A file path held as text, with its directory part and its file part.  The
// host treats backslash and slash alike as separators, so text is handed over
// as it is; where the SDK joins two parts it puts '\\' on Windows and '/'
// elsewhere between them.  A path made from text splits at its last
// separator; a path made by SetDirectory, SetFile or operator+ keeps the
// parts it was given, so that SetDirectory(dir) followed by SetFile(name)
// always names dir + separator + name.
class Filename {
 public:
  Filename() = default;
  Filename(const String& path);  // NOLINT: paths are made from text freely
  Filename(const char* path);    // NOLINT

  const String& GetString() const { return path_; }
  Bool IsPopulated() const { return path_.IsPopulated(); }
  // The directory part (for a path made from text: the text up to the last
  // separator; empty when there is none).
  Filename GetDirectory() const;
  // The file part (for a path made from text: the text after the last
  // separator).
  String GetFileString() const;
  // Keeps the file part and puts it below dir (dir's whole text).
  void SetDirectory(const Filename& dir);
  // Keeps the directory part and sets the file part.
  void SetFile(const String& file);
  // dir + separator + name
  friend Filename operator+(const Filename& dir, const String& name);

 private:
  static Filename Join(std::string_view dir, std::string_view file);
  std::string_view DirectoryPart() const;
  std::string_view FilePart() const;

  String path_;
  std::size_t dir_length_ = 0;  // path_[0, dir_length_) is the directory part
  std::size_t file_start_ = 0;  // path_[file_start_, end) is the file part
};

// ---- console and plug-in folder -----------------------------------------
// Writes one line to the host console.
void ApplicationOutput(const String& line);
// The folder of the plug-in's library file, as kept by c4d_main at start.
Filename GeGetPluginPath();

}  // namespace sdk
