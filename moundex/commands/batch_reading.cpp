// What a batch reads and checks before it computes anything: the table, the
// names of the run files, and the folder's entries that the batch's files
// would meet.
#include "moundex/commands/batch_reading.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "moundex/commands/csv_text.h"

namespace moundex {

namespace {

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string Joined(const std::vector<std::string>& names, std::size_t most) {
  std::string text;
  for (std::size_t n = 0; n < names.size() && n < most; ++n) text += (n == 0 ? "" : ", ") + names[n];
  if (names.size() > most) text += " and " + std::to_string(names.size() - most) + " more";
  return text;
}

// The entries of the batch's folder, listed once before anything is written.
struct FolderEntries {
  std::set<std::string> names;
  // The names that end in .DAT in any case, by their ASCII upper case.
  std::map<std::string, std::vector<std::string>> runFilesByUpper;
};

FolderEntries ListFolder(const std::string& folder) {
  FolderEntries entries;
  std::error_code failed;
  for (std::filesystem::directory_iterator entry(folder, failed), end; !failed && entry != end;
       entry.increment(failed)) {
    std::string name = entry->path().filename().string();
    std::string upper = AsciiUpper(name);
    if (upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".DAT") == 0) {
      entries.runFilesByUpper[std::move(upper)].push_back(name);
    }
    entries.names.insert(std::move(name));
  }
  if (failed) throw BatchUsageError("cannot list the folder " + folder + ": " + failed.message());
  return entries;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The file CREATE FILE's existence test would find for `name` in another case
// (the first in byte order), where no regular file has the name itself; "" for
// none. A run file is never made beside it.
std::string OtherCaseOf(const FolderEntries& entries, const std::string& folder, const std::string& name) {
  const auto found = entries.runFilesByUpper.find(AsciiUpper(name));
  if (found == entries.runFilesByUpper.end()) return {};
  const std::string path = folder + "/" + name;
  if (entries.names.count(name) != 0 && IsRegularFile(path)) return {};
  std::vector<std::string> others = found->second;
  std::sort(others.begin(), others.end());
  for (const std::string& other : others) {
    if (other != name && IsRegularFile(folder + "/" + other)) return other;
  }
  return {};
}

// Without --replace, no file the batch may write may exist already, in any
// case for a run file: found before anything is computed or written.
void RefuseExistingOutputs(const BatchRequest& request, const CaseTable& table,
                           const std::vector<std::string>& names, const FolderEntries& entries,
                           const std::vector<std::string>& otherCases) {
  if (request.replace) return;
  std::vector<std::string> existing;
  for (const char* name : {ResultsFileName, SummaryFileName}) {
    if (entries.names.count(name) != 0) existing.emplace_back(name);
  }
  std::vector<std::string> beside;
  for (std::size_t n = 0; n < names.size(); ++n) {
    const bool taken = entries.names.count(names[n] + ".DAT") != 0;
    if (!taken && otherCases[n].empty()) continue;
    // A row the table's own tests refuse writes no file.
    BatchCase c;
    ReadCaseRun(table, n, c);
    if (!c.refusal.empty()) continue;
    if (taken) {
      existing.push_back(names[n] + ".DAT");
    } else {
      beside.push_back(names[n] + ".DAT beside " + otherCases[n]);
    }
  }
  if (!existing.empty()) {
    throw BatchUsageError("in " + request.outFolder + " " + Joined(existing, 5) +
                          (existing.size() == 1 ? " exists" : " exist") + "; give --replace to replace them");
  }
  if (!beside.empty()) {
    throw BatchUsageError("in " + request.outFolder + " " + Joined(beside, 5) +
                          ": a run file is never made beside a file whose name differs from it only in case; "
                          "rename or remove that file");
  }
}

// The folder of the batch's files, made when it does not exist.
void MakeOutFolder(const BatchRequest& request) {
  const std::string& folder = request.outFolder;
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (std::filesystem::is_directory(folder)) return;
  std::string reason = made ? ": " + made.message() : std::string();
  struct stat link {};
  struct stat target {};
  if (::lstat(folder.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && ::stat(folder.c_str(), &target) != 0 &&
      errno == ENOENT) {
    std::error_code unread;
    const std::string to = std::filesystem::read_symlink(folder, unread).string();
    reason = ": it is a symbolic link to " + (unread ? std::string("a place") : "'" + EchoedCell(to) + "'") +
             ", which does not exist";
  }
  throw BatchUsageError("cannot make the folder " + folder + reason);
}

// The table, read once, and which file it is.
struct TableFile {
  std::string text;
  dev_t device = 0;
  ino_t inode = 0;
};

// The table itself may be among the files replaced, under any of its names (a
// symbolic link, a hard link, a name like an output's).
void RefuseTableAmongOutputs(const BatchRequest& request, const TableFile& table, const FolderEntries& entries,
                             const std::vector<std::string>& names) {
  const auto refuseIfTable = [&](const std::string& name) {
    if (entries.names.count(name) == 0) return;
    struct stat info {};
    const std::string path = request.outFolder + "/" + name;
    if (::stat(path.c_str(), &info) == 0 && info.st_dev == table.device && info.st_ino == table.inode) {
      throw BatchUsageError("the table " + request.casesFile + " is " + name +
                            " of the batch's folder: it would be replaced");
    }
  };
  refuseIfTable(ResultsFileName);
  refuseIfTable(SummaryFileName);
  for (const std::string& base : names) refuseIfTable(base + ".DAT");
}

// A --replace batch keeps each new file open, unnamed, until every one is
// made, and once placed the file it replaces too, until all are placed: the
// limit of open files is raised as far as the batch needs.
void MakeRoomForOpenFiles(std::size_t files) {
  constexpr rlim_t OtherFiles = 64;
  const rlim_t needed = 2 * static_cast<rlim_t>(files) + OtherFiles;
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= needed) return;
  rlimit raised = limit;
  raised.rlim_cur = std::min(needed, limit.rlim_max);
  if (::setrlimit(RLIMIT_NOFILE, &raised) != 0) raised = limit;
  if (raised.rlim_cur < needed) {
    throw BatchUsageError("a batch with --replace keeps every new file and the one it replaces open until all "
                          "are placed: " +
                          std::to_string(files) + " files need " + std::to_string(needed) + " open files, more than the " +
                          std::to_string(raised.rlim_cur) + " this process may have");
  }
}

// Read up to its bound: a table that is no regular file (a device, a FIFO)
// or that is larger is refused before it takes any memory.
TableFile ReadTable(const std::string& path) {
  const std::string tooLarge =
      "is larger than " + std::to_string(LargestCaseTableBytes >> 20) + " MiB, the most a table may hold";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) throw CaseTableError(std::string("cannot be read: ") + std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw CaseTableError(std::string("cannot be read: ") + std::strerror(errno));
  if (!S_ISREG(info.st_mode)) throw CaseTableError("is not a regular file; a table is read from a file");
  if (static_cast<std::uintmax_t>(info.st_size) > LargestCaseTableBytes) throw CaseTableError(tooLarge);
  TableFile table;
  table.device = info.st_dev;
  table.inode = info.st_ino;
  table.text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw CaseTableError("cannot be read to its end");
    if (got == 0) break;
    // A file that grows while it is read.
    if (table.text.size() + static_cast<std::size_t>(got) > LargestCaseTableBytes) throw CaseTableError(tooLarge);
    table.text.append(buffer, static_cast<std::size_t>(got));
  }
  return table;
}

}  // namespace

BatchInput ReadBatchInput(const BatchRequest& request) {
  BatchInput input;
  const TableFile tableFile = ReadTable(request.casesFile);
  input.table = ReadCaseTable(tableFile.text);
  // Each row's run is read, by the table's own tests and then by the checks of
  // the parameter screen, on the thread that computes it.
  input.cases.resize(input.table.rows.size());
  for (std::size_t n = 0; n < input.cases.size(); ++n) input.cases[n] = CaseNamed(input.table, n);
  input.names = RunFileBaseNames(input.cases);
  MakeOutFolder(request);
  const std::string& folder = request.outFolder;
  const FolderEntries entries = ListFolder(folder);
  // CREATE FILE makes no file beside one whose name differs only in case.
  input.otherCases.resize(input.cases.size());
  if (!entries.runFilesByUpper.empty()) {
    for (std::size_t n = 0; n < input.cases.size(); ++n) {
      input.otherCases[n] = OtherCaseOf(entries, folder, input.names[n] + ".DAT");
    }
  }
  RefuseExistingOutputs(request, input.table, input.names, entries, input.otherCases);
  RefuseTableAmongOutputs(request, tableFile, entries, input.names);
  if (request.replace) MakeRoomForOpenFiles(input.cases.size() + 2);
  return input;
}

}  // namespace moundex
