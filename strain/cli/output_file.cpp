#include "strain/cli/output_file.hpp"

#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace strain {

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {}

OutputFile::~OutputFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!temporary_.empty() && !committed_) std::remove(temporary_.c_str());
}

bool OutputFile::replacesAnInput(const std::vector<std::string>& inputs) const {
    if (isStandardOutput()) return false;
    return std::any_of(inputs.begin(), inputs.end(), [this](const std::string& file) {
        std::error_code unknown;
        return file != "-" && std::filesystem::equivalent(file, path_, unknown);
    });
}

bool OutputFile::fail() const {
    fmt::print(stderr, "strain: {}: cannot be written: {}\n", isStandardOutput() ? "standard output" : path_,
               std::strerror(errno));
    return false;
}

bool OutputFile::open() {
    if (isStandardOutput()) return true;
    std::string name = path_ + ".XXXXXX";
    descriptor_ = ::mkstemp(name.data());
    if (descriptor_ < 0) return fail();
    temporary_ = std::move(name);
    // mkstemp makes the file private; give it the permissions of any new
    // file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return ::fchmod(descriptor_, 0666 & ~mask) == 0 || fail();
}

bool OutputFile::commit(std::string_view bytes) { return (append(bytes) || fail()) && commit(); }

bool OutputFile::append(std::string_view bytes) {
    if (isStandardOutput()) {
        return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    }
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t n = ::write(descriptor_, bytes.data() + written, bytes.size() - written);
        if (n >= 0) {
            written += static_cast<std::size_t>(n);
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool OutputFile::commit() {
    if (isStandardOutput()) return std::fflush(stdout) == 0 || fail();
    if (::close(std::exchange(descriptor_, -1)) != 0) return fail();
    committed_ = std::rename(temporary_.c_str(), path_.c_str()) == 0;
    return committed_ || fail();
}

}  // namespace strain
