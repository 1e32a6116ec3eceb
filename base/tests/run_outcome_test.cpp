// The exit status follows what the run saw, in the order it saw it.
#include <gtest/gtest.h>

#include <vector>

#include "base/run_outcome.h"

namespace ashen {
namespace {

TEST(RunOutcome, TheStatusFollowsTheMarksInTheirOrder) {
  using Mark = void (*)();
  // Function pointers let a row list its calls as data, in the order they are made.
  const Mark failed = &RunOutcome::MarkUpdateFailed;
  const Mark entered = &RunOutcome::MarkGameEntered;
  const Mark broken = &RunOutcome::MarkContentError;
  struct Case {
    const char* name;
    std::vector<Mark> marks;
    ExitStatus status;
  };
  // Order matters for two marks: failed then entered gives Success because entering clears the
  // failure, while entered then failed gives UpdateFailed. The second "entered" after "broken"
  // shows that a content error survives it.
  const Case cases[] = {
      {"quit before anything happened", {}, ExitStatus::QuitByUser},
      {"entered", {entered}, ExitStatus::Success},
      {"failed, never entered", {failed}, ExitStatus::UpdateFailed},
      {"failed, retried, entered", {failed, entered}, ExitStatus::Success},
      {"entered, failed on the restart's check", {entered, failed}, ExitStatus::UpdateFailed},
      {"a broken entry beats everything", {entered, broken, entered}, ExitStatus::ContentError},
      {"a broken entry after a failure", {failed, broken}, ExitStatus::ContentError},
  };
  for (const Case& c : cases) {
    // The marks are shared by the whole process, so without this a row would inherit those of the
    // row before.
    RunOutcome::Reset();
    for (const Mark mark : c.marks) mark();
    EXPECT_EQ(RunOutcome::Status(), c.status) << c.name;
  }
  // The last row leaves a content error set, which later tests in this process would otherwise
  // see.
  RunOutcome::Reset();
}

}  // namespace
}  // namespace ashen
