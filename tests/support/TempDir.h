#pragma once
// A fresh temporary folder for the life of the object, removed with everything in it after.
// Toolkit-free, for the tests of the core floors and for the benchmarks' generated projects.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

class TempDir {
public:
    // prefix: the start of the folder's name in the system's temporary folder.
    explicit TempDir(const std::string& prefix = "zide-test-")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        Path = pattern;
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!Keep)
            std::filesystem::remove_all(Path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Writes bytes as the file name in the folder; returns its path.
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path file = Path / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    std::filesystem::path Path;
    bool Keep = false; // leaves the folder on disk, to look at it after the run
};
