// A library planted in a folder under a name that programs need (such as
// libm.so.6): loaded, its constructor leaves the file "planted-library-ran"
// in the current folder.
#include <fcntl.h>
#include <unistd.h>

namespace {

__attribute__((constructor)) void LeaveAMark() {
  int fd = ::open("planted-library-ran", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);
}

}  // namespace
