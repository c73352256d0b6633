// Test helpers of every area: a fresh folder per test, environment variables set for one
// test only, and whole files read and written as bytes.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <random>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

namespace testing_support {

// A new, empty folder under $PELMARIN_TEST_TMP (or the system's temporary folder), removed
// with everything in it when the object goes.
class ScopedTestFolder {
public:
    ScopedTestFolder() {
        const char* root = std::getenv("PELMARIN_TEST_TMP");
        std::filesystem::path base = root != nullptr && *root != '\0' ? std::filesystem::path(root)
                                                                      : std::filesystem::temp_directory_path();
        std::filesystem::create_directories(base);
        path_ = MakeUniqueFolder(base);
    }
    ~ScopedTestFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScopedTestFolder(const ScopedTestFolder&) = delete;
    ScopedTestFolder& operator=(const ScopedTestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(std::string_view name) const { return (path_ / name).string(); }

private:
    static std::filesystem::path MakeUniqueFolder(const std::filesystem::path& base) {
#ifdef _WIN32
        // No mkdtemp on Windows: a random name, taken only if the folder is made anew.
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const auto candidate = base / ("pelmarin-" + std::to_string(random() % 1000000000000ull));
            if (std::filesystem::create_directory(candidate)) return candidate;
        }
        throw std::runtime_error("no fresh test folder");
#else
        std::string pattern = (base / "pelmarin-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        return pattern;
#endif
    }

    std::filesystem::path path_;
};

// Sets (or, with nullopt, unsets) an environment variable until the object goes.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        Set(value);
    }
    ~ScopedEnvironment() { Set(old_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
#ifdef _WIN32
        // The runtime's copy for getenv, the process environment for GetEnvironmentVariableW.
        ::_putenv_s(name_.c_str(), value ? value->c_str() : "");
        ::SetEnvironmentVariableA(name_.c_str(), value ? value->c_str() : nullptr);
#else
        if (value) {
            ::setenv(name_.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
#endif
    }

    std::string name_;
    std::optional<std::string> old_;
};

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << bytes;
}

}  // namespace testing_support
