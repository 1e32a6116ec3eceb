// NetworkManager: the client's single network component, created once with the first scene and
// kept for the life of the application.
//
// The socket side: it owns the game-server connection, the message pool and the two queues the
// socket threads fill, and once per frame (its Update) hands what arrived to the Lua module
// "Framework/Net/Network": connection events first, then messages in arrival order, at most
// DispatchMessagePerTick + 1 messages a frame. Nothing is handed over until ConnectServer has
// bound the module. A payload reaches "OnSocket" as an address and a length that are valid only
// during the call; the message goes back to the pool when the call returns.
//
// The HTTP side: each operation answers through its callback exactly once on the main thread,
// unless stopped by StopConnectHttp or Dispose.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/byte_buffer.h"
#include "net/conn_event.h"
#include "net/message_pool.h"
#include "net/net_event_queues.h"
#include "platform/engine/component.h"
#include "platform/lua/class_info.h"
#include "platform/lua/lua_function.h"
#include "platform/lua/lua_table.h"

namespace ashen {

class SocketClient;

class NetworkManager : public engine::Component {
 public:
  using GetCallback = std::function<void(const std::string& error, const std::string& text)>;
  using PostCallback = std::function<void(const std::string& error, const std::string& text, std::int32_t code)>;
  using StateCodeCallback =
      std::function<void(const std::string& error, const std::string& text, std::int64_t code)>;

  // Subscribers of ConnectEvent hear true on connect and false on disconnect.
  using ConnectListener = std::function<void(bool connected)>;

  static constexpr const char* kNetworkModule = "Framework/Net/Network";
  static constexpr std::int32_t BufferSize = 8192;
  static constexpr std::int32_t BigBufferSize = 65536;

  // Out of line, where the socket client is a complete type.
  NetworkManager();
  ~NetworkManager() override;

  static NetworkManager* Instance();
  // Creates the manager on an object that survives scene loads, unless one exists.
  static NetworkManager* EnsureCreated();

  // Binds "Framework/Net/Network" (imported through XLuaMgr; errors of the import propagate)
  // and its "OnSocket", "OnConnect" and "OnDisconnect", each of which may be absent, then
  // starts connecting.
  void ConnectServer(std::string_view host, std::int32_t port);
  void ReConnect();
  bool IsConnected() const;
  // Empties the message pool and closes the connection, which queues Disconnected.
  void Close();
  void SendMessage(std::span<const std::uint8_t> payload, std::uint32_t msgId, std::int32_t reqId);
  // msgType 1 sends the payload through the escape transform.
  void SendMsg(std::span<const std::uint8_t> payload, std::uint32_t msgId, std::int32_t reqId, std::uint8_t msgType);
  // The payload is read from memory the caller owns until the call returns; a null address with
  // a positive length throws std::invalid_argument.
  void SendMessageEx(const void* pointer, std::int32_t length, std::uint32_t msgId, std::int32_t reqId);

  // True unless the platform reports that the internet is not reachable.
  static bool HaveNetwork();
  // The entry points of the queues for callers other than the socket client, which fills the
  // manager's queues directly. Without a manager they do nothing.
  static void AddConnEvent(ConnEvent event);
  // Copies `length` bytes from the buffer's read position into a pooled message and queues it.
  static void AddEvent(std::int32_t packetId, std::uint32_t msgId, std::int32_t reqId, const ByteBuffer& buffer,
                       std::int32_t length);
  static void CleanNetEvents();
  // Stops every HTTP task (their callbacks never run), then DisposeLuaTable. The socket stays
  // open; Lua closes it with Close.
  static void Dispose();
  // Empties the message pool and forgets the module, its functions and the Lua subscribers of
  // ConnectEvent, so that nothing keeps the Lua environment from being disposed.
  static void DisposeLuaTable();

  // A subscription id for RemoveConnectEvent. Subscribers added for Lua are dropped by
  // DisposeLuaTable with the rest of the Lua world.
  int AddConnectEvent(ConnectListener listener, bool fromLua = false, const void* key = nullptr);
  void RemoveConnectEvent(int id);
  // A subscriber may carry a key of its caller's choosing (Lua's is the function subscribed), so
  // that the caller can remove it without its id: the latest subscription with that key goes.
  void RemoveConnectEventByKey(const void* key);

  void Get(const std::string& url, GetCallback callback, std::int32_t customTimeout);
  // A form POST of "a=1&b=2"-style data; the task is remembered for StopConnectHttp.
  void Post(const std::string& url, const std::string& data, PostCallback callback);
  void PostJson(const std::string& url, const std::string& jsonParam, PostCallback callback,
                std::int32_t customTimeout);
  // As PostJson, with the fuller error report the update check reads.
  void PostJsonWithStateCode(const std::string& url, const std::string& jsonParam, StateCodeCallback callback,
                             std::int32_t customTimeout);
  void StopConnectHttp();

  // The per-frame delivery stops once the count of messages handed over exceeds this.
  std::int32_t DispatchMessagePerTick = std::numeric_limits<std::int32_t>::max();
  // Read and set by Lua; the manager does not use it itself.
  std::int32_t PostTimeout = 4;
  // The time-out of Post, in seconds.
  std::int32_t timeout = 5;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Subscriber {
    int id;
    ConnectListener listener;
    bool fromLua;
    const void* key;
  };

  SocketClient& socket();
  void bindNetworkModule();
  void forgetNetworkModule();
  // The per-frame delivery; a Lua error ends it for this frame and propagates.
  void checkEvents();
  void deliverConnEvent(ConnEvent event);
  void raiseConnectEvent(bool connected);
  void deliverMessage(std::unique_ptr<Message> message);
  // Gives the pool back what Lua has seen once a batch is full; the rest goes when the delivery ends.
  void returnDelivered(std::unique_ptr<Message> message);

  static constexpr std::size_t kReturnBatch = 64;

  engine::RoutineHandle lastPost_;
  // Declared in this order so that the socket (and its I/O thread) goes first and the pool last.
  MessagePool messagePool_{64, BufferSize, 8, BigBufferSize};
  NetEventQueues queues_{messagePool_};
  std::unique_ptr<SocketClient> socket_;
  // Delivered messages on their way back to the pool, returned together under one lock.
  std::vector<std::unique_ptr<Message>> delivered_;
  lua::LuaTable luaTable_;
  lua::LuaFunction onSocketFunc_;
  lua::LuaFunction onConnectFunc_;
  lua::LuaFunction onDisconnectFunc_;
  std::vector<Subscriber> connectSubscribers_;
  int nextSubscriberId_ = 1;
};

const lua::ClassInfo& LuaClassOf(const NetworkManager*);

}  // namespace ashen
