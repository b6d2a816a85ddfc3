#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

// A data directory of one fuzzing process, on a memory file system where
// there is one (the readers under test sync what they write).
namespace Tarvic::Fuzz {

inline const std::filesystem::path& Directory() {
    static const std::filesystem::path directory = [] {
        std::error_code ignored;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ignored)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path(ignored);
        std::string pattern = (base / "tarvic-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        const std::filesystem::path made = pattern;
        std::atexit([] {
            std::error_code failed;
            std::filesystem::remove_all(Directory(), failed);
        });
        return made;
    }();
    return directory;
}

// Empties the directory, then writes `bytes` as `name` in it.
inline std::filesystem::path Plant(std::string_view name, std::string_view bytes) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(Directory(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    const std::filesystem::path file = Directory() / name;
    FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr)
        std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    return file;
}

}  // namespace Tarvic::Fuzz
