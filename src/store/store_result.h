#pragma once
// What the store's operations give back (document/result.h), by the store's own names.
// Exceptions stay inside the store.

#include "document/result.h"
#include "store/store_boundary.h"

namespace velmoro::store {

using document::Done;
using document::FileStamp;
using document::Fingerprint;
using document::fingerprint_of;
using document::Result;

}  // namespace velmoro::store
