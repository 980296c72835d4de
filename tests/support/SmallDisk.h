#pragma once
// A small disk for tests of full and read-only disks: a tmpfs of a given size mounted on
// a fresh temporary folder while the object lives, unmounted and removed after. Mounting
// needs root (and a system that lets it mount); Reason() says why there is no disk.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

class SmallDisk {
public:
    // options: tmpfs mount options, such as "size=64k" or "size=64k,nr_inodes=8".
    explicit SmallDisk(const std::string& options = "size=64k")
    {
        if (::geteuid() != 0) {
            Why = "mounting a small tmpfs needs root";
            return;
        }
        char folder[] = "/tmp/zide-small-disk-XXXXXX";
        if (!::mkdtemp(folder)) {
            Why = std::string("no temporary folder: ") + std::strerror(errno);
            return;
        }
        Folder = folder;
        if (::mount("tmpfs", folder, "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            Why = std::string("mounting a tmpfs failed: ") + std::strerror(errno);
            ::rmdir(folder);
            Folder.clear();
            return;
        }
        Mounted = true;
    }
    ~SmallDisk()
    {
        if (Mounted)
            ::umount2(Folder.c_str(), MNT_DETACH);
        if (!Folder.empty())
            ::rmdir(Folder.c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Ok() const { return Mounted; }
    const std::string& Reason() const { return Why; }
    // The mounted folder, without a trailing '/'.
    const std::string& Path() const { return Folder; }

    // Makes the disk read-only (or writable again); false when the system refuses.
    bool SetReadOnly(bool readOnly)
    {
        const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        return ::mount("tmpfs", Folder.c_str(), "tmpfs", flags, nullptr) == 0;
    }

    // Fills the disk with one file, "filler" in its folder, until fewer than keep bytes are
    // left; false when the file cannot be written.
    bool Fill(off_t keep)
    {
        const std::string filler = Folder + "/filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) == ssize_t(block.size())) {
        }
        struct stat info {};
        const bool filled = ::fstat(fd, &info) == 0 && ::ftruncate(fd, std::max<off_t>(info.st_size - keep, 0)) == 0;
        return ::close(fd) == 0 && filled;
    }

private:
    std::string Folder;
    std::string Why;
    bool Mounted = false;
};
