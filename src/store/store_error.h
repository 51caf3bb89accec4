#pragma once
// The failure that the store's functions throw inside the store.

#include <stdexcept>
#include <string>

#include "document/config_value.h"
#include "store/store_boundary.h"

namespace velmoro::store {

/// A failure with a description that can be shown to the user as it is.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Why a tree nested deeper than MAX_NESTING is refused, in the reader's and the writer's words.
inline std::string too_deep_reason() {
    return "嵌套层数超过 " + std::to_string(document::MAX_NESTING) + " 层";
}

}  // namespace velmoro::store
