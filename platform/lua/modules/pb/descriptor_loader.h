// Reads a binary FileDescriptorSet (what protoc writes with -o / --descriptor_set_out) into a
// Schema, with our own wire reader: no protobuf runtime is needed for schema input.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/lua/modules/pb/schema.h"

namespace ashen::pb {

struct LoadResult {
  bool ok;
  std::size_t position;  // 1-based: where parsing stopped; one past the end on success
};

// Merges every message and enum of the set into schema. On failure schema is left unchanged.
LoadResult LoadDescriptorSet(std::string_view data, Schema& schema);

}  // namespace ashen::pb
