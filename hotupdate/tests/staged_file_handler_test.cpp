// The staging file handler has a body hashed as it writes it: the digest is of exactly the bytes
// written, in their order across blocks and past the workers' backlog, bodies in flight together
// on fewer workers keep apart, and there is none for a body that was refused, failed to write or
// was dropped.
#include "hotupdate/staged_file_handler.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "resource/util.h"
#include "tests/support/content_fixture.h"

namespace ashen {
namespace {

std::span<const std::byte> Bytes(const std::string& text) { return std::as_bytes(std::span(text.data(), text.size())); }

// Bytes that differ with their position, so that a block hashed twice, dropped or out of order
// changes the digest.
std::string Varied(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>((i * 131 + i / 65536) & 0xFF);
  return text;
}

std::vector<std::string> Cut(const std::string& body, std::size_t pieceBytes) {
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < body.size(); at += pieceBytes) pieces.push_back(body.substr(at, pieceBytes));
  return pieces;
}

// A staging file whose `failingWrite`th write fails the way a full disk does.
class FailingFile final : public files::UpdateFile {
 public:
  explicit FailingFile(int failingWrite) : failingWrite_(failingWrite) {}
  std::error_code Write(std::span<const std::byte> /*bytes*/) override {
    return ++writes_ == failingWrite_ ? std::make_error_code(std::errc::no_space_on_device) : std::error_code();
  }
  std::error_code Reserve(std::uint64_t /*bytes*/) override { return {}; }
  std::error_code Sync() override { return {}; }
  void StartWriteback() override {}

 private:
  int failingWrite_;
  int writes_ = 0;
};

class StagedFileHandlerTest : public testing::ContentTest {
 protected:
  std::unique_ptr<StagedFileHandler> open(const std::string& name = "a") {
    std::error_code error;
    auto file = files::UpdateFiles::Local().OpenForWrite(staging(name), error);
    EXPECT_TRUE(file) << error.message();
    return withFile(std::move(file), name);
  }
  std::unique_ptr<StagedFileHandler> withFile(std::unique_ptr<files::UpdateFile> file, const std::string& name = "a") {
    return std::make_unique<StagedFileHandler>(std::move(file), files::UpdateFiles::Local(), staging(name), false,
                                               workers_);
  }
  static void Feed(StagedFileHandler& handler, const std::vector<std::string>& pieces) {
    for (const std::string& piece : pieces) ASSERT_TRUE(handler.ReceiveData(Bytes(piece)));
  }
  std::filesystem::path staging(const std::string& name = "a") const { return root_ / (name + ".hu-staging"); }

  std::shared_ptr<DigestWorkers> workers_ = std::make_shared<DigestWorkers>();
};

TEST_F(StagedFileHandlerTest, TheDigestIsOfTheBytesWrittenInTheirOrder) {
  const std::string large = Varied(3 * 1024 * 1024 + 17);
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
  };
  const std::vector<Case> cases = {
      {"an empty body", {}},
      {"one piece", {"alpha"}},
      {"pieces with an empty one", {"al", "", "pha"}},
      {"a piece across a block's end", {Varied(100), Varied(70000), Varied(3)}},
      {"a body beyond the worker's backlog, in odd pieces", Cut(large, 16 * 1024 + 1)},
      {"a body beyond the worker's backlog, in one piece", {large}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto handler = open();
    Feed(*handler, c.pieces);
    ASSERT_TRUE(handler->Complete(true));
    std::string body;
    for (const std::string& piece : c.pieces) body += piece;
    EXPECT_EQ(handler->md5(), Util::md5str(body));
    EXPECT_EQ(Util::md5file(staging().string()), Util::md5str(body));
  }
}

TEST_F(StagedFileHandlerTest, BodiesInFlightTogetherOnOneWorkerKeepTheirOwnDigests) {
  workers_ = std::make_shared<DigestWorkers>(1);
  const std::vector<std::string> names = {"a", "b", "c"};
  std::vector<std::unique_ptr<StagedFileHandler>> handlers;
  std::vector<std::string> bodies;
  for (std::size_t i = 0; i < names.size(); ++i) {
    handlers.push_back(open(names[i]));
    bodies.push_back(Varied(1024 * 1024 + 1000 * i));
  }
  // Interleaved as transfers arrive, in pieces that cross the block ends.
  for (std::size_t at = 0; at < bodies.back().size(); at += 50000) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (at < bodies[i].size()) {
        ASSERT_TRUE(handlers[i]->ReceiveData(Bytes(bodies[i].substr(at, 50000))));
      }
    }
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    ASSERT_TRUE(handlers[i]->Complete(true));
    EXPECT_EQ(handlers[i]->md5(), Util::md5str(bodies[i]));
  }
}

TEST_F(StagedFileHandlerTest, ABodyThatIsNotKeptHasNoDigestNorFile) {
  const std::vector<std::string> body = Cut(Varied(200000), 4096);

  auto refused = open();
  Feed(*refused, body);
  ASSERT_TRUE(refused->Complete(false));
  EXPECT_EQ(refused->md5(), "");
  EXPECT_FALSE(std::filesystem::exists(staging()));

  auto discarded = open();
  Feed(*discarded, body);
  discarded->Discard();
  EXPECT_EQ(discarded->md5(), "");
  EXPECT_FALSE(std::filesystem::exists(staging()));

  auto unwritable = withFile(std::make_unique<FailingFile>(20));
  for (std::size_t i = 0; i < 19; ++i) ASSERT_TRUE(unwritable->ReceiveData(Bytes(body[i])));
  EXPECT_FALSE(unwritable->ReceiveData(Bytes(body[19])));
  EXPECT_NE(unwritable->error().find("write " + staging().string()), std::string::npos);
  EXPECT_FALSE(unwritable->Complete(true));
  EXPECT_EQ(unwritable->md5(), "");

  // Dropped with the request before it ended: its blocks leave the workers with it.
  auto abandoned = open();
  Feed(*abandoned, body);
  abandoned.reset();
}

}  // namespace
}  // namespace ashen
