/*
 * Starts a child program with its three standard streams on pipes, feeds and drains them from one
 * poll loop, then reaps the child and returns its output and how it ended. BuildEnvironment merges
 * the requested changes into a copy of the caller's environment, and CStrings turns the argument
 * and environment lists into the pointer arrays that posix_spawn takes. CleanHarnessEnv builds a
 * change set of removals that can be passed as the environment argument.
 */
#include "ZYNProcessRunner.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace zyntest {
namespace {

std::vector<std::string> BuildEnvironment(const EnvChanges& iChanges) {
  std::map<std::string, std::string> vars;
  for (char** p = environ; *p; ++p) {
    std::string entry(*p);
    // Only the first '=' separates, so "A=b=c" gives name A and value "b=c"; an entry without '='
    // is dropped.
    auto eq = entry.find('=');
    if (eq == std::string::npos) continue;
    vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : iChanges) {
    if (value)
      vars[name] = *value;
    else
      vars.erase(name);
  }
  std::vector<std::string> result;
  for (const auto& [name, value] : vars) result.push_back(name + "=" + value);
  return result;
}

// The pointers borrow the buffers of ioStrings, which must outlive the result and stay unmodified;
// the closing null marks the end of the array.
std::vector<char*> CStrings(std::vector<std::string>& ioStrings) {
  std::vector<char*> result;
  for (auto& s : ioStrings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const EnvChanges& env, const std::string& input) {
  if (argv.empty()) throw std::invalid_argument("RunProcess: empty argv");
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe(inPipe) || pipe(outPipe) || pipe(errPipe))
    throw std::runtime_error("RunProcess: pipe failed");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  // The child drops the original pipe ends once they are duplicated. If it kept inPipe[1], its own
  // standard input would never reach end of file.
  for (int fd :
       {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
    posix_spawn_file_actions_addclose(&actions, fd);

  std::vector<std::string> args = argv;
  std::vector<std::string> envStrings = BuildEnvironment(env);
  std::vector<char*> cArgs = CStrings(args);
  std::vector<char*> cEnv = CStrings(envStrings);

  pid_t pid = 0;
  // posix_spawn returns the error number instead of setting errno, and takes cArgs[0] as a path
  // without searching PATH.
  int rc =
      posix_spawn(&pid, cArgs[0], &actions, nullptr, cArgs.data(), cEnv.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up the child's ends. While it held a write end of an output pipe, reading
  // that pipe would never report end of file.
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  if (rc != 0) {
    close(inPipe[1]);
    close(outPipe[0]);
    close(errPipe[0]);
    throw std::runtime_error("RunProcess: cannot start " + argv[0] + ": " +
                             std::strerror(rc));
  }

  // Feed standard input and drain both outputs without blocking on either.
  signal(SIGPIPE, SIG_IGN);
  ProcessResult result;
  size_t written = 0;
  int inFd = inPipe[1];
  // With nothing to send, closing at once gives the child an immediate end of file.
  if (input.empty()) {
    close(inFd);
    inFd = -1;
  }
  bool outOpen = true, errOpen = true;
  char buffer[4096];
  while (outOpen || errOpen || inFd >= 0) {
    pollfd fds[3];
    int n = 0;
    if (outOpen) fds[n++] = {outPipe[0], POLLIN, 0};
    if (errOpen) fds[n++] = {errPipe[0], POLLIN, 0};
    if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
    if (poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < n; ++i) {
      // A hang-up or error also sets revents, so a closed output still reaches the read below and
      // is marked as finished.
      if (!fds[i].revents) continue;
      if (fds[i].fd == inFd) {
        ssize_t w = write(inFd, input.data() + written, input.size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        // A failed write, such as EPIPE after the child closed its input, ends the feeding but not
        // the run; unsent input is dropped.
        if (w < 0 || written == input.size()) {
          close(inFd);
          inFd = -1;
        }
        continue;
      }
      ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
      bool isOut = fds[i].fd == outPipe[0];
      if (r > 0) {
        (isOut ? result.out : result.err)
            .append(buffer, static_cast<size_t>(r));
      } else {
        (isOut ? outOpen : errOpen) = false;
      }
    }
  }
  close(outPipe[0]);
  close(errPipe[0]);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // An exit with 3 gives exitStatus 3 and signal 0; a death by SIGKILL leaves exitStatus at -1 and
  // gives signal 9.
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

EnvChanges CleanHarnessEnv() {
  EnvChanges env;
  for (const char* name :
       {"TSW_ODT_IN", "ZYNRECORDCAPTURE", "ZYNESCVARIABLE_SIMULNEXTLEVEL",
        "ESC_DUMP_VAR_REPORT_AT_END", "ZYN_SOFTWARE_LEVEL", "ZYN_RECORD_MODE",
        "ZYN_RECORD_DIR", "ZYN_DICTIONARY_PATH", "ZYN_DICTIONARY_MAX_BYTES",
        "ZYN_COMPONENT_PATH", "ZYN_NO_DEFAULT_COMPONENTS", "ZYN_ESC_DUMP_FILE",
        "ZYN_COLLEC_SORT_CHECK", "ZYN_PLATFORM_CALL_LOG", "ZYN_DECISION_LOG",
        "ZYN_VARIABLES_THREADS", "ZYN_RUN_LABEL"})
    env[name] = std::nullopt;
  return env;
}

}  // namespace zyntest
