/*
 * Turns shader asset text into passes, finds shaders by name and compiles their passes when a draw
 * first asks. Parse feeds the text line by line to a parser that stops at the first error, then
 * builds a Shader from the collected passes. Find looks among the registered shaders, then the
 * parsed built-ins, and last parses a built-in's text. Program compiles a pass once, remembers the
 * outcome and falls back on the error shader.
 */
#include "platform/render/shader.h"

#include <map>
#include <optional>

#include "platform/log/engine_log.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/gpu_program.h"
#include "platform/render/render_context.h"

namespace ashen::render {
namespace {

void LogError(const std::string& text) { log::EngineLog::Write(log::LogKind::Error, text); }

// Shaders registered from outside (bundles, tests), held weakly, and the built-ins once parsed.
struct ShaderRegistry {
  // An entry whose shader has died stays as an expired pointer until the name is registered again.
  // The transparent comparison allows lookups by string_view without building a string.
  std::map<std::string, std::weak_ptr<Shader>, std::less<>> registered;
  // Held strongly, so a built-in stays for the rest of the run once parsed.
  std::map<std::string, std::shared_ptr<Shader>, std::less<>> builtins;

  static ShaderRegistry& Instance() {
    static ShaderRegistry registry;
    return registry;
  }
};

// Reads asset text line by line into passes; a malformed directive ends it with a reason.
class ShaderTextParser {
 public:
  // Takes one line without its newline and returns nothing on success, or the reason for refusal.
  // Only a '#' in the first column can start a directive; an indented one is treated as source.
  std::optional<std::string> Feed(std::string_view line) {
    if (!line.starts_with('#')) return appendSource(line);
    const auto space = line.find_first_of(" \t");
    // For "#blend alpha" the space is at 6, so the directive is the 5 characters "blend" and the
    // argument "alpha". Without a space the rest of the line is the directive.
    const std::string_view directive = line.substr(1, space == std::string_view::npos ? line.npos : space - 1);
    std::string_view argument = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    while (!argument.empty() && (argument.back() == ' ' || argument.back() == '\r')) argument.remove_suffix(1);
    if (directive == "shader") return setName(argument);
    if (directive == "queue") return setQueue(argument);
    if (directive == "pass") {
      passes.push_back({std::string(argument), BlendMode::Off, true, {}, {}});
      // Source may not run on from the previous pass: each pass has to name its stage again.
      stage = Stage::None;
      return std::nullopt;
    }
    if (directive == "blend") return setBlend(argument);
    if (directive == "zwrite") return setZWrite(argument);
    if (directive == "vertex") return setStage(Stage::Vertex);
    if (directive == "fragment") return setStage(Stage::Fragment);
    return appendSource(line);  // #define, #if and friends belong to the GLSL
  }

  // Checks what only the whole text can show, so it is called after the last line has been fed.
  std::optional<std::string> Finish() const {
    if (passes.empty()) return "no #pass";
    for (const ShaderPass& pass : passes) {
      if (pass.vertexSource.empty() || pass.fragmentSource.empty()) return "pass " + pass.name + " lacks a stage";
    }
    return std::nullopt;
  }

  std::string name;
  bool transparent = false;
  std::vector<ShaderPass> passes;

 private:
  enum class Stage { None, Vertex, Fragment };

  std::optional<std::string> appendSource(std::string_view line) {
    // Between stages only blank lines and lines starting with // pass; a #define there is refused
    // too, as it belongs to no stage.
    if (stage == Stage::None) {
      const bool blank = line.find_first_not_of(" \t\r") == std::string_view::npos;
      return blank || line.starts_with("//") ? std::nullopt : std::optional<std::string>("source outside a stage");
    }
    // A stage other than None implies an open pass, so back() is valid. Naming the same stage
    // twice in a pass appends to its source.
    std::string& source = stage == Stage::Vertex ? passes.back().vertexSource : passes.back().fragmentSource;
    source.append(line);
    source.push_back('\n');
    return std::nullopt;
  }

  std::optional<std::string> setName(std::string_view argument) {
    // Name and queue apply to the whole shader, so they must precede the first pass; when
    // repeated, the last one counts.
    if (!passes.empty()) return "#shader after a pass";
    if (argument.empty()) return "#shader without a name";
    name = argument;
    return std::nullopt;
  }

  std::optional<std::string> setQueue(std::string_view argument) {
    if (!passes.empty()) return "#queue after a pass";
    if (argument != "opaque" && argument != "transparent") return "unknown queue " + std::string(argument);
    transparent = argument == "transparent";
    return std::nullopt;
  }

  std::optional<std::string> setBlend(std::string_view argument) {
    // The keys view string literals, which live for the whole run.
    static const std::map<std::string_view, BlendMode> kModes{{"off", BlendMode::Off},
                                                              {"alpha", BlendMode::Alpha},
                                                              {"additive", BlendMode::Additive},
                                                              {"premultiplied", BlendMode::Premultiplied}};
    const auto mode = kModes.find(argument);
    if (passes.empty()) return "#blend outside a pass";
    if (mode == kModes.end()) return "unknown blend " + std::string(argument);
    passes.back().blend = mode->second;
    return std::nullopt;
  }

  std::optional<std::string> setZWrite(std::string_view argument) {
    if (passes.empty()) return "#zwrite outside a pass";
    if (argument != "on" && argument != "off") return "#zwrite takes on or off";
    passes.back().zWrite = argument == "on";
    return std::nullopt;
  }

  std::optional<std::string> setStage(Stage next) {
    if (passes.empty()) return "stage outside a pass";
    stage = next;
    return std::nullopt;
  }

  Stage stage = Stage::None;
};

}  // namespace

Shader::Shader(std::string name, bool transparent, std::vector<ShaderPass> passes)
    : BundleObject(std::move(name), kType), transparent_(transparent), passes_(std::move(passes)) {
  // Both vectors run parallel to passes_: the same index means the same pass in all three.
  programs_.resize(passes_.size());
  compiled_.resize(passes_.size(), false);
}

// Defined here, where GpuProgram is a complete type, as destroying the unique_ptrs requires; the
// header only declares it.
Shader::~Shader() = default;

void Shader::ReleaseData() {
  // All three are cleared together to stay parallel. Afterwards passCount() is 0, so Program
  // answers null and FindPass -1.
  passes_.clear();
  programs_.clear();
  compiled_.clear();
}

std::shared_ptr<Shader> Shader::Parse(std::string name, std::string_view text, std::string* failureOut) {
  ShaderTextParser parser;
  std::optional<std::string> failure;
  int lineNumber = 0;
  while (!failure && !text.empty()) {
    const auto end = text.find('\n');
    ++lineNumber;
    failure = parser.Feed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  if (failure) failure = "line " + std::to_string(lineNumber) + ": " + *failure;
  // Faults of the text as a whole carry no line number.
  if (!failure) failure = parser.Finish();
  if (failure) {
    if (failureOut != nullptr) {
      *failureOut = *failure;
    } else {
      LogError("Shader " + name + " refused: " + *failure);
    }
    return nullptr;
  }
  // The name given in the text wins over the caller's, which serves only when there is no #shader
  // line.
  return std::make_shared<Shader>(parser.name.empty() ? std::move(name) : std::move(parser.name), parser.transparent,
                                  std::move(parser.passes));
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  auto& registry = ShaderRegistry::Instance();
  if (const auto found = registry.registered.find(name); found != registry.registered.end()) {
    // A registered shader hides a built-in of the same name while it lives; once it has expired,
    // the search goes on to the built-in.
    if (auto shader = found->second.lock()) return shader;
  }
  if (const auto found = registry.builtins.find(name); found != registry.builtins.end()) return found->second;
  const std::string_view text = BuiltinShaderText(name);
  if (text.empty()) {
    LogError("Shader not found: " + std::string(name));
    return nullptr;
  }
  auto shader = Parse(std::string(name), text);
  // A null result is stored as well, so a built-in that fails to parse is logged once and answered
  // with null from then on.
  registry.builtins.emplace(std::string(name), shader);
  return shader;
}

void Shader::Register(const std::shared_ptr<Shader>& shader) {
  // A later registration under the same name replaces the earlier one; null is ignored.
  if (shader != nullptr) ShaderRegistry::Instance().registered[shader->name()] = shader;
}

const std::shared_ptr<Shader>& Shader::Error() {
  // Looked up once; the static pointer then keeps the shader alive.
  static const std::shared_ptr<Shader> error = Find(kErrorShaderName);
  return error;
}

int Shader::FindPass(std::string_view passName) const {
  for (std::size_t i = 0; i < passes_.size(); ++i) {
    if (passes_[i].name == passName) return static_cast<int>(i);
  }
  return -1;
}

const GpuProgram* Shader::Program(int pass) {
  // Tested before anything is marked as compiled, so a call without a context does not use up the
  // pass's one attempt.
  if (pass < 0 || pass >= passCount() || !RenderContext::Available()) return nullptr;
  const auto index = static_cast<std::size_t>(pass);
  if (!compiled_[index]) {
    // Set before building, so a pass that fails is tried and logged once, not on every draw.
    compiled_[index] = true;
    std::string error;
    programs_[index] = GpuProgram::Build(passes_[index], error);
    if (programs_[index] == nullptr) {
      LogError("Shader " + name() + " pass " + std::to_string(pass) + " failed to compile (" + error +
               "); drawing with the error shader");
    }
  }
  if (programs_[index] != nullptr) return programs_[index].get();
  // The error shader answers null for its own failure, as falling back on itself would recurse
  // without end. Other shaders get its pass 0, whichever pass was asked for.
  return this == Error().get() ? nullptr : Error()->Program(0);
}

}  // namespace ashen::render
