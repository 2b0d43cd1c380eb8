#include "platform/signal_pipe.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pelkova
