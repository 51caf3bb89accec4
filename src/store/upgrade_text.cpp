#include "store/upgrade_text.h"

// The upgraded text is the template's, changed in two passes. First the values: the template's
// tree with the result's values at the template's keys is spliced into the template's text, so
// that every comment, blank line and spelling of it that is not a changed value stays. Then
// what the template has no place for is inserted line by line, at places a scan of the spliced
// text gives: keys the user added, settings kept commented out, and the user's own comments.
// Last the whole is read back, as every save is.

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "document/text_forms.h"
#include "store/store_error.h"
#include "store/toml_reader.h"
#include "store/toml_source_scan.h"
#include "store/toml_splice.h"
#include "store/toml_writer.h"

namespace velmoro::store {

using document::Result;

using document::ConfigValue;
using document::List;
using document::Table;
using document::TableEntry;

namespace {

using scan::NONE;
using scan::Source;
using scan::SourceScan;
using scan::Unplaceable;

/// A key of the result that the template's table lacks.
struct Extra {
    TextSteps table;
    std::string key;
    ConfigValue value;
};

/// `result` at the template's keys, which splice_toml can place; the rest goes to `extras`.
/// Elements of an array of tables beyond the template's are kept whole: the splice writes
/// blocks for them.
Table template_shaped(const Table& result, const Table& tmpl, TextSteps& at,
                      std::vector<Extra>& extras) {
    Table shaped;
    for (const TableEntry& entry : result) {
        const ConfigValue* in_template = tmpl.find(entry.key);
        if (in_template == nullptr) {
            extras.push_back({at, entry.key, entry.value});
            continue;
        }
        at.push_back({entry.key});
        if (entry.value.is_table() && in_template->is_table()) {
            shaped.assign(entry.key, template_shaped(entry.value.as_table(),
                                                     in_template->as_table(), at, extras));
        } else if (is_table_array(entry.value) && is_table_array(*in_template)) {
            const List& elements = entry.value.as_list();
            const List& template_elements = in_template->as_list();
            List list;
            for (std::size_t i = 0; i < elements.size(); ++i) {
                if (i >= template_elements.size()) {
                    list.push_back(elements[i]);
                    continue;
                }
                at.push_back({{}, i, true});
                list.emplace_back(template_shaped(elements[i].as_table(),
                                                  template_elements[i].as_table(), at, extras));
                at.pop_back();
            }
            shaped.assign(entry.key, std::move(list));
        } else {
            shaped.assign(entry.key, entry.value);
        }
        at.pop_back();
    }
    return shaped;
}

const Source* find_source(const Source* source, const TextSteps& steps, std::size_t count) {
    for (std::size_t i = 0; i < count && source != nullptr; ++i) {
        const TextStep& step = steps[i];
        if (step.is_index) {
            if (source->form != Source::Form::TableArray || step.index >= source->elements.size()) {
                return nullptr;
            }
            source = source->elements[step.index];
        } else {
            source = source->form == Source::Form::Value ? nullptr : source->member(step.key);
        }
    }
    return source;
}

/// How many steps of `steps` lead to the deepest table that has lines of its own, made by a
/// [header] (the root has them at any rate).
std::size_t nearest_body(const Source* root, const TextSteps& steps) {
    for (std::size_t depth = steps.size(); depth > 0; --depth) {
        const Source* table = find_source(root, steps, depth);
        if (table != nullptr && table->body_end != NONE) {
            return depth;
        }
    }
    return 0;
}

std::string step_text(const TextStep& step) {
    return step.is_index ? "[" + std::to_string(step.index) + "]" : toml_key_text(step.key);
}

std::string steps_text(const TextSteps& steps, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < steps.size(); ++i) {
        if (!text.empty() && !steps[i].is_index) {
            text += '.';
        }
        text += step_text(steps[i]);
    }
    return text;
}

/// "# key = value" for a setting kept commented out, in the table `depth` steps of its path
/// down.
std::string commented_line(const CommentedOut& out, std::size_t depth) {
    TextSteps path = out.table;
    path.insert(path.end(), out.key.begin(), out.key.end());
    return "# " + steps_text(path, depth) + " = " +
           toml_value_text(out.value, ValueForm::Inline, static_cast<int>(path.size())) + "\n";
}

std::string trimmed(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(line.substr(first, line.find_last_not_of(" \t\r") - first + 1));
}

/// The comment lines right above each key of a text that stands on a line of its own, by
/// path_key.
using Leads = std::map<std::string, std::vector<std::string>>;

/// Calls `visit(source, steps)` for `source` and each source below it, `at` being its steps.
template <typename Visit>
void each_source(const Source& source, TextSteps& at, const Visit& visit) {
    visit(source, at);
    for (const auto& [key, member] : source.members) {
        at.push_back({key});
        each_source(*member, at, visit);
        at.pop_back();
    }
    if (source.form == Source::Form::TableArray) {
        for (std::size_t i = 0; i < source.elements.size(); ++i) {
            at.push_back({{}, i, true});
            each_source(*source.elements[i], at, visit);
            at.pop_back();
        }
    }
}

/// Where the line of a key or a header begins, NONE for a value that has no line of its own.
/// Comment lines put above it go right above it, below any comment already there.
std::size_t line_of(const Source& source) {
    return source.block_begin != NONE ? source.header_begin : source.line_begin;
}

/// Where the comment lines right above that line begin, NONE when there are none.
std::size_t lead_of(const Source& source) {
    if (source.block_begin != NONE) {
        return source.block_begin < source.header_begin ? source.block_begin : NONE;
    }
    return source.lead_begin;
}

/// The leads of a text whose scan is `root`.
Leads leads_in(std::string_view text, const Source& root) {
    Leads leads;
    TextSteps at;
    each_source(root, at, [&](const Source& source, const TextSteps& steps) {
        const std::size_t lead = lead_of(source);
        const std::size_t line = line_of(source);
        if (lead == NONE || line == NONE || lead >= line) {
            return;
        }
        std::vector<std::string>& lines = leads[document::path_key(steps)];
        std::string_view rest = text.substr(lead, line - lead);
        while (!rest.empty()) {
            const std::size_t newline = rest.find('\n');
            const std::string_view one = rest.substr(0, newline);
            if (!trimmed(one).empty()) {
                lines.emplace_back(one.ends_with('\r') ? one.substr(0, one.size() - 1) : one);
            }
            rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
        }
    });
    return leads;
}

Leads leads_of(std::string_view text) {
    SourceScan scan(text);
    return leads_in(text, *scan.run());
}

struct Insertion {
    std::size_t at;
    std::string text;
};

class Inserter {
  public:
    explicit Inserter(std::string_view text) : t_(text), crlf_(scan::ends_lines_with_crlf(text)) {}

    void add(std::size_t at, std::string text) {
        if (at == t_.size() && !t_.empty() && !t_.ends_with('\n')) {
            text.insert(0, "\n");
        }
        insertions_.push_back({at, scan::with_line_endings(std::move(text), crlf_)});
    }

    [[nodiscard]] std::string applied() {
        std::stable_sort(insertions_.begin(), insertions_.end(),
                         [](const Insertion& a, const Insertion& b) { return a.at < b.at; });
        std::string out;
        std::size_t from = 0;
        for (const Insertion& insertion : insertions_) {
            out.append(t_.substr(from, insertion.at - from));
            out += insertion.text;
            from = insertion.at;
        }
        out.append(t_.substr(from));
        return out;
    }

  private:
    std::string_view t_;
    bool crlf_ = false;
    std::vector<Insertion> insertions_;
};

/// The spliced text with the extras, the commented-out settings and the user's comments put
/// in. Throws Unplaceable where a key has no table to go to.
std::string with_insertions(const std::string& spliced, const UpgradeSources& sources,
                            const std::vector<Extra>& extras,
                            const std::vector<CommentedOut>& commented_out) {
    SourceScan scan(spliced);
    const Source* root = scan.run();
    Inserter inserter(spliced);
    std::string sections;  // whole sections the user added: at the end of the file
    for (const Extra& extra : extras) {
        if (extra.table.empty() && !is_table_array(extra.value) && extra.value.is_table()) {
            Table alone;
            alone.assign(extra.key, extra.value);
            sections += "\n" + toml_text(alone);
            continue;
        }
        // A table made by dotted keys (`plugin.on = true`) has no lines of its own: the key
        // goes to the table whose lines make it, as a dotted key too.
        const std::size_t depth = nearest_body(root, extra.table);
        const bool through_array =
            std::any_of(extra.table.begin() + static_cast<long>(depth), extra.table.end(),
                        [](const TextStep& step) { return step.is_index; });
        if (through_array) {
            throw Unplaceable(steps_text(extra.table, 0) + ": 模板中没有可放入新键的表");
        }
        std::string key = steps_text(extra.table, depth);
        key += key.empty() ? toml_key_text(extra.key) : "." + toml_key_text(extra.key);
        inserter.add(find_source(root, extra.table, depth)->body_end,
                     key + " = " +
                         toml_value_text(extra.value, ValueForm::Statement,
                                         static_cast<int>(extra.table.size()) + 1) +
                         "\n");
    }
    for (const CommentedOut& out : commented_out) {
        // The root's own lines stand above its first table: a setting of a table that is
        // gone would be lost among them, so it goes to the end of the file.
        const std::size_t depth = nearest_body(root, out.table);
        inserter.add(depth > 0 ? find_source(root, out.table, depth)->body_end : spliced.size(),
                     commented_line(out, depth));
    }
    if (!sections.empty()) {
        inserter.add(spliced.size(), sections);
    }

    const Leads user = leads_of(sources.user_text);
    const Leads reference =
        leads_of(sources.base_text ? *sources.base_text : sources.template_text);
    const Leads written = leads_in(spliced, *root);
    // The user's own lines above a key: those that neither B (or N) nor the written text
    // holds there already.
    const auto own_lines = [&](const std::string& id, const std::vector<std::string>& lines) {
        std::set<std::string> known;
        for (const Leads* leads : {&reference, &written}) {
            const auto found = leads->find(id);
            if (found != leads->end()) {
                for (const std::string& line : found->second) {
                    known.insert(trimmed(line));
                }
            }
        }
        std::string own;
        for (const std::string& line : lines) {
            if (!known.contains(trimmed(line))) {
                own += line + "\n";
            }
        }
        return own;
    };
    std::map<std::string, const Source*> written_lines;
    TextSteps at;
    each_source(*root, at, [&](const Source& source, const TextSteps& steps) {
        if (line_of(source) != NONE) {
            written_lines.emplace(document::path_key(steps), &source);
        }
    });
    for (const auto& [id, lines] : user) {
        const auto found = written_lines.find(id);
        if (found == written_lines.end()) {
            continue;  // the key is gone: its comments go with it
        }
        const std::string own = own_lines(id, lines);
        if (!own.empty()) {
            inserter.add(line_of(*found->second), own);
        }
    }
    return inserter.applied();
}

bool reads_back_as(const std::string& text, const Table& result) {
    try {
        return document::snapshot_text(parse_toml(text, "upgraded")) ==
               document::snapshot_text(result);
    } catch (const StoreError&) {
        return false;
    }
}

}  // namespace

Result<UpgradedText> upgrade_text(const UpgradeSources& sources, const Table& result,
                                  const std::vector<CommentedOut>& commented_out) {
    std::string why;
    try {
        std::vector<Extra> extras;
        TextSteps at;
        const Table shaped = template_shaped(result, sources.template_tree, at, extras);
        Result<SplicedText> spliced =
            splice_toml(sources.template_text, sources.template_tree, shaped);
        if (!spliced) {
            why = spliced.reason();
        } else {
            std::string text =
                with_insertions(spliced.value().text, sources, extras, commented_out);
            if (reads_back_as(text, result)) {
                return Result<UpgradedText>::success({std::move(text), {}});
            }
            why = std::string(READ_BACK_REFUSAL) + "读回后与设置不一致";
        }
    } catch (const Unplaceable& e) {
        why = e.what();
    } catch (const StoreError& e) {
        why = e.what();
    }
    // The whole document, with the settings kept commented out at its end.
    try {
        std::string text = toml_text(result);
        for (const CommentedOut& out : commented_out) {
            text += commented_line(out, 0);
        }
        if (!reads_back_as(text, result)) {
            return Result<UpgradedText>::failure("升级后的文本读回后与设置不一致");
        }
        return Result<UpgradedText>::success({std::move(text), std::move(why)});
    } catch (const StoreError& e) {
        return Result<UpgradedText>::failure(e.what());
    }
}

}  // namespace velmoro::store
