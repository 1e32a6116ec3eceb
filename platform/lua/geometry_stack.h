// Vectors and rectangles cross into Lua as tables of named numbers: {x=, y=}, {x=, y=, z=} and
// {x=, y=, width=, height=}, the shape the client's safe area already has for scripts; colours
// (the framework's four-number vectors) as {r=, g=, b=, a=}. A table
// missing one of the numbers is refused; other fields are ignored. Fields are read raw, so no
// metamethod runs while an argument is converted.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/screen.h"
#include "platform/render/ray.h"
#include "platform/lua/stack.h"

namespace ashen::lua {

// The names of a type's numbers, and how the value splits into them and is joined again.
template <typename T>
struct NamedNumbers;

template <>
struct NamedNumbers<glm::vec2> {
  static constexpr std::array<const char*, 2> kNames{"x", "y"};
  static constexpr const char* kTypeName = "vector {x, y}";
  static std::array<float, 2> Split(const glm::vec2& v) { return {v.x, v.y}; }
  static glm::vec2 Join(const std::array<float, 2>& n) { return {n[0], n[1]}; }
};

template <>
struct NamedNumbers<glm::vec3> {
  static constexpr std::array<const char*, 3> kNames{"x", "y", "z"};
  static constexpr const char* kTypeName = "vector {x, y, z}";
  static std::array<float, 3> Split(const glm::vec3& v) { return {v.x, v.y, v.z}; }
  static glm::vec3 Join(const std::array<float, 3>& n) { return {n[0], n[1], n[2]}; }
};

template <>
struct NamedNumbers<glm::vec4> {
  static constexpr std::array<const char*, 4> kNames{"r", "g", "b", "a"};
  static constexpr const char* kTypeName = "colour {r, g, b, a}";
  static std::array<float, 4> Split(const glm::vec4& c) { return {c.r, c.g, c.b, c.a}; }
  static glm::vec4 Join(const std::array<float, 4>& n) { return {n[0], n[1], n[2], n[3]}; }
};

template <>
struct NamedNumbers<engine::Rect> {
  static constexpr std::array<const char*, 4> kNames{"x", "y", "width", "height"};
  static constexpr const char* kTypeName = "rectangle {x, y, width, height}";
  static std::array<float, 4> Split(const engine::Rect& r) { return {r.x, r.y, r.width, r.height}; }
  static engine::Rect Join(const std::array<float, 4>& n) { return {n[0], n[1], n[2], n[3]}; }
};

template <typename T>
struct NamedNumbersStack {
  using Names = NamedNumbers<T>;
  static constexpr std::size_t kCount = Names::kNames.size();

  static void Push(lua_State* state, const T& value) {
    const std::array<float, kCount> numbers = Names::Split(value);
    lua_createtable(state, 0, static_cast<int>(kCount));
    for (std::size_t i = 0; i < kCount; ++i) {
      lua_pushnumber(state, numbers[i]);
      lua_setfield(state, -2, Names::kNames[i]);
    }
  }
  static bool Is(lua_State* state, int index) { return lua_istable(state, index); }
  static std::optional<T> Get(lua_State* state, int index) {
    if (!Is(state, index)) return std::nullopt;
    index = lua_absindex(state, index);
    std::array<float, kCount> numbers{};
    for (std::size_t i = 0; i < kCount; ++i) {
      const std::optional<float> number = Field(state, index, Names::kNames[i]);
      if (!number) return std::nullopt;
      numbers[i] = *number;
    }
    return Names::Join(numbers);
  }
  static const char* Name() { return Names::kTypeName; }
  static std::string Mismatch(lua_State* state, int index) {
    if (!Is(state, index)) return DescribeTypeMismatch(state, index, Name());
    index = lua_absindex(state, index);
    for (const char* name : Names::kNames) {
      if (!Field(state, index, name)) return std::string(Name()) + " expected, its " + name + " is not a number";
    }
    return std::string(Name()) + " expected";
  }

 private:
  static std::optional<float> Field(lua_State* state, int table, const char* name) {
    lua_pushstring(state, name);
    const bool isNumber = lua_rawget(state, table) == LUA_TNUMBER;
    const auto number = static_cast<float>(lua_tonumber(state, -1));
    lua_pop(state, 1);
    if (!isNumber) return std::nullopt;
    return number;
  }
};

template <>
struct Stack<glm::vec2> : NamedNumbersStack<glm::vec2> {};
template <>
struct Stack<glm::vec3> : NamedNumbersStack<glm::vec3> {};
template <>
struct Stack<glm::vec4> : NamedNumbersStack<glm::vec4> {};
template <>
struct Stack<engine::Rect> : NamedNumbersStack<engine::Rect> {};

// Rays cross as {origin = {x, y, z}, direction = {x, y, z}}; the direction is taken as given.
template <>
struct Stack<render::Ray> {
  static void Push(lua_State* state, const render::Ray& ray) {
    lua_createtable(state, 0, 2);
    Stack<glm::vec3>::Push(state, ray.origin);
    lua_setfield(state, -2, "origin");
    Stack<glm::vec3>::Push(state, ray.direction);
    lua_setfield(state, -2, "direction");
  }
  static bool Is(lua_State* state, int index) { return lua_istable(state, index); }
  static std::optional<render::Ray> Get(lua_State* state, int index) {
    if (!Is(state, index)) return std::nullopt;
    index = lua_absindex(state, index);
    const std::optional<glm::vec3> origin = VectorField(state, index, "origin");
    const std::optional<glm::vec3> direction = VectorField(state, index, "direction");
    if (!origin || !direction) return std::nullopt;
    return render::Ray{*origin, *direction};
  }
  static const char* Name() { return "ray {origin, direction}"; }

 private:
  static std::optional<glm::vec3> VectorField(lua_State* state, int table, const char* name) {
    lua_pushstring(state, name);
    lua_rawget(state, table);
    std::optional<glm::vec3> part = Stack<glm::vec3>::Get(state, -1);
    lua_pop(state, 1);
    return part;
  }
};

}  // namespace ashen::lua
