// Temporary folders and settings for the scope of a test.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace zyntest {

// A fresh folder, removed with its content at the end of the scope.
class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zyntestXXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_Path = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_Path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return m_Path; }
  // Writes a file (creating its folders) and returns its path.
  std::string Write(const std::string& iRelative,
                    const std::string& iContent = "x") const {
    std::filesystem::path path = m_Path / iRelative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << iContent;
    return path.string();
  }

 private:
  std::filesystem::path m_Path;
};

// A file's whole content, byte for byte; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& iPath) {
  std::ifstream in(iPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of iText, without their line breaks.
inline std::vector<std::string> Lines(const std::string& iText) {
  std::vector<std::string> lines;
  std::istringstream in(iText);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Sets (or removes, with nullopt) a setting for the scope; restores it after.
class ScopedEnv {
 public:
  ScopedEnv(const char* iName, std::optional<std::string> iValue)
      : m_Name(iName) {
    if (const char* p = getenv(iName)) m_Saved = p;
    Apply(iValue);
  }
  ~ScopedEnv() { Apply(m_Saved); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Apply(const std::optional<std::string>& iValue) {
    if (iValue)
      setenv(m_Name.c_str(), iValue->c_str(), 1);
    else
      unsetenv(m_Name.c_str());
  }
  std::string m_Name;
  std::optional<std::string> m_Saved;
};

}  // namespace zyntest
