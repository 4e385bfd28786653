// output_file.h - how tavisk-host writes a file it was asked for (--out, --image):
// into a fresh temporary file beside the target, renamed into place once it
// is whole, so that the target is either the old file or the whole new one.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

namespace cli {

// Why `path`, given to `option`, cannot take an output, or empty when it
// can: asked before anything runs, so that a run never ends in an output
// it cannot keep.
std::string output_problem(const std::string& option, const std::string& path);

// Writes what `fill` puts into the stream to `target`.  `fill` answers false,
// with a reason in `why`, when it cannot give the whole content; then, as on
// any failure to write, the target stays as it was, no temporary file is
// left and `error` says "cannot write TARGET: reason".
//
// A regular file (or a new one) is replaced by renaming a temporary file over
// it: created exclusively under a random name in the target's folder, never
// through a link, given the old file's permission bits, synced before the
// rename, and removed when SIGINT or SIGTERM ends the program meanwhile.  A
// link to a regular file has the file it leads to replaced and stays a link.
// A FIFO or a character device (/dev/null, a terminal) is written in place,
// after the whole content is made, and never replaced.  A folder, a block
// device, a socket and a link that leads nowhere are refused.
bool write_output(const std::filesystem::path& target,
                  const std::function<bool(std::ostream&, std::string& why)>& fill,
                  std::string& error);

}  // namespace cli
