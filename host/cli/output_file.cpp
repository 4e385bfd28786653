// output_file.cpp - writing an output file whole or not at all: a temporary
// file created exclusively beside the target, filled through a buffered
// stream, synced and renamed over the target; in place for a FIFO or a
// character device.  The system calls differ between POSIX and Windows; the
// steps are the same.
#include "output_file.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <system_error>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#if !defined(NOMINMAX)
#define NOMINMAX  // std::min, not the macro
#endif
#include <windows.h>

#include <mutex>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#endif

namespace cli {
namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
using Handle = HANDLE;
const Handle kNoHandle = INVALID_HANDLE_VALUE;
using NativeChar = wchar_t;
// Windows folders limit a name to 255 UTF-16 units.
constexpr std::size_t kDefaultNameLimit = 255;
std::error_code last_error() { return {int(GetLastError()), std::system_category()}; }
#else
using Handle = int;
constexpr Handle kNoHandle = -1;
using NativeChar = char;
constexpr std::size_t kDefaultNameLimit = NAME_MAX;
std::error_code last_error() { return {errno, std::generic_category()}; }
#endif
using NativeString = std::basic_string<NativeChar>;

// ---- raw writes --------------------------------------------------------------------

// Writes all of data, or answers the system's reason.
std::error_code write_all(Handle file, const char* data, std::size_t size) {
  while (size > 0) {
#if defined(_WIN32)
    const DWORD chunk = size > (1u << 30) ? DWORD(1u << 30) : DWORD(size);
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, nullptr)) return last_error();
#else
    const ssize_t written = ::write(file, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
#endif
    if (written == 0) return std::make_error_code(std::errc::io_error);
    data += written;
    size -= std::size_t(written);
  }
  return {};
}

// An output stream's buffer over an open file.  The first failed write is
// kept, so that the caller can give the system's reason for it.
class FileBuffer : public std::streambuf {
 public:
  explicit FileBuffer(Handle file) : file_(file) { setp(buffer_, buffer_ + sizeof buffer_); }
  FileBuffer(const FileBuffer&) = delete;
  FileBuffer& operator=(const FileBuffer&) = delete;
  const std::error_code& failure() const { return failure_; }

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (n >= epptr() - pptr()) {  // larger than what is left: straight through
      if (!drain()) return 0;
      if (n >= std::streamsize(sizeof buffer_)) {
        failure_ = write_all(file_, s, std::size_t(n));
        return failure_ ? 0 : n;
      }
    }
    std::memcpy(pptr(), s, std::size_t(n));
    pbump(int(n));
    return n;
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  bool drain() {
    if (failure_) return false;
    failure_ = write_all(file_, pbase(), std::size_t(pptr() - pbase()));
    setp(buffer_, buffer_ + sizeof buffer_);
    return !failure_;
  }

  Handle file_;
  std::error_code failure_;
  char buffer_[1 << 16];
};

// ---- removal of the temporary file when the program is ended ---------------------

#if defined(_WIN32)
// A console control event (Ctrl+C, Ctrl+Break, the console closing) runs
// its handler on a thread of its own: the mutex keeps the removal and the
// rename apart.  The file is open with FILE_SHARE_DELETE, so deleting it
// succeeds and it goes when the process closes it.
std::mutex g_temp_mutex;
NativeString g_temp_path;
bool g_temp_armed = false;

BOOL WINAPI remove_temp_on_event(DWORD) {
  std::lock_guard<std::mutex> lock(g_temp_mutex);
  if (g_temp_armed) DeleteFileW(g_temp_path.c_str());
  return FALSE;  // the default handler ends the process
}

// arm and disarm run inside exclusive(), as on POSIX.
class SignalGuard {
 public:
  // Runs step with no removal in between: the creation, the rename, or the
  // removal itself.
  template <class F>
  auto exclusive(F&& step) {
    std::lock_guard<std::mutex> lock(g_temp_mutex);
    return step();
  }

  SignalGuard() { SetConsoleCtrlHandler(remove_temp_on_event, TRUE); }
  ~SignalGuard() {
    exclusive([this] {
      disarm();
      return 0;
    });
    SetConsoleCtrlHandler(remove_temp_on_event, FALSE);
  }
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;
  void arm(const NativeString& path) {
    g_temp_path = path;
    g_temp_armed = true;
  }
  void disarm() { g_temp_armed = false; }
};
#else
// The handler may use only what is safe in a signal handler: the path lies
// in a fixed buffer, the flag is a sig_atomic_t, and unlink and raise are
// async-signal-safe.  The signals are blocked while the file is created and
// while it is renamed, so the handler never sees a half-set path, never
// misses a created file and never removes a renamed one.
constexpr int kEndSignals[] = {SIGINT, SIGTERM};
char g_temp_path[PATH_MAX];
volatile std::sig_atomic_t g_temp_armed = 0;

extern "C" void remove_temp_on_signal(int signal_number) {
  if (g_temp_armed != 0) ::unlink(g_temp_path);
  // SA_RESETHAND has put back the default action: end as the signal says.
  ::raise(signal_number);
}

class SignalGuard {
 public:
  // Runs step with the signals held back: the creation, the rename, or the
  // removal itself.
  template <class F>
  auto exclusive(F&& step) {
    sigset_t block, old;
    sigemptyset(&block);
    for (const int s : kEndSignals) sigaddset(&block, s);
    sigprocmask(SIG_BLOCK, &block, &old);
    auto result = step();
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return result;
  }

  SignalGuard() {
    struct sigaction action {};
    action.sa_handler = remove_temp_on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
      sigaction(kEndSignals[i], nullptr, &old_[i]);
      // A signal the program was started to ignore stays ignored.
      installed_[i] = old_[i].sa_handler != SIG_IGN && sigaction(kEndSignals[i], &action, nullptr) == 0;
    }
  }
  ~SignalGuard() {
    exclusive([this] {
      disarm();
      return 0;
    });
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
      if (installed_[i]) sigaction(kEndSignals[i], &old_[i], nullptr);
  }
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;
  // The caller has made sure that the path fits.
  void arm(const NativeString& path) {
    std::memcpy(g_temp_path, path.c_str(), path.size() + 1);
    g_temp_armed = 1;
  }
  void disarm() { g_temp_armed = 0; }

 private:
  struct sigaction old_[std::size(kEndSignals)] {};
  bool installed_[std::size(kEndSignals)] = {};
};
#endif

// ---- the temporary file ---------------------------------------------------------------

// The longest name the folder takes.
std::size_t name_limit(const fs::path& folder) {
#if defined(_WIN32)
  (void)folder;
  return kDefaultNameLimit;
#else
  const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? std::size_t(limit) : kDefaultNameLimit;
#endif
}

std::uint64_t random_word() {
  static std::atomic<std::uint64_t> counter{0};
  std::random_device device;
  const std::uint64_t time =
      std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  return (std::uint64_t(device()) << 32 ^ device()) ^ time * 0x9E3779B97F4A7C15u ^
         ++counter;
}

// A unit that continues a character: a UTF-8 continuation byte, or the low
// half of a UTF-16 surrogate pair.
bool continues_character(NativeChar c) {
#if defined(_WIN32)
  return c >= 0xDC00 && c <= 0xDFFF;
#else
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
#endif
}

// ".NAME.XXXXXXXXXXXXXXXX.tmp" beside the target, NAME cut, between whole
// characters, to keep the whole within the folder's limit.
NativeString temp_name(const NativeString& target_name, std::size_t limit) {
  static constexpr char kDigits[] = "0123456789abcdef";
  NativeString tag;
  for (std::uint64_t word = random_word(), i = 0; i < 16; ++i, word >>= 4)
    tag += NativeChar(kDigits[word & 15]);
  const NativeString dot(1, NativeChar('.'));
  const NativeString tail = dot + tag + dot + NativeString{'t', 'm', 'p'};
  const std::size_t room = limit > tail.size() + 1 ? limit - tail.size() - 1 : 0;
  std::size_t keep = std::min(room, target_name.size());
  while (keep > 0 && keep < target_name.size() && continues_character(target_name[keep])) --keep;
  return dot + target_name.substr(0, keep) + tail;
}

std::error_code close_file(Handle file) {
#if defined(_WIN32)
  return CloseHandle(file) ? std::error_code() : last_error();
#else
  return ::close(file) == 0 ? std::error_code() : last_error();
#endif
}

std::error_code sync_file(Handle file) {
#if defined(_WIN32)
  return FlushFileBuffers(file) ? std::error_code() : last_error();
#else
  return ::fsync(file) == 0 ? std::error_code() : last_error();
#endif
}

// A created temporary file: removed again unless it was renamed into place,
// also when filling it throws.
class TempFile {
 public:
  explicit TempFile(SignalGuard& guard) : guard_(guard) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() { discard(); }

  // Creates a new file of a fresh name in folder; answers the reason it cannot.
  std::error_code create(const fs::path& folder, const NativeString& target_name) {
    const std::size_t limit = name_limit(folder);
    std::error_code why;
    for (int attempt = 0; attempt < 64; ++attempt) {  // another file took the name: try another
      const fs::path candidate = folder / temp_name(target_name, limit);
      why = guard_.exclusive([&] {
#if defined(_WIN32)
        file_ = CreateFileW(candidate.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file_ == kNoHandle) return last_error();
        guard_.arm(candidate.native());
#else
        if (candidate.native().size() >= PATH_MAX)
          return std::make_error_code(std::errc::filename_too_long);
        // O_EXCL never follows a link: a link of this name is a name taken.
        file_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file_ == kNoHandle) return last_error();
        guard_.arm(candidate.native());
#endif
        return std::error_code();
      });
      if (!why) {
        path_ = candidate;
        return {};
      }
#if defined(_WIN32)
      const bool taken = why.value() == ERROR_FILE_EXISTS || why.value() == ERROR_ALREADY_EXISTS;
#else
      const bool taken = why.value() == EEXIST;
#endif
      if (!taken) return why;
    }
    return why;
  }

  Handle file() const { return file_; }

  // Syncs, closes and renames the file over target.
  std::error_code commit(const fs::path& target) {
    if (std::error_code why = sync_file(file_)) return why;
    const Handle file = file_;
    file_ = kNoHandle;
    if (std::error_code why = close_file(file)) return why;
    const std::error_code why = guard_.exclusive([&] {
#if defined(_WIN32)
      if (!MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return last_error();
#else
      if (::rename(path_.c_str(), target.c_str()) != 0) return last_error();
#endif
      guard_.disarm();
      path_.clear();
      return std::error_code();
    });
    return why;
  }

 private:
  void discard() {
    if (file_ != kNoHandle) close_file(file_);
    file_ = kNoHandle;
    if (path_.empty()) return;
    guard_.exclusive([&] {
#if defined(_WIN32)
      DeleteFileW(path_.c_str());
#else
      ::unlink(path_.c_str());
#endif
      guard_.disarm();
      return 0;
    });
    path_.clear();
  }

  SignalGuard& guard_;
  Handle file_ = kNoHandle;
  fs::path path_;
};

// ---- what the target is ------------------------------------------------------------

// The folder a file is in ("." for a bare name).
fs::path folder_of(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

enum class Kind { New, Regular, InPlace, Folder, Refused };

struct Target {
  Kind kind = Kind::New;
  fs::path path;      // the file to replace: the target, or the file a link leads to
  unsigned mode = 0;  // the permission bits of an existing regular file
  std::string why;    // for Refused, or when the target cannot be looked at
};

#if defined(_WIN32)
Target examine(const fs::path& target) {
  Target t;
  t.path = target;
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  if (status.type() == fs::file_type::not_found) return t;
  if (ec) {
    t.kind = Kind::Refused;
    t.why = ec.message();
    return t;
  }
  if (fs::is_regular_file(status)) {
    t.kind = Kind::Regular;
    // A link keeps leading to the file; the file behind it is replaced.
    if (fs::is_symlink(fs::symlink_status(target, ec))) t.path = fs::canonical(target, ec);
    if (ec) {
      t.kind = Kind::Refused;
      t.why = ec.message();
    }
    return t;
  }
  t.kind = fs::is_directory(status) ? Kind::Folder : Kind::InPlace;
  return t;
}
#else
Target examine(const fs::path& target) {
  Target t;
  t.path = target;
  struct stat link {};
  if (::lstat(target.c_str(), &link) != 0) {
    if (errno == ENOENT) return t;  // a new file
    t.kind = Kind::Refused;
    t.why = last_error().message();
    return t;
  }
  struct stat st = link;
  if (S_ISLNK(link.st_mode)) {
    if (::stat(target.c_str(), &st) != 0) {
      t.kind = Kind::Refused;
      t.why = errno == ENOENT ? "it is a link to a file that does not exist" : last_error().message();
      return t;
    }
    if (S_ISREG(st.st_mode)) {
      std::error_code ec;
      t.path = fs::canonical(target, ec);
      if (ec) {
        t.kind = Kind::Refused;
        t.why = ec.message();
        return t;
      }
    }
  }
  if (S_ISREG(st.st_mode)) {
    t.kind = Kind::Regular;
    t.mode = unsigned(st.st_mode & 07777);
  } else if (S_ISDIR(st.st_mode)) {
    t.kind = Kind::Folder;
  } else if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
    t.kind = Kind::InPlace;
  } else {
    t.kind = Kind::Refused;
    t.why = S_ISBLK(st.st_mode) ? "it is a block device, which is never written"
                                : "it is neither a file, a FIFO nor a character device";
  }
  return t;
}
#endif

// A FIFO or device: the whole content is made first, so that a fill that
// fails writes nothing, then written through the existing file.
bool write_in_place(const fs::path& target,
                    const std::function<bool(std::ostream&, std::string&)>& fill,
                    std::string& why) {
  std::ostringstream content;
  if (!fill(content, why)) return false;
#if defined(_WIN32)
  const Handle file = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
#else
  const Handle file = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
#endif
  if (file == kNoHandle) {
    why = last_error().message();
    return false;
  }
#if !defined(_WIN32)
  // It turned into a regular file since it was looked at: that is never
  // written in place, where a failure would leave half a file.
  struct stat st {};
  if (::fstat(file, &st) != 0 || S_ISREG(st.st_mode)) {
    close_file(file);
    why = "it changed into a regular file while being written";
    return false;
  }
#endif
  const std::string bytes = std::move(content).str();
  std::error_code failure = write_all(file, bytes.data(), bytes.size());
  const std::error_code closed = close_file(file);
  if (!failure) failure = closed;
  if (failure) why = failure.message();
  return !failure;
}

bool write_replacing(const Target& t, const std::function<bool(std::ostream&, std::string&)>& fill,
                     std::string& why) {
  const fs::path folder = folder_of(t.path);
  SignalGuard guard;
  TempFile temp(guard);
  if (const std::error_code ec = temp.create(folder, t.path.filename().native())) {
    why = ec.message();
    return false;
  }
#if !defined(_WIN32)
  if (t.kind == Kind::Regular && ::fchmod(temp.file(), mode_t(t.mode)) != 0) {
    why = last_error().message();
    return false;
  }
#endif
  FileBuffer buffer(temp.file());
  std::ostream out(&buffer);
  if (!fill(out, why)) return false;
  out.flush();
  if (buffer.failure() || !out) {
    why = buffer.failure() ? buffer.failure().message() : "the content could not be written";
    return false;
  }
  if (const std::error_code ec = temp.commit(t.path)) {
    why = ec.message();
    return false;
  }
  return true;
}

}  // namespace

std::string output_problem(const std::string& option, const std::string& path) {
  if (path.empty()) return option + " needs a file name";
  const fs::path target(path);
  if (!target.has_filename()) return option + " " + path + " is a folder, not a file";
  const Target t = examine(target);
  if (t.kind == Kind::Folder) return option + " " + path + " is a folder, not a file";
  if (t.kind == Kind::Refused) return option + " " + path + ": " + t.why;
  const fs::path folder = folder_of(t.path);
  std::error_code ec;
  if (!fs::is_directory(folder, ec))
    return option + " " + path + ": there is no folder " + folder.string();
  return {};
}

bool write_output(const fs::path& target,
                  const std::function<bool(std::ostream&, std::string& why)>& fill,
                  std::string& error) {
  const Target t = examine(target);
  std::string why;
  bool ok = false;
  switch (t.kind) {
    case Kind::New:
    case Kind::Regular:
      ok = write_replacing(t, fill, why);
      break;
    case Kind::InPlace:
      ok = write_in_place(t.path, fill, why);
      break;
    case Kind::Folder:
      why = "it is a folder";
      break;
    case Kind::Refused:
      why = t.why;
      break;
  }
  if (!ok) error = "cannot write " + target.string() + ": " + why;
  return ok;
}

}  // namespace cli
