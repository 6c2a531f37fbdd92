/*
 * Creates folders and files without group or other access. Both functions set a narrow mode on
 * creation and then correct it explicitly, because creation leaves the mode of an existing entry
 * alone.
 */
#include "engine/platform/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"

namespace {
constexpr mode_t OwnerOnly = S_IRWXU;
constexpr mode_t OwnerReadWrite = S_IRUSR | S_IWUSR;
}  // namespace

bool PrivateFiles::CreateFolder(const std::string& path) {
    std::error_code error;
    const std::filesystem::path folder(path);
    // Parents get the default modes. An error here is not reported, since the mkdir below then
    // fails and logs the reason.
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), error);
    if (::mkdir(path.c_str(), OwnerOnly) != 0 && errno != EEXIST) {
        Log::Error("private folder \"", path, "\": cannot create it (", std::strerror(errno), ")");
        return false;
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        Log::Error("private folder \"", path, "\": not a folder");
        return false;
    }
    // mkdir's mode passes through the umask, and an older folder may be open to others.
    const mode_t tightened = status.st_mode & OwnerOnly;
    // A folder at 0755 gives 0755 & 0700 = 0700 and is changed; one already at 0700 needs no
    // chmod.
    if ((status.st_mode & 07777) != tightened && ::chmod(path.c_str(), tightened) != 0) {
        Log::Error("private folder \"", path, "\": cannot take group and other access away (", std::strerror(errno),
                   ")");
        return false;
    }
    return true;
}

bool PrivateFiles::WriteFile(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, OwnerReadWrite);
    if (fd < 0) {
        Log::Error("private file \"", path, "\": cannot open it (", std::strerror(errno), ")");
        return false;
    }
    // Comes before the first write, so an existing 0644 file is narrowed before it receives any
    // text.
    bool written = ::fchmod(fd, OwnerReadWrite) == 0;
    for (size_t done = 0; written && done < text.size();) {
        // A write may take only part: if 60 of 100 bytes are accepted, the next starts at offset
        // 60.
        const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR) continue;
        written = count > 0;
        if (written) done += static_cast<size_t>(count);
    }
    if (!written) Log::Error("private file \"", path, "\": cannot write it (", std::strerror(errno), ")");
    ::close(fd);
    return written;
}
