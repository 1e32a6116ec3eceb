// Control characters in log text: escaped on the console and in the log file, kept as written
// for subscribers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/log/engine_log.h"
#include "platform/log/escaped_text.h"

namespace ashen::log {
namespace {

using namespace std::string_literals;

struct EscapeCase {
  const char* name;
  std::string text;
  std::string shown;
};

TEST(EscapeControlCharacters, WritesControlsAsHexEscapesAndKeepsTheRest) {
  const EscapeCase cases[] = {
      {"retitle", "\x1b]0;owned\x07", R"(\x1b]0;owned\x07)"},
      {"clear screen", "a\x1b[2J\x1b[Hb", R"(a\x1b[2J\x1b[Hb)"},
      {"line feed and tab stay", "[ERROR]x\n\nfile:1\tfn", "[ERROR]x\n\nfile:1\tfn"},
      {"carriage return", "ok\rfake line", R"(ok\x0dfake line)"},
      {"NUL, backspace, DEL", "a\0b\bc\x7f"s, R"(a\x00b\x08c\x7f)"},
      {"C1 as UTF-8", "\xc2\x9b" "2J", R"(\xc2\x9b2J)"},
      {"C1 as a lone byte", "\x9b" "2J", R"(\x9b2J)"},
      {"overlong ESC is no character", "\xc0\x9b", "\xc0" R"(\x9b)"},
      {"wide and Latin text", "不需要更新 caf\xc3\xa9 \xc2\xa0", "不需要更新 caf\xc3\xa9 \xc2\xa0"},
      {"malformed bytes above C1", "\xff\xa0", "\xff\xa0"},
      {"backslashes as written", R"(C:\x1b\path)", R"(C:\x1b\path)"},
      {"empty", "", ""},
  };
  for (const EscapeCase& c : cases) {
    EXPECT_EQ(EscapeControlCharacters(c.text), c.shown) << c.name;
  }
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EngineLogSinks, ConsoleAndFileShowEscapesWhileSubscribersGetTheText) {
  std::string folder = (std::filesystem::temp_directory_path() / "ashen-engine-log-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::filesystem::path file = std::filesystem::path(folder) / "engine.log";
  std::string delivered;
  const EngineLog::Token token = EngineLog::Subscribe([&delivered](const LogRecord& record) {
    delivered += record.text;
  });
  EngineLog::SetFile(file);
  EngineLog::SetConsoleEnabled(true);

  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  EngineLog::Write(LogKind::Message, "answer \x1b]0;owned\x07");
  EngineLog::Write(LogKind::Error, "error \x1b[2J");
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EngineLog::SetFile({});
  EngineLog::Unsubscribe(token);

  EXPECT_EQ(out, "answer \\x1b]0;owned\\x07\n");
  EXPECT_EQ(err, "error \\x1b[2J\n");
  EXPECT_EQ(readFile(file), "answer \\x1b]0;owned\\x07\nerror \\x1b[2J\n");
  EXPECT_EQ(delivered, "answer \x1b]0;owned\x07" "error \x1b[2J");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ashen::log
