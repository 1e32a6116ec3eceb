// ashen-test-servers: runs the local gate and hot-update file server by hand, for the demo and
// for trying the client against scripted faults. Prints the address of each server, then
// serves until interrupted (Ctrl-C) or until standard input closes.
//
//   ashen-test-servers --files DIR [--gate-answer STATUS:BODY]... [--hold-gate]
//                      [--fault PATH:KEY=VALUE[,KEY=VALUE]...]... [--tls CA_PEM_OUT]
//
// Fault keys: status, hold (1), delay_ms, trickle_bytes, trickle_ms, drop_after, body,
// redirect, endless (1), declared_length, times.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/servers/file_server.h"
#include "tools/servers/gate_server.h"

namespace {

using ashen::tools::FileFault;
using ashen::tools::GateAnswer;

struct Options {
  std::string filesRoot = ".";
  std::vector<GateAnswer> gateAnswers;
  std::vector<std::pair<std::string, FileFault>> faults;
  std::optional<std::string> caOutput;
};

bool ApplyFaultKey(FileFault& fault, std::string_view key, const std::string& value) {
  const auto number = [&] { return std::stoll(value); };
  if (key == "status") fault.status = static_cast<int>(number());
  else if (key == "hold") fault.hold = value == "1";
  else if (key == "delay_ms") fault.firstByteDelay = std::chrono::milliseconds(number());
  else if (key == "trickle_bytes") fault.trickleBytes = static_cast<std::size_t>(number());
  else if (key == "trickle_ms") fault.trickleInterval = std::chrono::milliseconds(number());
  else if (key == "drop_after") fault.dropAfterBytes = static_cast<std::uint64_t>(number());
  else if (key == "body") fault.body = value;
  else if (key == "redirect") fault.redirectTo = value;
  else if (key == "endless") fault.endless = value == "1";
  else if (key == "declared_length") fault.declaredLength = static_cast<std::uint64_t>(number());
  else if (key == "times") fault.times = static_cast<int>(number());
  else return false;
  return true;
}

// PATH:KEY=VALUE,KEY=VALUE
bool ParseFault(const std::string& text, Options& options) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) {
    return false;
  }
  FileFault fault;
  std::size_t start = colon + 1;
  while (start < text.size()) {
    std::size_t end = text.find(',', start);
    end = end == std::string::npos ? text.size() : end;
    const std::string pair = text.substr(start, end - start);
    const std::size_t equals = pair.find('=');
    if (equals == std::string::npos ||
        !ApplyFaultKey(fault, std::string_view(pair).substr(0, equals), pair.substr(equals + 1))) {
      return false;
    }
    start = end + 1;
  }
  options.faults.emplace_back(text.substr(0, colon), fault);
  return true;
}

bool ParseGateAnswer(const std::string& text, Options& options) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) {
    return false;
  }
  options.gateAnswers.push_back(
      GateAnswer{.status = std::stoi(text.substr(0, colon)), .body = text.substr(colon + 1)});
  return true;
}

std::optional<Options> ParseArguments(int argc, char** argv) {
  Options options;
  bool holdGate = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const bool hasValue = i + 1 < argc;
    bool ok = true;
    if (argument == "--files" && hasValue) options.filesRoot = argv[++i];
    else if (argument == "--gate-answer" && hasValue) ok = ParseGateAnswer(argv[++i], options);
    else if (argument == "--hold-gate") holdGate = true;
    else if (argument == "--fault" && hasValue) ok = ParseFault(argv[++i], options);
    else if (argument == "--tls" && hasValue) options.caOutput = argv[++i];
    else ok = false;
    if (!ok) {
      std::cerr << "bad argument: " << argument << "\n";
      return std::nullopt;
    }
  }
  if (holdGate) {
    options.gateAnswers.insert(options.gateAnswers.begin(), GateAnswer{.hold = true});
  }
  return options;
}

int Serve(const Options& options) {
  const ashen::tools::TestCertificateAuthority authority;
  std::optional<ashen::tools::ServerIdentity> identity;
  if (options.caOutput) {
    identity.emplace(authority.Issue(ashen::tools::CertificateKind::Good));
    if (!authority.WriteCertificate(*options.caOutput)) {
      std::cerr << "cannot write " << *options.caOutput << "\n";
      return 1;
    }
  }
  const ashen::tools::ServerIdentity* tls = identity ? &*identity : nullptr;
  ashen::tools::GateServer gate(tls);
  gate.Script(options.gateAnswers);
  ashen::tools::FileServer files(options.filesRoot, tls);
  for (const auto& [path, fault] : options.faults) {
    files.SetFault(path, fault);
  }
  if (!gate.Start() || !files.Start()) {
    std::cerr << "cannot bind 127.0.0.1\n";
    return 1;
  }
  std::cout << "gate " << gate.url() << "\nfiles " << files.url() << "\n";
  if (options.caOutput) {
    std::cout << "ca " << *options.caOutput << "\n";
  }
  std::cout.flush();
  // Ctrl-C ends the wait below as closing standard input does.
  std::signal(SIGINT, [](int) { std::fclose(stdin); });
  std::string ignored;
  while (std::getline(std::cin, ignored)) {
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ParseArguments(argc, argv);
  return options ? Serve(*options) : 2;
}
