// Everything under a folder as a map from relative path to what it is, for
// the before/after comparisons that show a command changed nothing it does not
// own. Header-only.
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "test_files.h"

namespace moundex::testing {

// FNV-1a over the bytes: enough to tell two contents apart in a listing.
inline std::uint64_t Checksum(const std::string& bytes) {
  std::uint64_t hash = 1469598103934665603ull;
  for (const unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// One entry: its kind and permission bits, then its checksum and size (file),
// where it points (link) or its device number (device).
inline std::string DescribeEntry(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return "gone";
  const std::string mode = std::to_string(info.st_mode & 07777);
  if (S_ISREG(info.st_mode)) {
    const std::string bytes = ReadBytes(path);
    return "file " + mode + " " + std::to_string(bytes.size()) + " " + std::to_string(Checksum(bytes));
  }
  if (S_ISDIR(info.st_mode)) return "folder " + mode;
  if (S_ISLNK(info.st_mode)) return "link -> " + std::filesystem::read_symlink(path).string();
  if (S_ISFIFO(info.st_mode)) return "fifo " + mode;
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
    return std::string(S_ISCHR(info.st_mode) ? "char " : "block ") + mode + " " + std::to_string(major(info.st_rdev)) +
           "," + std::to_string(minor(info.st_rdev));
  }
  return "other " + mode;
}

// Every entry under `root`, links not followed, unreadable folders not entered.
inline std::map<std::string, std::string> FolderListing(const std::filesystem::path& root) {
  std::map<std::string, std::string> listing;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(
           root, std::filesystem::directory_options::skip_permission_denied, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    listing[it->path().lexically_relative(root).string()] = DescribeEntry(it->path());
  }
  return listing;
}

}  // namespace moundex::testing
