// Where the programs and libraries of the project look for the libraries
// they need: each entry of their run path is an absolute folder or one
// relative to the file itself ($ORIGIN), never empty or relative, in the
// build tree and once installed, since the loader reads those against the
// current folder. And the build tree's zynesc, run in a folder holding
// libraries planted under the names it needs, loads none of them.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ZYNProcessRunner.h"
#include "ZYNTestFiles.h"

namespace {

namespace fs = std::filesystem;

// What the dynamic section of a 64-bit ELF program or shared library names.
struct DynamicSection {
  std::vector<std::string> _Needed;
  std::vector<std::string> _RunPaths;  // DT_RUNPATH and DT_RPATH values
};

template <typename T>
std::optional<T> At(const std::string& iBytes, std::size_t iOffset) {
  if (iOffset > iBytes.size() || iBytes.size() - iOffset < sizeof(T))
    return std::nullopt;
  T value;
  std::memcpy(&value, iBytes.data() + iOffset, sizeof(T));
  return value;
}

// The dynamic section of the file at iPath; nullopt when it is no 64-bit
// ELF program or shared library (an object file, a script, a text).
std::optional<DynamicSection> ReadDynamicSection(const fs::path& iPath) {
  std::ifstream in(iPath, std::ios::binary);
  // The header first: object files and archives, the bulk of a build
  // tree, are not read whole.
  std::string bytes(sizeof(Elf64_Ehdr), '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    return std::nullopt;
  auto header = At<Elf64_Ehdr>(bytes, 0);
  if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
      header->e_ident[EI_CLASS] != ELFCLASS64 ||
      (header->e_type != ET_EXEC && header->e_type != ET_DYN))
    return std::nullopt;
  bytes.append(std::istreambuf_iterator<char>(in),
               std::istreambuf_iterator<char>());
  DynamicSection found;
  for (unsigned i = 0; i < header->e_shnum; ++i) {
    auto section =
        At<Elf64_Shdr>(bytes, header->e_shoff + i * header->e_shentsize);
    if (!section || section->sh_type != SHT_DYNAMIC) continue;
    auto strings = At<Elf64_Shdr>(
        bytes, header->e_shoff + section->sh_link * header->e_shentsize);
    if (!strings) continue;
    for (std::size_t at = section->sh_offset;
         at + sizeof(Elf64_Dyn) <= section->sh_offset + section->sh_size;
         at += sizeof(Elf64_Dyn)) {
      auto entry = At<Elf64_Dyn>(bytes, at);
      if (!entry || entry->d_tag == DT_NULL) break;
      if (entry->d_tag != DT_NEEDED && entry->d_tag != DT_RUNPATH &&
          entry->d_tag != DT_RPATH)
        continue;
      std::size_t start = strings->sh_offset + entry->d_un.d_val;
      if (start >= bytes.size()) continue;
      std::string text(bytes.c_str() + start);
      (entry->d_tag == DT_NEEDED ? found._Needed : found._RunPaths)
          .push_back(text);
    }
  }
  return found;
}

// The entries of the run paths of iSection that the loader would read
// against the current folder: empty ones and relative ones.
std::vector<std::string> CurrentFolderEntries(const DynamicSection& iSection) {
  std::vector<std::string> bad;
  for (const std::string& runPath : iSection._RunPaths) {
    std::size_t start = 0;
    for (;;) {
      std::size_t end = runPath.find(':', start);
      std::string entry = runPath.substr(start, end - start);
      bool bOrigin =
          entry.rfind("$ORIGIN", 0) == 0 || entry.rfind("${ORIGIN}", 0) == 0;
      if (entry.empty() || (entry[0] != '/' && !bOrigin))
        bad.push_back("\"" + entry + "\" in \"" + runPath + "\"");
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return bad;
}

// Checks every ELF program and shared library under iRoot; returns how
// many there were.
int ExpectNoCurrentFolderEntries(const fs::path& iRoot) {
  int iFiles = 0;
  for (const fs::directory_entry& entry :
       fs::recursive_directory_iterator(iRoot)) {
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    std::optional<DynamicSection> section = ReadDynamicSection(entry.path());
    if (!section) continue;
    ++iFiles;
    for (const std::string& bad : CurrentFolderEntries(*section))
      ADD_FAILURE() << entry.path() << ": run path entry " << bad;
  }
  return iFiles;
}

TEST(ZYNRunPathTest, TheBuildTreeNeverSearchesTheCurrentFolder) {
  // The programs, the libraries, the modules and the test programs.
  EXPECT_GT(ExpectNoCurrentFolderEntries(ZYN_BUILD_DIR), 10);
}

TEST(ZYNRunPathTest, TheInstallationNeverSearchesTheCurrentFolder) {
  zyntest::TempDir prefix;
  zyntest::ProcessResult install =
      zyntest::RunProcess({ZYN_CMAKE_COMMAND, "--install", ZYN_BUILD_DIR,
                           "--prefix", prefix.Path().string()});
  ASSERT_EQ(install.exitStatus, 0) << install.out << install.err;
  EXPECT_GE(ExpectNoCurrentFolderEntries(prefix.Path()), 5);
  // The installed program runs from its own run path.
  zyntest::ProcessResult version = zyntest::RunProcess(
      {(prefix.Path() / "bin" / "zynesc").string(), "--version"},
      zyntest::CleanHarnessEnv());
  EXPECT_EQ(version.exitStatus, 0) << version.err;
}

TEST(ZYNRunPathTest, ZynescLoadsNoLibraryPlantedInTheCurrentFolder) {
  std::optional<DynamicSection> zynesc = ReadDynamicSection(ZYNESC);
  ASSERT_TRUE(zynesc);
  ASSERT_FALSE(zynesc->_Needed.empty());
  zyntest::TempDir folder;
  // Every library zynesc names, libm.so.6 among them, is planted there.
  for (const std::string& needed : zynesc->_Needed)
    fs::copy_file(ZYN_PLANTED_LIBRARY, folder.Path() / needed);
  zyntest::ProcessResult version = zyntest::RunProcess(
      {"/bin/sh", "-c", "cd \"$1\" && exec \"$2\" --version", "sh",
       folder.Path().string(), ZYNESC},
      zyntest::CleanHarnessEnv());
  EXPECT_EQ(version.exitStatus, 0) << version.err;
  EXPECT_EQ(version.out.rfind("zynesc ", 0), 0u) << version.out;
  EXPECT_FALSE(fs::exists(folder.Path() / "planted-library-ran"));
}

}  // namespace
