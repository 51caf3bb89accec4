#pragma once
// What the editing session's operations give back, by the editing layer's names: the window
// holds these without seeing the store that makes them.

#include "document/backup_file.h"
#include "document/result.h"

namespace velmoro::editing {

using document::BackupFile;
using document::Done;
using document::Fingerprint;
using document::Result;

}  // namespace velmoro::editing
