#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/QVException.h"

using namespace Quivane;

TEST(QVException, MessageFormsFromRecordWithSignedCode) {
  struct Case {
    SErrorRecord record;
    const char* expected;
  };
  const Case cases[] = {
      {SErrorRecord{2}, "Error : 2\n(0):\n"},
      {SErrorRecord{-1}, "Error : -1\n(0):\n"},
      {SErrorRecord{400, "swap.cpp", 17, "Grow"}, "Error : 400\nswap.cpp(17):Grow\n"},
  };
  for (const Case& c : cases) {
    QVException e(c.record);
    EXPECT_STREQ(e.what(), c.expected);
    EXPECT_EQ(e.GetCode(), c.record.code);
  }
}

TEST(QVException, CopyOwnsItsMessageAfterOriginalDies) {
  std::optional<QVException> original(std::in_place, SErrorRecord{103, "f", 3, "Open"});
  QVException copy(*original);
  const char* originalText = original->what();
  EXPECT_NE(copy.what(), originalText);
  original.reset();
  EXPECT_STREQ(copy.what(), "Error : 103\nf(3):Open\n");
  EXPECT_EQ(copy.GetLine(), 3);
  EXPECT_EQ(copy.GetFunction(), "Open");
}

TEST(QVException, OverlongRecordIsCutToBufferWithoutOverrun) {
  std::string longName(3000, 'x');
  QVException e(SErrorRecord{1, longName.c_str(), 0, ""});
  EXPECT_EQ(std::string(e.what()).size(), QVException::kMessageCapacity - 1);
}

TEST(QVException, ThrowHelperRaisesCatchableCode) {
  try {
    ThrowQVException(2);
    FAIL() << "no exception";
  } catch (const std::exception& e) {
    auto* qv = dynamic_cast<const QVException*>(&e);
    ASSERT_NE(qv, nullptr);
    EXPECT_EQ(qv->GetCode(), 2);
  }
}
