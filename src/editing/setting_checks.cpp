#include "editing/setting_checks.h"

#include <map>
#include <optional>
#include <variant>

#include "checks/run_checks.h"
#include "editing/apply_fields.h"
#include "editing/editing_session.h"
#include "store/config_files.h"

namespace velmoro::editing {

using document::ConfigValue;
using document::Path;

namespace {

/// What the fields hold, converted when a rule first asks for it: the checks look at a few
/// dozen settings, and converting the whole registry for them (a copy of the tree, as the
/// unsaved-changes check makes) would cost more than the checks themselves.
class TypedValues {
  public:
    explicit TypedValues(const FieldRegistry& fields) : fields_(fields) {}

    const ConfigValue* operator()(const Path& path) {
        auto [found, fresh] = converted_.try_emplace(path);
        if (fresh) {
            // An untouched field is the tree's value itself, which the checks read as it is.
            if (const FieldEntry* entry = fields_.find(path); entry != nullptr && entry->touched) {
                auto value = convert_field(*entry);
                if (auto* converted = std::get_if<ConfigValue>(&value)) {
                    found->second = std::move(*converted);
                }
            }
        }
        return found->second ? &*found->second : nullptr;
    }

  private:
    const FieldRegistry& fields_;
    std::map<Path, std::optional<ConfigValue>> converted_;
};

}  // namespace

std::vector<checks::Finding> current_findings(const EditingSession& session) {
    TypedValues typed(session.fields());
    return checks::check_tree(session.tree(), std::ref(typed));
}

std::vector<checks::Finding> field_findings(const EditingSession& session, const Path& field) {
    TypedValues typed(session.fields());
    return checks::check_setting(session.tree(), field, std::ref(typed));
}

std::vector<checks::Finding> tree_findings(const document::Table& tree) {
    return checks::check_tree(tree);
}

document::Result<std::vector<checks::Finding>> check_file(const std::filesystem::path& path) {
    document::Result<document::Table> read = store::read_config(path);
    if (!read) {
        return document::Result<std::vector<checks::Finding>>::failure(read.reason());
    }
    return document::Result<std::vector<checks::Finding>>::success(tree_findings(read.value()));
}

}  // namespace velmoro::editing
