#include "resource/obj_pool.h"

namespace ashen {

ObjPool& ObjPool::Instance() {
  static ObjPool pool;
  return pool;
}

void ObjPool::push(std::shared_ptr<IRecycle> object) {
  object->onDispose();
  const IRecycle& runtime = *object;
  objectPoolMap_[std::type_index(typeid(runtime))].push_back(std::move(object));
}

}  // namespace ashen
