#include "platform/web/web_transfer.h"

#include <cctype>
#include <utility>

#include "platform/web/download_handler_buffer.h"
#include "platform/web/extra_certificates.h"

namespace ashen::web {
namespace {

// Redirects are followed as browsers do, within a bound that stops a redirect loop.
constexpr long kMaxRedirects = 10;

bool IsHttps(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() < kScheme.size()) {
    return false;
  }
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    if (static_cast<char>(std::tolower(static_cast<unsigned char>(url[i]))) != kScheme[i]) {
      return false;
    }
  }
  return true;
}

std::string_view TrimLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
    line.remove_suffix(1);
  }
  return line;
}

}  // namespace

WebTransfer::WebTransfer(WebRequestOptions options)
    : options_(std::move(options)), handler_(std::make_unique<DownloadHandlerBuffer>()) {}

WebTransfer::~WebTransfer() { ReleaseEasy(); }

CURL* WebTransfer::Begin(const ExtraCertificates& extraTrust) {
  easy_ = curl_easy_init();
  if (easy_ == nullptr || !Configure(extraTrust)) {
    Fail(WebRequestResult::ConnectionError,
         errorBuffer_[0] != '\0' ? std::string(errorBuffer_) : "cannot set up the request");
    Finish(CURLE_FAILED_INIT);
    return nullptr;
  }
  lastByteTime_ = Clock::now();
  return easy_;
}

bool WebTransfer::Configure(const ExtraCertificates& extraTrust) {
  bool ok = true;
  const auto set = [&](CURLoption option, auto value) {
    ok = ok && curl_easy_setopt(easy_, option, value) == CURLE_OK;
  };
  set(CURLOPT_ERRORBUFFER, errorBuffer_);
  set(CURLOPT_URL, options_.url.c_str());
  set(CURLOPT_PRIVATE, static_cast<void*>(this));
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_WRITEFUNCTION, &WebTransfer::OnBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(this));
  set(CURLOPT_HEADERFUNCTION, &WebTransfer::OnHeader);
  set(CURLOPT_HEADERDATA, static_cast<void*>(this));
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, kMaxRedirects);
  // A request that starts on TLS never continues in the clear, not even through a redirect.
  set(CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(options_.url) ? "https" : "http,https");
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  if (!extraTrust.empty()) {
    set(CURLOPT_SSL_CTX_FUNCTION, &WebTransfer::OnTlsContext);
    set(CURLOPT_SSL_CTX_DATA, const_cast<void*>(static_cast<const void*>(&extraTrust)));
  }
  if (const auto timeout = options_.limits.timeout.bound()) {
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(timeout->count()));
  }
  // Refuses a declared length over the cap at once; the body callback enforces the cap for
  // bodies of unknown or false length (and for a cap of zero, which curl reads as none).
  if (const auto cap = options_.limits.maxBytes.cap(); cap && *cap > 0) {
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(*cap));
  }
  if (options_.method == WebMethod::Post) {
    set(CURLOPT_POST, 1L);
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(options_.body.size()));
    set(CURLOPT_POSTFIELDS, options_.body.data());
  }
  // "Expect: 100-continue" would hold a larger POST body back for a round trip.
  headerList_ = curl_slist_append(headerList_, "Expect:");
  for (const auto& [name, value] : options_.headers) {
    headerList_ = curl_slist_append(headerList_, (name + ": " + value).c_str());
  }
  set(CURLOPT_HTTPHEADER, headerList_);
  return ok && headerList_ != nullptr;
}

CURLcode WebTransfer::OnTlsContext(CURL* /*easy*/, void* sslContext, void* extraTrust) {
  return static_cast<const ExtraCertificates*>(extraTrust)->AddToContext(sslContext)
             ? CURLE_OK
             : CURLE_SSL_CERTPROBLEM;
}

std::size_t WebTransfer::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
  return static_cast<WebTransfer*>(self)->ReceiveBody(data, size * count);
}

std::size_t WebTransfer::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
  static_cast<WebTransfer*>(self)->ReceiveHeader(std::string_view(data, size * count));
  return size * count;
}

void WebTransfer::ReceiveHeader(std::string_view line) {
  lastByteTime_ = Clock::now();
  if (line.starts_with("HTTP/")) {
    statusLine_ = TrimLineEnd(line);
  }
}

std::size_t WebTransfer::ReceiveBody(const char* data, std::size_t size) {
  lastByteTime_ = Clock::now();
  if (!bodyStarted_) {
    bodyStarted_ = true;
    curl_off_t declared = -1;
    if (curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared) == CURLE_OK) {
      progress_->expectedBytes.store(declared, std::memory_order_relaxed);
    }
    handler_->BeginBody(declared);
  }
  receivedBytes_ += size;
  progress_->receivedBytes.store(receivedBytes_, std::memory_order_relaxed);
  if (const auto cap = options_.limits.maxBytes.cap(); cap && receivedBytes_ > *cap) {
    Fail(WebRequestResult::ConnectionError,
         "response body exceeds the limit of " + std::to_string(*cap) + " bytes");
    return CURL_WRITEFUNC_ERROR;
  }
  const auto* bytes = reinterpret_cast<const std::byte*>(data);
  if (!handler_->ReceiveData(std::span<const std::byte>(bytes, size))) {
    Fail(WebRequestResult::DataProcessingError, "the download handler refused the data");
    return CURL_WRITEFUNC_ERROR;
  }
  return size;
}

std::optional<WebTransfer::Clock::time_point> WebTransfer::stallDeadline() const {
  const auto stallLimit = options_.limits.stallLimit.bound();
  if (!stallLimit) {
    return std::nullopt;
  }
  return lastByteTime_ + *stallLimit;
}

void WebTransfer::FailStalled() {
  Fail(WebRequestResult::ConnectionError,
       "no data received for " + std::to_string(options_.limits.stallLimit.bound()->count()) + " ms");
}

void WebTransfer::Fail(WebRequestResult result, std::string error) {
  if (!failure_) {
    failure_ = Failure{result, std::move(error)};
  }
}

void WebTransfer::Finish(CURLcode code) {
  if (easy_ != nullptr) {
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &responseCode_);
  }
  if (!failure_ && code != CURLE_OK) {
    Fail(WebRequestResult::ConnectionError, CurlFailureText(code));
  }
  const bool accepted = responseCode_ < 400;
  if (!failure_ && !handler_->Complete(accepted)) {
    Fail(WebRequestResult::DataProcessingError, "the download handler could not store the body");
  }
  if (failure_) {
    handler_->Discard();
    result_ = failure_->result;
    error_ = std::move(failure_->error);
  } else if (!accepted) {
    result_ = WebRequestResult::ProtocolError;
    error_ = statusLine_.empty() ? "HTTP error " + std::to_string(responseCode_) : statusLine_;
  } else {
    result_ = WebRequestResult::Success;
  }
  ReleaseEasy();
}

std::string WebTransfer::CurlFailureText(CURLcode code) const {
  std::string detail = errorBuffer_[0] != '\0' ? std::string(errorBuffer_) : curl_easy_strerror(code);
  // curl words a time-out by the stage it cut (resolve, connect, transfer) and differently from
  // one release to the next; the caller gets one wording, with curl's own after it.
  const auto timeout = options_.limits.timeout.bound();
  if (code == CURLE_OPERATION_TIMEDOUT && timeout) {
    return "timed out after " + std::to_string(timeout->count()) + " ms: " + detail;
  }
  return detail;
}

void WebTransfer::Discard() {
  handler_->Discard();
  ReleaseEasy();
}

void WebTransfer::ReleaseEasy() {
  if (easy_ != nullptr) {
    curl_easy_cleanup(easy_);
    easy_ = nullptr;
  }
  if (headerList_ != nullptr) {
    curl_slist_free_all(headerList_);
    headerList_ = nullptr;
  }
}

}  // namespace ashen::web
