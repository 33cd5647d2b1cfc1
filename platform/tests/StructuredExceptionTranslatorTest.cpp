#include <gtest/gtest.h>

#include <regex>

#include "platform/posix/StructuredExceptionTranslator.h"
#include "platform/tests/ChildProcess.h"

using namespace Quivane;
using namespace Quivane::Legacy;
using Quivane::Testing::ChildProcess;

namespace {

std::string Text(const SFaultRecord& record, size_t size = QVLagacySEHException::kMessageSize) {
  std::vector<char> buffer(size);
  QVLagacySEHException::Format(buffer.data(), buffer.size(), record);
  return buffer.data();
}

TEST(QVLagacySEHExceptionTest, TextsByCode) {
  struct Case {
    SFaultRecord record;
    const char* text;
  };
  const Case cases[] = {
      {{FaultCode::kAccessViolation, 0x123456789A, 2, {1, 0x10}}, "page fault on write access 0x00000010"},
      {{FaultCode::kAccessViolation, 0x123456789A, 2, {0, 0xABCDEF0012345678}},
       "page fault on read access 0x12345678"},
      {{FaultCode::kAccessViolation, 0x123456789A, 0, {}}, "page fault 0xc0000005"},
      {{FaultCode::kDatatypeMisalignment, 0x123456789A}, "exception alignment"},
      {{FaultCode::kIllegalInstruction, 0x123456789A}, "exception illegal instruction"},
      {{FaultCode::kArrayBoundsExceeded, 0x123456789A}, "exception array bounds"},
      {{FaultCode::kIntDivideByZero, 0x123456789A}, "exception division by zero"},
      {{FaultCode::kIntOverflow, 0x123456789A}, "exception overflow"},
      {{FaultCode::kPrivilegedInstruction, 0x123456789A}, "exception privileged instruction"},
      {{FaultCode::kStackOverflow, 0x123456789A}, "exception stack overflow"},
      {{0x1234ABCD, 0x123456789A}, "exception 0x1234abcd"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(c.record), std::string(c.text) + " at address 0x3456789a\n");
    EXPECT_STREQ(QVLagacySEHException(c.record).what(),
                 (std::string(c.text) + " at address 0x3456789a\n").c_str());
  }
}

TEST(QVLagacySEHExceptionTest, ATextThatDoesNotFitIsCutWithoutTheAddress) {
  const SFaultRecord record{FaultCode::kIntDivideByZero, 0x1000};
  EXPECT_EQ(Text(record, 10), "exception");
  // Room for the text alone: the address is cut, never a broken text.
  EXPECT_EQ(Text(record, 27), "exception division by zero");
  EXPECT_EQ(Text(record, 28), "exception division by zero ");
}

TEST(QVLagacySEHExceptionTest, CopiesOwnTheirText) {
  auto original = std::make_unique<QVLagacySEHException>(SFaultRecord{FaultCode::kIntOverflow, 1});
  const QVLagacySEHException copy(*original);
  original.reset();
  EXPECT_STREQ(copy.what(), "exception overflow at address 0x00000001\n");
}

TEST(StructuredExceptionTranslatorTest, SignalsGiveTheirCodes) {
  struct Case {
    int signal;
    int cause;
    uint32_t code;
  };
  const Case cases[] = {
      {SIGFPE, FPE_INTDIV, FaultCode::kIntDivideByZero},
      {SIGFPE, FPE_INTOVF, FaultCode::kIntOverflow},
      {SIGFPE, FPE_FLTDIV, FaultCode::kFloatDivideByZero},
      {SIGFPE, FPE_FLTSUB, FaultCode::kArrayBoundsExceeded},
      {SIGBUS, BUS_ADRALN, FaultCode::kDatatypeMisalignment},
      {SIGBUS, BUS_ADRERR, FaultCode::kInPageError},
      {SIGILL, ILL_PRVOPC, FaultCode::kPrivilegedInstruction},
      {SIGILL, ILL_ILLOPC, FaultCode::kIllegalInstruction},
      {SIGSEGV, SEGV_MAPERR, FaultCode::kAccessViolation},
  };
  for (const Case& c : cases) {
    siginfo_t info{};
    info.si_code = c.cause;
    info.si_addr = reinterpret_cast<void*>(0x4321);
    const SFaultRecord record = DescribeFault(c.signal, info, nullptr);
    EXPECT_EQ(record.code, c.code) << c.signal << " " << c.cause;
    const bool access = c.code == FaultCode::kAccessViolation;
    EXPECT_EQ(record.parameterCount, access ? 2u : 0u);
    EXPECT_EQ(record.parameters[1], access ? 0x4321u : 0u);
  }
}

// The low 32 bits of an address printed as hexadecimal, as a number.
uint32_t Hex(const std::string& text) { return static_cast<uint32_t>(std::stoul(text, nullptr, 16)); }

TEST(StructuredExceptionTranslatorTest, FaultsOnTheUserInterfaceThreadAreThrownAndTheLoopGoesOn) {
  ChildProcess child({"faults"});
  std::smatch match;
  const std::string code = child.ReadLine();
  ASSERT_TRUE(std::regex_match(code, match, std::regex("code ([0-9a-f]{8}) ([0-9a-f]{8}) [0-9a-f]{8}")));
  const uint32_t writer = Hex(match[1]);
  const uint32_t divider = Hex(match[2]);
  // Each fault is reported at an instruction inside the function that faulted.
  const auto expectAt = [&](const std::regex& pattern, uint32_t function) {
    const std::string line = child.ReadLine();
    std::smatch found;
    ASSERT_TRUE(std::regex_match(line, found, pattern)) << line;
    EXPECT_LT(Hex(found[1]) - function, 64u) << line;
  };
  const std::regex write("page fault on write access 0x00000010 at address 0x([0-9a-f]{8})");
  expectAt(write, writer);
  expectAt(std::regex("exception division by zero at address 0x([0-9a-f]{8})"), divider);
  expectAt(write, writer);
  EXPECT_EQ(child.ReadLine(), "loop ended");
  const int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(StructuredExceptionTranslatorTest, AStackOverflowWritesItsTextAndAborts) {
  ChildProcess child({"overflow"});
  EXPECT_TRUE(std::regex_match(child.ReadErrorLine(),
                               std::regex("exception stack overflow at address 0x[0-9a-f]{8}")));
  const int status = child.Wait();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
}

TEST(StructuredExceptionTranslatorTest, AFaultOnAnotherThreadKeepsItsDefaultAction) {
  ChildProcess child({"fault-on-other-thread"});
  const int status = child.Wait();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
}

}  // namespace
