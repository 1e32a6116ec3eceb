// The message pool's and the send-buffer pool's return rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "net/message_pool.h"
#include "net/state_object.h"
#include "tests/support/log_capture.h"

namespace ashen {
namespace {

// A fresh message whose Data grew, by whole blocks, to hold `payloadLength` bytes.
std::unique_ptr<Message> freshMessage(std::int32_t capacity, std::int32_t payloadLength, std::uint32_t msgId) {
  auto message = std::make_unique<Message>(capacity);
  message->MsgId = msgId;
  message->Data.Write(std::vector<std::uint8_t>(static_cast<std::size_t>(payloadLength), 1));
  return message;
}

TEST(MessagePoolTest, MessagesReturnByTheCapacityTheyReached) {
  testing::LogCapture log;
  MessagePool pool(2, 8192, 1, 65536);
  EXPECT_EQ(pool.Pop(false)->Data.Size(), 8192);
  EXPECT_EQ(pool.Pop(true)->Data.Size(), 65536);
  EXPECT_TRUE(pool.Pop(false)->Data.IsLittleEndian());

  for (std::uint32_t i = 0; i < 3; ++i) pool.Push(freshMessage(8192, 100, i));
  EXPECT_EQ(pool.IdleCount(false), 2u);           // the third found the queue full
  EXPECT_FALSE(log.contains("Free Message..."));  // and said nothing off test devices
  pool.Push(freshMessage(8192, 10000, 2));        // grew past 8192: the big queue
  EXPECT_EQ(pool.IdleCount(true), 1u);
  pool.Push(freshMessage(65536, 70000, 3));       // grew past 65536: dropped
  EXPECT_TRUE(log.contains("Free Big Message... size: 135168, msg: 3"));
  EXPECT_EQ(pool.IdleCount(true), 1u);

  pool.SetReportsFullQueue([] { return true; });
  pool.Push(freshMessage(8192, 100, 4));
  EXPECT_TRUE(log.contains("Free Message... size: 8192, msg: 4"));

  const std::unique_ptr<Message> reused = pool.Pop(false);
  EXPECT_EQ(reused->Data.WritePosition(), 0);
  pool.Clear();
  EXPECT_EQ(pool.IdleCount(false), 0u);
  EXPECT_EQ(pool.IdleCount(true), 0u);
}

// A main thread that fell behind returns more messages than the pool was built to keep; all of
// them come back, so that the next burst reuses them instead of allocating.
TEST(MessagePoolTest, KeepsAsManyMessagesAsWereLentAtOnce) {
  MessagePool pool(2, 8192, 1, 65536);
  std::vector<std::unique_ptr<Message>> lent;
  for (int i = 0; i < 5; ++i) lent.push_back(pool.Pop(false));
  std::vector<const Message*> addresses;
  for (auto& message : lent) {
    addresses.push_back(message.get());
    pool.Push(std::move(message));
  }
  EXPECT_EQ(pool.IdleCount(false), 5u);
  for (auto& message : lent) {
    message = pool.Pop(false);
    EXPECT_NE(std::ranges::find(addresses, message.get()), addresses.end());
  }
  for (auto& message : lent) pool.Push(std::move(message));
  pool.Push(freshMessage(8192, 1, 0));  // more than were ever lent at once: dropped
  EXPECT_EQ(pool.IdleCount(false), 5u);
}

// The bulk forms follow the rules of Pop and Push one message at a time.
TEST(MessagePoolTest, TakesAndReturnsInBulkByTheSameRules) {
  testing::LogCapture log;
  MessagePool pool(2, 8192, 1, 65536);
  std::vector<std::unique_ptr<Message>> taken;
  pool.TakeIdle(taken, 8);  // nothing idle: one fresh message
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0]->Data.Size(), 8192);
  taken.push_back(pool.Pop(false));
  taken[0]->Data.Write(std::vector<std::uint8_t>(10, 1));
  pool.PushAll(taken);
  EXPECT_TRUE(taken.empty());
  EXPECT_EQ(pool.IdleCount(false), 2u);

  pool.TakeIdle(taken, 1);  // no more than asked for, positions reset
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0]->Data.WritePosition(), 0);
  EXPECT_EQ(pool.IdleCount(false), 1u);

  pool.SetReportsFullQueue([] { return true; });
  taken.push_back(freshMessage(8192, 1, 5));
  taken.push_back(freshMessage(8192, 10000, 6));  // the big stack
  taken.push_back(freshMessage(65536, 70000, 7));  // too big to keep
  taken.push_back(freshMessage(8192, 1, 8));       // the normal stack is full by now
  pool.PushAll(taken);
  EXPECT_EQ(pool.IdleCount(false), 2u);
  EXPECT_EQ(pool.IdleCount(true), 1u);
  EXPECT_TRUE(log.contains("Free Big Message... size: 135168, msg: 7"));
  EXPECT_TRUE(log.contains("Free Message... size: 8192, msg: 5"));
  EXPECT_TRUE(log.contains("Free Message... size: 8192, msg: 8"));
}

TEST(StateObjectTest, KeepsTwoIdleWritersOfAtMost65536Bytes) {
  testing::LogCapture log;
  socket::IoThread io;
  auto state = std::make_shared<StateObject>(std::make_unique<socket::TcpSocket>(io, socket::AddressFamily::IPv4));
  std::vector<std::shared_ptr<ByteBuffer>> writers;
  for (int i = 0; i < 4; ++i) writers.push_back(state->PopWriter());
  EXPECT_EQ(writers[0]->Size(), StateObject::kWriterSize);
  EXPECT_EQ(writers[0]->UserData(), state);

  writers[3]->Write(std::vector<std::uint8_t>(70000, 0));
  state->PushWriter(writers[3]);
  EXPECT_TRUE(log.contains("Free Big Writer....135168"));
  for (int i = 0; i < 3; ++i) state->PushWriter(writers[static_cast<std::size_t>(i)]);
  EXPECT_TRUE(log.contains("Free Writer....65536"));
  EXPECT_EQ(state->IdleWriterCount(), 2u);
  EXPECT_EQ(writers[0]->UserData(), nullptr);

  writers[1]->WriteInt(5);
  const std::shared_ptr<ByteBuffer> again = state->PopWriter();
  EXPECT_EQ(again->WritePosition(), 0);
  state->ClearWriter();
  EXPECT_EQ(state->IdleWriterCount(), 0u);
  state->WorkSocket().Close();
}

}  // namespace
}  // namespace ashen
