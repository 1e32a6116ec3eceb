#include "resource/loader_manager.h"
#include "resource/res_mgr.h"

namespace ashen {

bool ResMgr::CancelAssetRequest(std::int32_t requestUID) {
  return LoaderManager::Instance().cancelAssetRequest(requestUID);
}

bool ResMgr::CancelAssetBundleRequest(std::int32_t requestUID) {
  return LoaderManager::Instance().cancelAssetBundleRequest(requestUID);
}

}  // namespace ashen
