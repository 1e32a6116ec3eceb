#include "tools/demo/demo_game_server.h"

#include <array>
#include <string>
#include <vector>

#include "demo.pb.h"

namespace ashen::demo {
namespace {

using gameserver::Bytes;
using gameserver::Record;

constexpr std::int32_t kLoginPacket = 1;
constexpr std::int32_t kNoticePacket = 2;
constexpr std::int64_t kDemoPlayerId = 4242;

template <typename Message>
Bytes Serialized(const Message& message) {
  const std::string text = message.SerializeAsString();
  return {text.begin(), text.end()};
}

Record NoticeRecord(int sequence) {
  ::demo::ServerNotice notice;
  notice.set_sequence(sequence);
  notice.set_text("Notice " + std::to_string(sequence) + " of the demo batch");
  return {.reqId = 0, .msgId = DemoGameServer::kServerNotice, .payload = Serialized(notice)};
}

}  // namespace

DemoGameServer::DemoGameServer() {
  server_.SetScript([this](const gameserver::ClientFrame& frame) { return Answer(frame); });
}

Bytes DemoGameServer::Answer(const gameserver::ClientFrame& frame) {
  if (frame.msgId == kLoginRequest) return LoginAnswer(frame);
  if (frame.msgId == kNoticesRead) ++noticesRead_;
  return {};
}

// The answer in a plain frame, then the batch of notices in one gzip-compressed frame.
Bytes DemoGameServer::LoginAnswer(const gameserver::ClientFrame& login) {
  ::demo::LoginRequest request;
  const bool parsed = request.ParseFromArray(login.payload.data(), static_cast<int>(login.payload.size()));
  ++logins_;
  ::demo::LoginAnswer answer;
  answer.set_accepted(parsed);
  answer.set_player_id(kDemoPlayerId);
  answer.set_greeting("welcome, " + request.account() + " on content " + request.content_version());
  const std::array answerRecord{Record{.reqId = login.reqId, .msgId = kLoginAnswer, .payload = Serialized(answer)}};
  std::vector<Record> notices;
  for (int sequence = 1; sequence <= kNoticesPerBatch; ++sequence) notices.push_back(NoticeRecord(sequence));
  sent_ += answerRecord.size() + notices.size();
  const std::array frames{
      gameserver::Frame(gameserver::Body(gameserver::kWithPacketId, kLoginPacket, answerRecord)),
      gameserver::Frame(gameserver::Body(gameserver::kWithPacketId, kNoticePacket, notices), true),
  };
  return gameserver::Concat(frames);
}

}  // namespace ashen::demo
