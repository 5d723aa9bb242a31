// Output files that are never left looking complete when they are not: each is written
// under a partial name that keeps its extension ("show.mp4" is written as
// "show.partial.mp4", so ffmpeg still sees the format) and takes its own name only once it
// is whole; an unfinished one is removed.
#pragma once

#include <string>

namespace ruxrender {

// "show.mp4" -> "show.partial.mp4", "trace" -> "trace.partial"; only the file's own name
// changes, never a folder's.
std::string partialName(const std::string &path);

// One output file of the run. A path that names a device or a pipe (/dev/null, /dev/full, a
// FIFO) has no partial name: it is written as it is and never renamed or removed.
class OutputFile {
  public:
    OutputFile() = default;
    explicit OutputFile(std::string path);

    // True when the run was asked for this file.
    bool wanted() const { return !path_.empty(); }
    // The file's own name.
    const std::string &path() const { return path_; }
    // Where it is written until it is whole.
    const std::string &writing() const { return writing_; }
    // True when it is written under its own name.
    bool direct() const { return direct_; }
    // True once keep has given it its own name.
    bool kept() const { return kept_; }

    // Makes the file, empty, under its partial name (a device or pipe is only checked);
    // 0, or the errno value that says why it cannot be written.
    int make();
    // Gives the whole file its own name; 0, or the errno value of the rename.
    int keep();
    // Removes the partial file, if one was made and not kept.
    void drop();

  private:
    std::string path_, writing_;
    bool direct_ = false;
    bool made_ = false;
    bool kept_ = false;
};

} // namespace ruxrender
