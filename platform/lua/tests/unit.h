// Unit: a small framework-like class for the binding tests, with every kind of member.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/lua/class_info.h"

namespace ashen::lua::testing {

class Unit : public std::enable_shared_from_this<Unit> {
 public:
  static std::shared_ptr<Unit> Spawn(std::string name, int hp);
  static int Add(int left, int right) { return left + right; }
  static int count;
  static const int kLimit;
  static int Total() { return count * 10; }
  static void SetTotal(int total) { count = total / 10; }
  // Static state kept in an object that the tests replace.
  struct Wave {
    int number = 1;
    const int limit = 5;
  };
  static Wave* currentWave;
  static Wave& wave() { return *currentWave; }

  int hp = 0;
  const int id = 7;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int Hp() const { return hp; }
  void Heal(int amount) { hp += amount; }

  std::string Describe(int times) const;
  std::string Describe(const std::string& prefix) const;
  std::string Describe(double scale, bool loud) const;

  // Position of corner index: out parameters x and y.
  bool TryGetCorner(int index, double& x, double& y) const;
  void Fail() const { throw std::runtime_error("unit failure"); }
  std::shared_ptr<Unit> Clone() const;
  Unit& Self() { return *this; }
  bool Is(const Unit& other) const { return this == &other; }
  int Apply(const std::function<int(int)>& rule) const { return rule(hp); }
  static bool WeakerThan(const Unit& left, const Unit& right) { return left.hp < right.hp; }

 private:
  std::string name_;
};

const ClassInfo& LuaClassOf(const Unit*);

}  // namespace ashen::lua::testing
