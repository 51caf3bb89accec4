#pragma once
// What the editing session's operations give back, by the editing layer's names: the window
// holds these without seeing the store that makes them.

#include "document/backup_file.h"
#include "document/result.h"

namespace velmoro::editing {

using document::BackupFile;
using document::BackupMarks;
using document::BackupRemoval;
using document::CleanupDone;
using document::CleanupPlan;
using document::Done;
using document::Fingerprint;
using document::Result;
using document::RetentionRule;

}  // namespace velmoro::editing
