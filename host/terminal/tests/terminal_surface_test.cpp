#include "host/terminal/terminal_surface.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>

#include "host/terminal/terminal_log_console.h"
#include "host/terminal/terminal_text.h"

namespace ashen::host {
namespace {

struct Streams {
  std::ostringstream out;
  std::ostringstream err;
  std::string takeOut() {
    std::string text = out.str();
    out.str({});
    return text;
  }
};

TEST(TerminalSurfaceTest, OffATerminalEachNewOrChangedLineIsWrittenOnce) {
  Streams streams;
  TerminalSurface surface(streams.out, streams.err, SurfaceMode::ChangedLines);
  surface.Draw({{1, "Init sdk"}, {2, "AppVersion: 1.0.0"}});
  EXPECT_EQ(streams.takeOut(), "Init sdk\nAppVersion: 1.0.0\n");
  surface.Draw({{1, "Init sdk"}, {2, "AppVersion: 1.0.0"}});
  EXPECT_EQ(streams.takeOut(), "");
  surface.Draw({{1, "check downloading"}, {3, "[----]   0%"}, {2, "AppVersion: 1.0.0"}});
  EXPECT_EQ(streams.takeOut(), "check downloading\n[----]   0%\n");
  surface.Draw({{1, "check downloading"}});  // lines that go are not written
  EXPECT_EQ(streams.takeOut(), "");
  surface.PrintAbove("[12:00:00.0000]a log line");
  EXPECT_EQ(streams.takeOut(), "[12:00:00.0000]a log line\n");
}

TEST(TerminalSurfaceTest, OnATerminalTheViewIsRedrawnInPlace) {
  Streams streams;
  TerminalSurface surface(streams.out, streams.err, SurfaceMode::InPlace, 10);
  surface.Draw({{1, "tip"}, {2, "status"}});
  EXPECT_EQ(streams.takeOut(), "tip\nstatus\n");
  surface.Draw({{1, "tip"}, {2, "status"}});
  EXPECT_EQ(streams.takeOut(), "");

  // Back over the two rows, cleared, and the new lines; 12 wide characters wrap onto 3 rows.
  surface.Draw({{1, "正在检查版本正在检查版本"}});
  EXPECT_EQ(streams.takeOut(), "\r\x1b[2A\x1b[J正在检查版本正在检查版本\n");
  surface.Draw({{1, "a"}});
  EXPECT_EQ(streams.takeOut(), "\r\x1b[3A\x1b[Ja\n");
}

TEST(TerminalSurfaceTest, LogLinesArePrintedAboveTheViewWhichIsDrawnAgain) {
  Streams streams;
  auto surface = std::make_shared<TerminalSurface>(streams.out, streams.err, SurfaceMode::InPlace);
  surface->Draw({{1, "tip"}});
  streams.takeOut();
  {
    TerminalLogConsole console(surface);
    log::EngineLog::Write(log::LogKind::Message, "[20:00:00.0000]hello\n\n=====\n");
    EXPECT_EQ(streams.takeOut(), "\r\x1b[1A\x1b[J[20:00:00.0000]hello\n\n=====\n\ntip\n");
    log::EngineLog::Write(log::LogKind::Error, "broken");
    EXPECT_EQ(streams.err.str(), "broken\n");
    EXPECT_EQ(streams.takeOut(), "\r\x1b[1A\x1b[Jtip\n");
  }
  log::EngineLog::SetConsoleEnabled(false);
  log::EngineLog::Write(log::LogKind::Message, "after the console");
  log::EngineLog::SetConsoleEnabled(true);
  EXPECT_EQ(streams.takeOut(), "");
}

// Lines logged on another thread while the main thread draws are each printed whole.
TEST(TerminalSurfaceTest, LogLinesFromAnotherThreadDoNotTearTheView) {
  Streams streams;
  auto surface = std::make_shared<TerminalSurface>(streams.out, streams.err, SurfaceMode::InPlace);
  {
    TerminalLogConsole console(surface);
    std::thread writer([] {
      for (int i = 0; i < 50; ++i) log::EngineLog::Write(log::LogKind::Message, "line " + std::to_string(i));
    });
    for (int i = 0; i < 50; ++i) surface->Draw({{1, "progress " + std::to_string(i)}});
    writer.join();
  }
  const std::string out = streams.out.str();
  for (int i = 0; i < 50; ++i) EXPECT_NE(out.find("line " + std::to_string(i) + "\n"), std::string::npos) << i;
  EXPECT_TRUE(out.ends_with("progress 49\n"));
}

TEST(TerminalTextTest, ControlCharactersNeverReachTheTerminal) {
  EXPECT_EQ(SanitizeForTerminal("a\x1b[2Jb\nc\td\x7f"), "a [2Jb c d ");
  EXPECT_EQ(SanitizeForTerminal("\xc2\x9b"
                                "31m"),
            " 31m");  // the one-byte CSI, as UTF-8
  EXPECT_EQ(SanitizeForTerminal("ok \xff\xc3"), "ok ??");
  EXPECT_EQ(SanitizeForTerminal("HUDLoading 被关闭了"), "HUDLoading 被关闭了");
}

TEST(TerminalTextTest, ColumnsOfTexts) {
  const struct {
    const char* text;
    std::size_t columns;
  } cases[] = {
      {"", 0},   {"Retry", 5}, {"进入重启环节", 12}, {"e\xcc\x81", 1}, {"\xf0\x9f\x98\x80", 2}, {"\xff", 1},
      {"Ａ", 2}, {"ｱ", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayColumns(c.text), c.columns) << c.text;
}

}  // namespace
}  // namespace ashen::host
