#pragma once
// The checks (src/checks) as the editor runs them: on what the session holds now, typed text
// not yet saved included, and on a file that is not (yet) the session's.
//
//     for (const checks::Finding& finding : current_findings(session)) { ... }
//     field_findings(session, {"schedule", "time_zone"});   // after an edit of that field

#include <filesystem>
#include <vector>

#include "checks/finding.h"
#include "document/path.h"
#include "document/result.h"

namespace velmoro::editing {

class EditingSession;

/// Every finding of the session's current values: the tree, with what each field holds in
/// place of its value where that text converts (a field that does not convert has its own
/// mark, and is checked as the tree has it).
[[nodiscard]] std::vector<checks::Finding> current_findings(const EditingSession& session);

/// The findings an edit of the field at `field` can change: its own, and those of the rules
/// that read it (which stand at other fields: each finding's `field` names its own).
[[nodiscard]] std::vector<checks::Finding> field_findings(const EditingSession& session,
                                                          const document::Path& field);

/// Every finding of a tree that is not the session's (an upgrade's result, say).
[[nodiscard]] std::vector<checks::Finding> tree_findings(const document::Table& tree);

/// Every finding of the configuration in the file at `path`, or why it cannot be read.
[[nodiscard]] document::Result<std::vector<checks::Finding>> check_file(
    const std::filesystem::path& path);

}  // namespace velmoro::editing
