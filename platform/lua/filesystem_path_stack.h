// File-system paths cross into Lua as strings, so that the framework's file operations can be
// bound as they are declared. A path from Lua is refused with a Lua argument error when the
// system could not take it as written: a NUL byte (the system would read the name only up to
// it, so that "a.txt\0.png" names "a.txt") or a length past the system's limits.
//
//   std::filesystem::path   any such path
//   FileName                the same, for operations that take their paths as text
//   ContentName             a name relative to one of the client's content folders (the
//                           document folder, the in-app folder), which must not leave it
//
// WithNames<Name, &F> is F bound with each of its text parameters read as a Name.
#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/fs/safe_content_path.h"
#include "platform/lua/stack.h"

namespace ashen::lua {

// The longest path and the longest part of one that Linux takes (PATH_MAX less its NUL, and
// NAME_MAX); a longer one fails every call with "file name too long".
inline constexpr std::size_t kMaxPathBytes = 4095;
inline constexpr std::size_t kMaxPathPartBytes = 255;

// Why the system could not take `text` as a path, or null when it can.
inline const char* PathFault(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return "file name with a NUL byte";
  if (text.size() > kMaxPathBytes) return "file name longer than 4095 bytes";
  for (std::size_t partStart = 0;;) {
    const std::size_t slash = text.find('/', partStart);
    const std::size_t partEnd = slash == std::string_view::npos ? text.size() : slash;
    if (partEnd - partStart > kMaxPathPartBytes) return "file name with a part longer than 255 bytes";
    if (slash == std::string_view::npos) return nullptr;
    partStart = slash + 1;
  }
}

// Why `name` cannot name a file inside a content folder, or null when it can. The in-app reads
// take '\' for '/', so the name is judged with both read as separators.
inline const char* ContentNameFault(std::string_view name) {
  if (const char* fault = PathFault(name)) return fault;
  std::string separated(name);
  std::replace(separated.begin(), separated.end(), '\\', '/');
  if (!files::SafeContentPath::IsListedNameSafe(separated)) {
    return "name inside the content folder expected (relative, no '.', '..' or empty part, no colon or control "
           "character)";
  }
  return nullptr;
}

// A string checked by Fault on its way in from Lua.
template <typename T, const char* (*Fault)(std::string_view), auto Make>
struct CheckedTextStack {
  static bool Is(lua_State* state, int index) { return lua_type(state, index) == LUA_TSTRING; }
  static std::optional<T> Get(lua_State* state, int index) {
    const std::optional<std::string_view> text = StringAt(state, index);
    if (!text || Fault(*text) != nullptr) return std::nullopt;
    return Make(*text);
  }
  static const char* Name() { return "string"; }
  static std::string Mismatch(lua_State* state, int index) {
    const std::optional<std::string_view> text = StringAt(state, index);
    const char* fault = text ? Fault(*text) : nullptr;
    return fault != nullptr ? std::string(fault) : DescribeTypeMismatch(state, index, Name());
  }
};

struct FileName {
  std::string text;
};

struct ContentName {
  std::string text;
};

namespace detail {

inline std::filesystem::path MakePath(std::string_view text) { return std::filesystem::path(std::string(text)); }
template <typename Name>
Name MakeName(std::string_view text) {
  return Name{std::string(text)};
}

}  // namespace detail

template <>
struct Stack<std::filesystem::path> : CheckedTextStack<std::filesystem::path, &PathFault, &detail::MakePath> {
  static void Push(lua_State* state, const std::filesystem::path& path) {
    Stack<std::string>::Push(state, path.string());
  }
};
template <>
struct Stack<FileName> : CheckedTextStack<FileName, &PathFault, &detail::MakeName<FileName>> {};
template <>
struct Stack<ContentName> : CheckedTextStack<ContentName, &ContentNameFault, &detail::MakeName<ContentName>> {};

namespace detail {

// Text read from Lua; a non-const std::string& is an out parameter, given back to Lua.
template <typename P>
constexpr bool kIsText = (std::is_same_v<std::remove_cvref_t<P>, std::string> ||
                          std::is_same_v<std::remove_cvref_t<P>, std::string_view>) &&
                         !(std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>);

// A parameter of the wrapped function as the wrapper takes it.
template <typename Name, typename P>
using NamedParam = std::conditional_t<kIsText<P>, const Name&, P>;

template <typename Name, typename P>
decltype(auto) PassNamed(NamedParam<Name, P>&& value) {
  if constexpr (kIsText<P>) {
    return static_cast<const std::string&>(value.text);
  } else {
    return std::forward<NamedParam<Name, P>>(value);
  }
}

template <typename Name, auto F, typename Signature = decltype(F)>
struct NamedCall;
template <typename Name, auto F, typename R, typename... A>
struct NamedCall<Name, F, R (*)(A...)> {
  static R Call(NamedParam<Name, A>... args) {
    return F(PassNamed<Name, A>(std::forward<NamedParam<Name, A>>(args))...);
  }
};

}  // namespace detail

// F (a static function) with every std::string and std::string_view parameter read from Lua as
// a Name, so that a bad name is a Lua argument error before F runs.
template <typename Name, auto F>
inline constexpr auto WithNames = &detail::NamedCall<Name, F>::Call;

}  // namespace ashen::lua
