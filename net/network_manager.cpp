#include "net/network_manager.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <string_view>

#include "base/log.h"
#include "lua/x_lua_mgr.h"
#include "platform/lua/lua_raw_pointer.h"
#include "net/socket_client.h"
#include "platform/device/system_info.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/web_request_wait.h"
#include "platform/web/web_client.h"
#include "platform/web/web_form.h"
#include "platform/web/web_request.h"
#include "resource/util.h"

namespace ashen {
namespace {

using web::WebMethod;
using web::WebRequest;
using web::WebRequestResult;

std::weak_ptr<NetworkManager> gInstance;

// Answers of the gate, telemetry and Lua's own calls are small; a body past this is refused
// rather than held in memory.
constexpr std::uint64_t kMaxResponseBytes = 16u * 1024u * 1024u;
// A server that sends nothing for this long has gone: no answer of the gate or of a game
// service takes that long to start.
constexpr std::chrono::seconds kStallLimit{60};
constexpr std::string_view kJsonContentType = "application/json;charset=utf-8";

// A time-out of 0 or less is how Lua asks for none: such a request waits as long as the server
// keeps sending, and the stall limit and the byte cap still end a dead or runaway answer.
web::TimeLimit timeoutOf(std::int32_t timeoutSeconds) {
  if (timeoutSeconds <= 0) return web::TimeLimit::Unlimited();
  return std::chrono::seconds(timeoutSeconds);
}

std::unique_ptr<WebRequest> makeRequest(WebMethod method, const std::string& url, std::int32_t timeoutSeconds) {
  return std::make_unique<WebRequest>(
      method, url,
      web::WebLimits{.timeout = timeoutOf(timeoutSeconds), .maxBytes = kMaxResponseBytes, .stallLimit = kStallLimit});
}

std::unique_ptr<WebRequest> makeJsonPost(const std::string& url, const std::string& json, std::int32_t timeoutSeconds) {
  auto request = makeRequest(WebMethod::Post, url, timeoutSeconds);
  // An empty parameter sends no body, but the header still names JSON.
  request->SetRequestHeader("Content-Type", std::string(kJsonContentType));
  if (!json.empty()) request->SetBody(json, kJsonContentType);
  return request;
}

// "a=1&b=2" as form fields: each piece split at '=', its first two parts the name and value.
// A piece without '=' carries no field.
web::WebForm formOf(std::string_view data) {
  web::WebForm form;
  while (!data.empty()) {
    const std::size_t amp = data.find('&');
    const std::string_view piece = data.substr(0, amp);
    const std::size_t eq = piece.find('=');
    if (eq != std::string_view::npos) {
      const std::string_view rest = piece.substr(eq + 1);
      form.AddField(std::string(piece.substr(0, eq)), std::string(rest.substr(0, rest.find('='))));
    }
    data = amp == std::string_view::npos ? std::string_view() : data.substr(amp + 1);
  }
  return form;
}

bool succeeded(const WebRequest& request) { return request.result() == WebRequestResult::Success; }

// Each HTTP task is a frame routine on the manager: stopping the manager's routines destroys the
// task's frame, which aborts its request, so the callback can never run afterwards.
engine::Routine runGet(std::unique_ptr<WebRequest> request, NetworkManager::GetCallback callback) {
  engine::Engine::Current().web().Send(*request);
  co_await engine::WaitForRequest(*request);
  const std::string text(request->body());
  if (succeeded(*request)) {
    callback("", text);
  } else {
    Log::Error(request->error());
    callback(request->error(), text);
  }
}

engine::Routine runPost(std::unique_ptr<WebRequest> request, NetworkManager::PostCallback callback,
                        bool codeFromKind) {
  engine::Engine::Current().web().Send(*request);
  co_await engine::WaitForRequest(*request);
  const std::string text(request->body());
  if (succeeded(*request)) {
    callback("", text, static_cast<std::int32_t>(request->responseCode()));
    co_return;
  }
  Log::Error(request->error());
  std::int32_t code = static_cast<std::int32_t>(request->responseCode());
  if (codeFromKind && code == 0) code = static_cast<std::int32_t>(request->result());
  callback(request->error(), text, code);
}

engine::Routine runPostWithStateCode(std::string url, std::unique_ptr<WebRequest> request,
                                     NetworkManager::StateCodeCallback callback) {
  engine::Engine::Current().web().Send(*request);
  co_await engine::WaitForRequest(*request);
  const long code = request->responseCode();
  std::string error;
  if (!succeeded(*request)) {
    Log::Info("NetworkManager post err, url: {0}, code: {1}, err: {2}, network error {3}", url,
              static_cast<std::int64_t>(code), request->error(),
              request->result() == WebRequestResult::ConnectionError);
    error = request->error().empty() ? Format("http error: {0}", static_cast<std::int64_t>(code)) : request->error();
  }
  callback(error, std::string(request->body()), static_cast<std::int64_t>(code));
}

}  // namespace

NetworkManager::NetworkManager() { delivered_.reserve(kReturnBatch); }
NetworkManager::~NetworkManager() = default;

NetworkManager* NetworkManager::Instance() { return gInstance.lock().get(); }

NetworkManager* NetworkManager::EnsureCreated() {
  if (NetworkManager* existing = Instance()) return existing;
  auto object = engine::GameObject::Create("NetworkManager");
  engine::Engine::Current().scenes().DontDestroyOnLoad(object.get());
  return object->AddComponent<NetworkManager>();
}

void NetworkManager::Awake() { gInstance = weak<NetworkManager>(); }

void NetworkManager::OnDestroy() { Log::Info("~NetworkManager was destroy"); }

// ---- socket ----

SocketClient& NetworkManager::socket() {
  if (!socket_) {
    socket_ = std::make_unique<SocketClient>(queues_);
    socket_->SetPayloadTransform([](std::span<const std::uint8_t> payload) {
      return Util::Escape(Bytes(payload.begin(), payload.end()));
    });
  }
  return *socket_;
}

void NetworkManager::ConnectServer(std::string_view host, std::int32_t port) {
  bindNetworkModule();
  socket().ConnectServer(host, port);
}

void NetworkManager::bindNetworkModule() {
  forgetNetworkModule();
  lua::LuaRef module = XLuaMgr::Instance().Import(kNetworkModule);
  if (module.Type() != LUA_TTABLE) return;
  lua::LuaTable table = module.As<lua::LuaTable>();
  const auto functionOf = [&table](const char* name) {
    return table.Get<std::optional<lua::LuaFunction>>(name).value_or(lua::LuaFunction());
  };
  onSocketFunc_ = functionOf("OnSocket");
  onConnectFunc_ = functionOf("OnConnect");
  onDisconnectFunc_ = functionOf("OnDisconnect");
  luaTable_ = std::move(table);
}

void NetworkManager::ReConnect() { socket().Reconnect(); }

bool NetworkManager::IsConnected() const { return socket_ && socket_->IsConnected(); }

void NetworkManager::Close() {
  messagePool_.Clear();
  socket().Close(true);
  Log::Info("===============  Close socket  =================");
}

void NetworkManager::SendMessage(std::span<const std::uint8_t> payload, std::uint32_t msgId, std::int32_t reqId) {
  SendMsg(payload, msgId, reqId, SocketClient::kPlainMessage);
}

void NetworkManager::SendMsg(std::span<const std::uint8_t> payload, std::uint32_t msgId, std::int32_t reqId,
                             std::uint8_t msgType) {
  socket().WriteMessage(payload, msgId, reqId, msgType);
}

void NetworkManager::SendMessageEx(const void* pointer, std::int32_t length, std::uint32_t msgId, std::int32_t reqId) {
  socket().WriteMessageEx(pointer, length, msgId, reqId);
}

bool NetworkManager::HaveNetwork() {
  return device::SystemInfo::internetReachability() != device::NetworkReachability::NotReachable;
}

void NetworkManager::AddConnEvent(ConnEvent event) {
  if (NetworkManager* manager = Instance()) manager->queues_.AddConnEvent(event);
}

void NetworkManager::AddEvent(std::int32_t packetId, std::uint32_t msgId, std::int32_t reqId, const ByteBuffer& buffer,
                              std::int32_t length) {
  if (NetworkManager* manager = Instance()) {
    manager->queues_.AddEventFromAnyThread(packetId, msgId, reqId, buffer, length);
  }
}

void NetworkManager::CleanNetEvents() {
  if (NetworkManager* manager = Instance()) manager->queues_.CleanNetEvents();
}

void NetworkManager::Dispose() {
  NetworkManager* manager = Instance();
  if (manager == nullptr) return;
  manager->StopAllCoroutines();
  manager->lastPost_ = {};
  DisposeLuaTable();
}

void NetworkManager::DisposeLuaTable() {
  NetworkManager* manager = Instance();
  if (manager == nullptr) return;
  manager->messagePool_.Clear();
  manager->forgetNetworkModule();
  std::erase_if(manager->connectSubscribers_, [](const Subscriber& subscriber) { return subscriber.fromLua; });
}

void NetworkManager::forgetNetworkModule() {
  onSocketFunc_.Reset();
  onConnectFunc_.Reset();
  onDisconnectFunc_.Reset();
  luaTable_.Reset();
}

int NetworkManager::AddConnectEvent(ConnectListener listener, bool fromLua, const void* key) {
  const int id = nextSubscriberId_++;
  connectSubscribers_.push_back({id, std::move(listener), fromLua, key});
  return id;
}

void NetworkManager::RemoveConnectEvent(int id) {
  std::erase_if(connectSubscribers_, [id](const Subscriber& subscriber) { return subscriber.id == id; });
}

void NetworkManager::RemoveConnectEventByKey(const void* key) {
  if (key == nullptr) return;  // the subscribers added without a key
  const auto latest = std::ranges::find_if(connectSubscribers_.rbegin(), connectSubscribers_.rend(),
                                           [key](const Subscriber& subscriber) { return subscriber.key == key; });
  if (latest != connectSubscribers_.rend()) connectSubscribers_.erase(std::next(latest).base());
}

// A Lua error in a handler is reported here, as the frame loop would report any other failure;
// what is still queued waits for the next frame.
void NetworkManager::Update() {
  try {
    checkEvents();
  } catch (const std::exception& error) {
    Log::LogException(error);
  }
}

void NetworkManager::checkEvents() {
  if (!luaTable_) return;
  while (const std::optional<ConnEvent> event = queues_.TryDequeueConnEvent()) {
    deliverConnEvent(*event);
  }
  // However a Lua call ends, what it was given goes back to the pool with this delivery.
  struct ReturnAtEnd {
    MessagePool& pool;
    std::vector<std::unique_ptr<Message>>& messages;
    ~ReturnAtEnd() { pool.PushAll(messages); }
  } returnAtEnd{messagePool_, delivered_};
  std::int64_t delivered = 0;
  while (luaTable_ && delivered <= DispatchMessagePerTick) {
    std::unique_ptr<Message> message = queues_.TryDequeueMessage();
    if (!message) return;
    deliverMessage(std::move(message));
    ++delivered;
  }
}

void NetworkManager::deliverConnEvent(ConnEvent event) {
  switch (event) {
    case ConnEvent::Disconnected:
      if (onDisconnectFunc_) onDisconnectFunc_.Call(luaTable_);
      raiseConnectEvent(false);
      break;
    case ConnEvent::Connected:
      if (onConnectFunc_) onConnectFunc_.Call(luaTable_);
      raiseConnectEvent(true);
      break;
  }
}

void NetworkManager::raiseConnectEvent(bool connected) {
  // A subscriber may subscribe or leave while it is called.
  const std::vector<Subscriber> subscribers = connectSubscribers_;
  for (const Subscriber& subscriber : subscribers) subscriber.listener(connected);
}

void NetworkManager::deliverMessage(std::unique_ptr<Message> message) {
  // Back to the pool however the call ends: the payload's address is dead once it returns.
  struct ReturnToPool {
    NetworkManager& manager;
    std::unique_ptr<Message>& message;
    ~ReturnToPool() { manager.returnDelivered(std::move(message)); }
  } returnToPool{*this, message};
  if (!onSocketFunc_) return;
  const ByteBuffer& data = message->Data;
  const lua::LuaRawPointer payload{data.Size() > 0 ? data.Buffer() : nullptr};
  onSocketFunc_.Call(luaTable_, message->PacketId, message->MsgId, message->ReqId, payload, data.WritePosition());
}

void NetworkManager::returnDelivered(std::unique_ptr<Message> message) {
  delivered_.push_back(std::move(message));
  if (delivered_.size() == kReturnBatch) messagePool_.PushAll(delivered_);
}

// ---- HTTP ----

void NetworkManager::Get(const std::string& url, GetCallback callback, std::int32_t customTimeout) {
  StartCoroutine(runGet(makeRequest(WebMethod::Get, url, customTimeout), std::move(callback)));
}

void NetworkManager::Post(const std::string& url, const std::string& data, PostCallback callback) {
  Log::Debug("PostUrl=" + url);
  auto request = makeRequest(WebMethod::Post, url, timeout);
  request->SetBody(formOf(data).Encode(), web::WebForm::kContentType);
  lastPost_ = StartCoroutine(runPost(std::move(request), std::move(callback), false));
}

void NetworkManager::PostJson(const std::string& url, const std::string& jsonParam, PostCallback callback,
                              std::int32_t customTimeout) {
  StartCoroutine(runPost(makeJsonPost(url, jsonParam, customTimeout), std::move(callback), true));
}

void NetworkManager::PostJsonWithStateCode(const std::string& url, const std::string& jsonParam,
                                           StateCodeCallback callback, std::int32_t customTimeout) {
  StartCoroutine(runPostWithStateCode(url, makeJsonPost(url, jsonParam, customTimeout), std::move(callback)));
}

void NetworkManager::StopConnectHttp() {
  StopCoroutine(lastPost_);
  lastPost_ = {};
}

}  // namespace ashen
