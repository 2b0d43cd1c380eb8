#include "platform/signal_pipe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "tests/support/forked_check.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

extern "C" void IgnoreSignal(int) {}

bool HandlerIs(int signal_number, void (*handler)(int)) {
  struct sigaction current {};
  sigaction(signal_number, nullptr, &current);
  return current.sa_handler == handler;
}

TEST(SignalPipeTest, SignalsArriveAsBytesInOrder) {
  SignalPipe pipe;
  ASSERT_TRUE(pipe.Installed());
  EXPECT_EQ(pipe.Take(), std::nullopt);
  for (int signal_number : SignalPipe::kSignals) raise(signal_number);
  for (int signal_number : SignalPipe::kSignals) EXPECT_EQ(pipe.Take(), signal_number);
  EXPECT_EQ(pipe.Take(), std::nullopt);
}

TEST(SignalPipeTest, EarlierHandlersComeBack) {
  struct sigaction mine {};
  mine.sa_handler = IgnoreSignal;
  struct sigaction before {};
  sigaction(SIGTERM, &mine, &before);
  {
    SignalPipe outer;
    {
      SignalPipe inner;
      raise(SIGTERM);
      EXPECT_EQ(inner.Take(), SIGTERM);
      EXPECT_EQ(outer.Take(), std::nullopt);
    }
    raise(SIGTERM);
    EXPECT_EQ(outer.Take(), SIGTERM);
    EXPECT_FALSE(HandlerIs(SIGTERM, IgnoreSignal));
  }
  EXPECT_TRUE(HandlerIs(SIGTERM, IgnoreSignal));
  sigaction(SIGTERM, &before, nullptr);
}

// A write that meets the file-size limit (ulimit -f) would end the process
// with SIGXFSZ; while a pipe lives it fails with EFBIG instead, which a save
// can report. The limit and the signal actions change for the whole process,
// so the check runs in a child of its own.
TEST(SignalPipeTest, AWritePastTheFileSizeLimitFailsInsteadOfEndingTheProcess) {
  testing::TempDirectory directory;
  const auto check = [&] {
    signal(SIGXFSZ, SIG_DFL);
    {
      SignalPipe pipe;
      rlimit limit{};
      ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
      limit.rlim_cur = 10;
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
      const int fd = open(directory.Join("big").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      ASSERT_GE(fd, 0);
      const std::array<char, 100> bytes{};
      EXPECT_EQ(write(fd, bytes.data(), bytes.size()), 10) << "cut short at the limit";
      errno = 0;
      EXPECT_EQ(write(fd, bytes.data(), bytes.size()), -1);
      EXPECT_EQ(errno, EFBIG);
      close(fd);
      EXPECT_EQ(pipe.Take(), std::nullopt) << "no signal to report";
    }
    EXPECT_TRUE(HandlerIs(SIGXFSZ, SIG_DFL)) << "the action from before the pipe is back";
  };
  EXPECT_TRUE(testing::RunInChildProcess(check));
}

}  // namespace
}  // namespace pelkova
