// Receiving from the game server: 1,000,000 messages of 64 to 512 bytes over loopback, cut by
// the socket client into pooled messages that the bench thread pops and returns to the pool,
// beside a bare asio reader that only cuts the same stream (inflating gzip bodies too) on the
// bench thread. The network manager's case goes all the way: frames of the engine deliver each
// message to a Lua "OnSocket" that reads its length. The server runs in a child process, so the
// heap allocations counted here are the client's alone; they are reported per message after
// the first 100,000.
//
// A second group sends one batch of a little under 16 MiB (4000 records of 4 KiB) to a fresh
// client, compressed and plain, beside a bare zlib inflate of the compressed body: the first
// big batch of a connection is the one whose receive and inflate buffers grow.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <stdexcept>
#include <thread>

#include "app/client_lua_classes.h"
#include "lua/x_lua_mgr.h"
#include "net/message_pool.h"
#include "net/net_event_queues.h"
#include "net/network_manager.h"
#include "net/socket_client.h"
#include "platform/codec/bytes.h"
#include "platform/engine/engine.h"
#include "platform/log/engine_log.h"
#include "platform/socket/asio.h"
#include "tools/gameserver/game_server.h"

namespace {

std::atomic<std::uint64_t> gAllocations{0};

}  // namespace

// Every allocation of the process goes through these. Kept out of line so that the compiler
// does not pair an inlined new-expression with the free() inside.
[[gnu::noinline]] void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace gs = ashen::gameserver;

constexpr std::size_t kMessages = 1'000'000;
constexpr std::size_t kWarmUp = 100'000;
constexpr std::size_t kMessagesPerChunk = 1000;

struct Workload {
  const char* name;
  std::size_t recordsPerBody;
  bool gzip;
};
constexpr Workload kWorkloads[] = {{"plain_1_per_frame", 1, false}, {"plain_20_per_body", 20, false},
                                   {"gzip_20_per_body", 20, true}};

// 1000 messages of 64 to 512 bytes, the same for every run.
gs::Bytes chunkOf(const Workload& workload) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> length(64, 512);
  std::uniform_int_distribution<int> byte(0, 15);  // a little redundancy, as real payloads have
  gs::Bytes chunk;
  std::vector<gs::Record> records;
  for (std::size_t i = 0; i < kMessagesPerChunk; ++i) {
    gs::Bytes payload(static_cast<std::size_t>(length(random)));
    for (auto& b : payload) b = static_cast<std::uint8_t>(byte(random));
    records.push_back({static_cast<std::int32_t>(i), static_cast<std::uint32_t>(i * 2), std::move(payload)});
    if (records.size() == workload.recordsPerBody) {
      const gs::Bytes frame = gs::Frame(gs::Body(gs::kWithPacketId, 1, records), workload.gzip);
      chunk.insert(chunk.end(), frame.begin(), frame.end());
      records.clear();
    }
  }
  return chunk;
}

// The server in a child process: its port comes back through one pipe; each workload index
// written to the other makes it stream kMessages of that workload to every client. A client
// connects, asks, reads and closes.
class ServerProcess {
 public:
  ServerProcess() {
    int portPipe[2];
    int commandPipe[2];
    if (pipe(portPipe) != 0 || pipe(commandPipe) != 0) throw std::runtime_error("pipe");
    child_ = fork();
    if (child_ == 0) {
      close(portPipe[0]);
      close(commandPipe[1]);
      serve(portPipe[1], commandPipe[0]);
      _exit(0);
    }
    close(portPipe[1]);
    close(commandPipe[0]);
    command_ = commandPipe[1];
    if (read(portPipe[0], &port_, sizeof port_) != sizeof port_) throw std::runtime_error("no port");
    close(portPipe[0]);
  }
  ~ServerProcess() {
    close(command_);
    waitpid(child_, nullptr, 0);
  }

  std::uint16_t Port() const { return port_; }
  void Stream(std::uint8_t workload) {
    if (write(command_, &workload, 1) != 1) throw std::runtime_error("server gone");
  }

 private:
  static void serve(int portOut, int commands) {
    gs::GameServer server;
    const std::uint16_t port = server.Port();
    if (write(portOut, &port, sizeof port) != sizeof port) return;
    std::vector<std::shared_ptr<const gs::Bytes>> chunks;
    for (const Workload& workload : kWorkloads) chunks.push_back(std::make_shared<const gs::Bytes>(chunkOf(workload)));
    // Each command comes from a client that has just connected and closes when it has read all;
    // the writes to the clients before it fail at once.
    std::uint8_t workload = 0;
    for (std::size_t streams = 1; read(commands, &workload, 1) == 1; ++streams) {
      server.WaitForClients(streams);
      server.Send(chunks.at(workload), kMessages / kMessagesPerChunk);
    }
  }

  pid_t child_ = -1;
  int command_ = -1;
  std::uint16_t port_ = 0;
};

ServerProcess& server() {
  static ServerProcess instance;
  return instance;
}

std::uint32_t bigEndian(const std::uint8_t* at) {
  return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

std::size_t countRecords(const std::uint8_t* body, std::size_t length) {
  std::size_t count = 0;
  for (std::size_t at = 5; at + 4 <= length; at += 4 + bigEndian(body + at)) ++count;
  return count;
}

// The baseline: blocking reads on this thread, frames cut in place, gzip bodies inflated into a
// reused buffer, records counted.
std::size_t bareRead(asio::ip::tcp::socket& socket, std::size_t messages, std::size_t& wireBytes) {
  std::vector<std::uint8_t> buffer(131072);
  std::vector<std::uint8_t> inflated(131072);
  z_stream stream{};
  inflateInit2(&stream, 31);
  std::size_t filled = 0;
  std::size_t received = 0;
  while (received < messages) {
    filled += socket.read_some(asio::buffer(buffer.data() + filled, buffer.size() - filled));
    std::size_t at = 0;
    while (filled - at >= 4 && filled - at - 4 >= bigEndian(buffer.data() + at)) {
      const std::size_t length = bigEndian(buffer.data() + at);
      const std::uint8_t* body = buffer.data() + at + 5;
      if (buffer[at + 4] == 1) {
        inflateReset(&stream);
        stream.next_in = const_cast<Bytef*>(body);
        stream.avail_in = static_cast<uInt>(length - 1);
        stream.next_out = inflated.data();
        stream.avail_out = static_cast<uInt>(inflated.size());
        inflate(&stream, Z_FINISH);
        received += countRecords(inflated.data(), stream.total_out);
      } else {
        received += countRecords(body, length - 1);
      }
      at += 4 + length;
    }
    wireBytes += at;
    std::memmove(buffer.data(), buffer.data() + at, filled - at);
    filled -= at;
  }
  inflateEnd(&stream);
  return received;
}

double gBareRate[std::size(kWorkloads)] = {};

void BM_BareAsioReader(benchmark::State& state) {
  const auto workload = static_cast<std::uint8_t>(state.range(0));
  state.SetLabel(kWorkloads[workload].name);
  asio::io_context context;
  std::size_t wireBytes = 0;
  double seconds = 0;
  for (auto _ : state) {
    asio::ip::tcp::socket socket(context);
    socket.connect({asio::ip::address_v4::loopback(), server().Port()});
    const auto start = std::chrono::steady_clock::now();
    server().Stream(workload);
    benchmark::DoNotOptimize(bareRead(socket, kMessages, wireBytes));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double messages = static_cast<double>(kMessages) * static_cast<double>(state.iterations());
  gBareRate[workload] = messages / seconds;
  state.counters["msgs/s"] = benchmark::Counter(messages, benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<std::int64_t>(wireBytes));
}

void BM_SocketClient(benchmark::State& state) {
  const auto workload = static_cast<std::uint8_t>(state.range(0));
  state.SetLabel(kWorkloads[workload].name);
  ashen::MessagePool pool(64, 8192, 8, 65536);
  ashen::NetEventQueues queues(pool);
  ashen::SocketClient client(queues);
  std::size_t payloadBytes = 0;
  std::uint64_t steadyAllocations = 0;
  double seconds = 0;
  for (auto _ : state) {
    client.ConnectServer("127.0.0.1", server().Port());
    while (queues.TryDequeueConnEvent() != ashen::ConnEvent::Connected) {
    }
    const auto start = std::chrono::steady_clock::now();
    server().Stream(workload);
    std::uint64_t allocationsAtWarmUp = 0;
    for (std::size_t received = 0; received < kMessages;) {
      std::unique_ptr<ashen::Message> message = queues.TryDequeueMessage();
      if (!message) {
        // Polling an empty queue without pause would pull its producer's cache lines over on
        // every enqueue.
        std::this_thread::yield();
        continue;
      }
      payloadBytes += static_cast<std::size_t>(message->Data.WritePosition());
      pool.Push(std::move(message));
      if (++received == kWarmUp) allocationsAtWarmUp = gAllocations.load();
    }
    steadyAllocations += gAllocations.load() - allocationsAtWarmUp;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    client.Close(false);
  }
  const double messages = static_cast<double>(kMessages) * static_cast<double>(state.iterations());
  state.counters["msgs/s"] = benchmark::Counter(messages, benchmark::Counter::kIsRate);
  state.counters["payload_MB/s"] =
      benchmark::Counter(static_cast<double>(payloadBytes) / 1e6, benchmark::Counter::kIsRate);
  state.counters["allocs/msg"] =
      static_cast<double>(steadyAllocations) /
      (static_cast<double>(kMessages - kWarmUp) * static_cast<double>(state.iterations()));
  if (gBareRate[workload] > 0) state.counters["of_bare"] = messages / seconds / gBareRate[workload];
}

// The same client with a sink that only counts: the transport and the splitters without the
// copy into pooled messages and the hand-over to another thread.
class CountingSink final : public ashen::NetEventSink {
 public:
  void AddConnEvent(ashen::ConnEvent event) override {
    if (event == ashen::ConnEvent::Connected) connected.store(true);
  }
  void AddEvent(std::int32_t, std::uint32_t, std::int32_t, const ashen::ByteBuffer&, std::int32_t length) override {
    payloadBytes.fetch_add(static_cast<std::size_t>(length), std::memory_order_relaxed);
    messages.fetch_add(1, std::memory_order_release);
  }
  void CleanNetEvents() override {}

  std::atomic<bool> connected{false};
  std::atomic<std::size_t> messages{0};
  std::atomic<std::size_t> payloadBytes{0};
};

void BM_SocketClientSplittingOnly(benchmark::State& state) {
  const auto workload = static_cast<std::uint8_t>(state.range(0));
  state.SetLabel(kWorkloads[workload].name);
  CountingSink sink;
  ashen::SocketClient client(sink);
  double seconds = 0;
  for (auto _ : state) {
    sink.connected = false;
    sink.messages = 0;
    client.ConnectServer("127.0.0.1", server().Port());
    while (!sink.connected) std::this_thread::yield();
    const auto start = std::chrono::steady_clock::now();
    server().Stream(workload);
    while (sink.messages.load(std::memory_order_acquire) < kMessages) std::this_thread::yield();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    client.Close(false);
  }
  const double messages = static_cast<double>(kMessages) * static_cast<double>(state.iterations());
  state.counters["msgs/s"] = benchmark::Counter(messages, benchmark::Counter::kIsRate);
  state.counters["payload_MB/s"] =
      benchmark::Counter(static_cast<double>(sink.payloadBytes.load()) / 1e6, benchmark::Counter::kIsRate);
  if (gBareRate[workload] > 0) state.counters["of_bare"] = messages / seconds / gBareRate[workload];
}

constexpr const char* kCountingModule = R"(
  received, payloadBytes = 0, 0
  local M = {}
  function M.OnConnect() connected = true end
  function M.OnSocket(_, packetId, msgId, reqId, data, length)
    received = received + 1
    payloadBytes = payloadBytes + length
  end
  return M
)";

// Frames of an engine, each delivering what the I/O thread has queued by then; an empty frame
// yields to the I/O thread.
void BM_NetworkManagerToLua(benchmark::State& state) {
  const auto workload = static_cast<std::uint8_t>(state.range(0));
  state.SetLabel(kWorkloads[workload].name);
  ashen::engine::Engine engine;
  ashen::XLuaMgr& lua = ashen::XLuaMgr::Instance();
  ashen::XLuaMgr::SetLuaSource([](const std::string& name) -> std::optional<ashen::codec::Bytes> {
    if (name != ashen::NetworkManager::kNetworkModule) return std::nullopt;
    return ashen::codec::ToBytes(kCountingModule);
  });
  lua.SetClasses(ashen::ClientLuaClasses());
  lua.InitEnv();
  const ashen::lua::LuaTable globals = lua.Env().Globals();
  ashen::NetworkManager* manager = ashen::NetworkManager::EnsureCreated();
  std::int64_t payloadBytes = 0;
  std::uint64_t steadyAllocations = 0;
  double seconds = 0;
  for (auto _ : state) {
    globals.Set("connected", false);
    manager->ConnectServer("127.0.0.1", server().Port());
    while (!globals.Get<bool>("connected")) engine.Step(1.0 / 30);
    globals.Set("received", 0);
    globals.Set("payloadBytes", 0);
    const auto start = std::chrono::steady_clock::now();
    server().Stream(workload);
    std::uint64_t allocationsAtWarmUp = 0;
    for (std::int64_t received = 0; received < static_cast<std::int64_t>(kMessages);) {
      engine.Step(1.0 / 30);
      const auto now = globals.Get<std::int64_t>("received");
      if (now == received) std::this_thread::yield();
      if (received < static_cast<std::int64_t>(kWarmUp) && now >= static_cast<std::int64_t>(kWarmUp)) {
        allocationsAtWarmUp = gAllocations.load();
      }
      received = now;
    }
    steadyAllocations += gAllocations.load() - allocationsAtWarmUp;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    payloadBytes += globals.Get<std::int64_t>("payloadBytes");
  }
  ashen::NetworkManager::Dispose();
  lua.DisposeEnv();
  ashen::XLuaMgr::SetLuaSource({});
  const double messages = static_cast<double>(kMessages) * static_cast<double>(state.iterations());
  state.counters["msgs/s"] = benchmark::Counter(messages, benchmark::Counter::kIsRate);
  state.counters["payload_MB/s"] =
      benchmark::Counter(static_cast<double>(payloadBytes) / 1e6, benchmark::Counter::kIsRate);
  // Above zero only while Lua's backlog behind the socket thread reaches a new peak: the pool
  // keeps every message that was out at once.
  state.counters["allocs/msg"] =
      static_cast<double>(steadyAllocations) /
      (static_cast<double>(kMessages - kWarmUp) * static_cast<double>(state.iterations()));
  if (gBareRate[workload] > 0) state.counters["of_bare"] = messages / seconds / gBareRate[workload];
}

constexpr std::size_t kBatchRecords = 4000;
constexpr std::size_t kBatchRecordSize = 4096;

gs::Bytes batchBody() {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> byte(0, 15);
  std::vector<gs::Record> records;
  for (std::size_t i = 0; i < kBatchRecords; ++i) {
    gs::Bytes payload(kBatchRecordSize);
    for (auto& b : payload) b = static_cast<std::uint8_t>(byte(random));
    records.push_back({static_cast<std::int32_t>(i), static_cast<std::uint32_t>(i), std::move(payload)});
  }
  return gs::Body(gs::kWithPacketId, 1, records);
}

double gBareInflateSeconds = 0;

// The baseline: zlib alone inflating the compressed batch into a buffer that already fits it.
void BM_BareInflateBatch(benchmark::State& state) {
  const gs::Bytes body = batchBody();
  const gs::Bytes compressed = gs::Gzip(body);
  std::vector<std::uint8_t> out(body.size());
  z_stream stream{};
  inflateInit2(&stream, 31);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    inflateReset(&stream);
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    if (inflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("batch does not inflate");
    benchmark::DoNotOptimize(out.data());
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(elapsed);
    seconds += elapsed;
  }
  inflateEnd(&stream);
  gBareInflateSeconds = seconds / static_cast<double>(state.iterations());
  state.counters["compressed_KB"] = static_cast<double>(compressed.size()) / 1e3;
  state.counters["inflated_MB"] = static_cast<double>(body.size()) / 1e6;
}

// From the server's write of the batch until the bench thread has popped its last message.
void BM_SocketClientBatch(benchmark::State& state) {
  const bool gzip = state.range(0) != 0;
  state.SetLabel(gzip ? "gzip" : "plain");
  const auto frame = std::make_shared<const gs::Bytes>(gs::Frame(batchBody(), gzip));
  gs::GameServer batchServer;
  ashen::MessagePool pool(64, 8192, 8, 65536);
  ashen::NetEventQueues queues(pool);
  double seconds = 0;
  std::size_t clients = 0;
  for (auto _ : state) {
    ashen::SocketClient client(queues);
    client.ConnectServer("127.0.0.1", batchServer.Port());
    while (queues.TryDequeueConnEvent() != ashen::ConnEvent::Connected) std::this_thread::yield();
    if (!batchServer.WaitForClients(++clients)) throw std::runtime_error("client not accepted");
    const auto start = std::chrono::steady_clock::now();
    batchServer.Send(frame);
    for (std::size_t received = 0; received < kBatchRecords;) {
      std::unique_ptr<ashen::Message> message = queues.TryDequeueMessage();
      if (!message) {
        std::this_thread::yield();
        continue;
      }
      pool.Push(std::move(message));
      ++received;
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(elapsed);
    seconds += elapsed;
    client.Close(false);
  }
  if (gBareInflateSeconds > 0) {
    state.counters["of_zlib"] = seconds / static_cast<double>(state.iterations()) / gBareInflateSeconds;
  }
}

void workloads(benchmark::internal::Benchmark* bench) {
  for (std::size_t i = 0; i < std::size(kWorkloads); ++i) bench->Arg(static_cast<std::int64_t>(i));
  bench->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_BareAsioReader)->Apply(workloads);
BENCHMARK(BM_SocketClient)->Apply(workloads);
BENCHMARK(BM_SocketClientSplittingOnly)->Apply(workloads);
BENCHMARK(BM_NetworkManagerToLua)->Apply(workloads);
BENCHMARK(BM_BareInflateBatch)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SocketClientBatch)->Arg(1)->Arg(0)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  server();  // forked before any thread starts
  ashen::log::EngineLog::SetConsoleEnabled(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
