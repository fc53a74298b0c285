#include "moundex/commands/export_outputs.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "moundex/files/platform/disk.h"
#include "moundex/files/platform/write_aside.h"

namespace moundex {

namespace {

enum class OutputKind { StandardOutput, Direct, Regular };

struct PlannedOutput {
  const ExportOutput* output = nullptr;
  OutputKind kind = OutputKind::Regular;
  // A regular file: where it is written aside and the name it takes.
  std::string folder;
  std::string name;
  WriteMode mode = WriteMode::KeepExisting;
  std::optional<mode_t> permissions;
};

[[noreturn]] void Refuse(const std::string& path, const std::string& reason) {
  // Appended one by one: g++ 12 warns falsely (-Wrestrict) on a chain of "+".
  std::string message = "cannot write ";
  message.append(path).append(": ").append(reason);
  throw std::runtime_error(message);
}

bool IsStandardOutput(const struct stat& info) {
  struct stat standardOutput {};
  return ::fstat(STDOUT_FILENO, &standardOutput) == 0 && standardOutput.st_dev == info.st_dev &&
         standardOutput.st_ino == info.st_ino;
}

// The folder and the name of a path as typed ("run.csv" is in ".").
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t slash = path.find_last_of('/');
  folder = slash == std::string::npos ? std::string(".") : path.substr(0, std::max<std::size_t>(slash, 1));
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// What the output is, and everything that would refuse it found before a byte
// is written anywhere.
PlannedOutput Plan(const ExportOutput& output) {
  PlannedOutput plan;
  plan.output = &output;
  const std::string& path = output.path;
  if (path.empty() || path == "-") {
    plan.kind = OutputKind::StandardOutput;
    return plan;
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (IsStandardOutput(info)) {
      plan.kind = OutputKind::StandardOutput;
    } else if (S_ISDIR(info.st_mode)) {
      Refuse(path, "it is a folder");
    } else if (!S_ISREG(info.st_mode)) {
      plan.kind = OutputKind::Direct;  // a FIFO, a device: written as it is
    } else {
      if ((info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) Refuse(path, "the file is read-only");
      // Through a symbolic link the file it names is replaced, not the link.
      std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr), &::free);
      if (!resolved) Refuse(path, std::strerror(errno));
      SplitPath(resolved.get(), plan.folder, plan.name);
      plan.mode = WriteMode::ReplaceExisting;
      plan.permissions = info.st_mode & 07777;
    }
    return plan;
  }
  const int error = errno;
  struct stat link {};
  if (error == ENOENT && ::lstat(path.c_str(), &link) == 0) Refuse(path, "it is a symbolic link to nothing");
  if (error != ENOENT) Refuse(path, std::strerror(error));
  SplitPath(path, plan.folder, plan.name);
  struct stat folder {};
  if (plan.name.empty() || ::stat(plan.folder.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
    Refuse(path, "no such folder");
  }
  return plan;
}

bool WriteAllTo(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // A device that takes nothing would take nothing again: no room for it.
    if (written == 0) errno = ENOSPC;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Standard output, a FIFO or a device: opened as it is (never created nor
// truncated) and written; a failure leaves it where it is.
void WriteDirectly(const PlannedOutput& plan) {
  const ExportOutput& output = *plan.output;
  if (plan.kind == OutputKind::StandardOutput) {
    if (!WriteAllTo(STDOUT_FILENO, output.bytes)) {
      Refuse(output.what + " to standard output", std::strerror(errno));
    }
    return;
  }
  const int fd = ::open(output.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) Refuse(output.path, std::strerror(errno));
  const bool written = WriteAllTo(fd, output.bytes);
  const int error = errno;
  if (::close(fd) != 0 && written) Refuse(output.path, std::strerror(errno));
  if (!written) Refuse(output.path, std::strerror(error));
}

}  // namespace

void WriteExportOutputs(const std::vector<ExportOutput>& outputs) {
  std::vector<PlannedOutput> plans;
  for (const ExportOutput& output : outputs) plans.push_back(Plan(output));

  // A termination signal waits until the files aside are placed or dropped
  // (declared before them, so that it waits for their removal on a failure too).
  const TerminationSignalsDeferred deferred;
  // Regular files first go aside, whole; nothing visible has changed yet.
  std::vector<std::unique_ptr<StagedFile>> staged(plans.size());
  for (std::size_t i = 0; i < plans.size(); ++i) {
    if (plans[i].kind != OutputKind::Regular) continue;
    staged[i] = std::make_unique<StagedFile>();
    const DiskResult written =
        staged[i]->Write(plans[i].folder, plans[i].name, plans[i].output->bytes, plans[i].permissions);
    if (written.Failed()) Refuse(plans[i].output->path, written.reason);
  }
  // Then what cannot be taken back; a failure there drops the files aside.
  // Writing to a FIFO may wait for ever for its reader: a termination signal
  // ends it, and takes the files aside that have names with it.
  const bool anyDirect = std::any_of(plans.begin(), plans.end(),
                                     [](const PlannedOutput& plan) { return plan.kind != OutputKind::Regular; });
  if (anyDirect) {
    std::vector<const StagedFile*> aside;
    for (const std::unique_ptr<StagedFile>& file : staged) aside.push_back(file.get());
    const TerminationRemovesAside stoppable(aside);
    for (const PlannedOutput& plan : plans) {
      if (plan.kind != OutputKind::Regular) WriteDirectly(plan);
    }
  }
  // Then every regular file takes its name, or, when one cannot, the ones
  // before it give back what they replaced.
  std::vector<Placement> placements;
  std::vector<const PlannedOutput*> placed;
  for (std::size_t i = 0; i < plans.size(); ++i) {
    if (!staged[i]) continue;
    placements.push_back({staged[i].get(), plans[i].mode});
    placed.push_back(&plans[i]);
  }
  std::size_t failedAt = 0;
  if (const DiskResult result = PutInPlaceTogether(placements, failedAt); result.Failed()) {
    Refuse(placed[failedAt]->output->path, result.reason);
  }
}

}  // namespace moundex
