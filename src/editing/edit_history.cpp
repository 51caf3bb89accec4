/*
 * Keeps the undo steps in a deque split by done_: steps before it can be undone, those from it on
 * redone. Edits arrive through field_entered, then take_in or field_left, which compare the
 * content with the start kept in starts_, or ready-made through record; both ways end in push,
 * which drops the redo part and enforces the limits. Undo and redo move done_ and let apply build
 * the contents, which also become the new starts so that putting them into fields is not recorded
 * as another edit.
 */
#include "editing/edit_history.h"

#include <algorithm>
#include <utility>

namespace velmoro::editing {

using document::Path;

namespace {

std::size_t path_bytes(const Path& path) {
    std::size_t bytes = sizeof(Path);
    for (const std::string& key : path) {
        bytes += sizeof(std::string) + key.size();
    }
    return bytes;
}

}  // namespace

// The new text has already moved into `after`, so the comparison reads it there, not from
// `change`. For "abXcd" edited to "abYYcd", prefix is 2, suffix is 2 and before_middle is "X".
EditHistory::KeptChange::KeptChange(FieldChange change)
    : path(std::move(change.path)),
      after(std::move(change.after)),
      before_checked(change.before.checked) {
    const std::string& before = change.before.text;
    const std::string& now = after.text;
    const std::size_t shorter = std::min(before.size(), now.size());
    while (prefix < shorter && before[prefix] == now[prefix]) {
        ++prefix;
    }
    // The suffix may use only what the prefix left of the shorter text. For "aa" to "aaa" the
    // prefix is 2 and the suffix stays 0; without the bound both would claim the same bytes and
    // the length in the substr below would wrap around.
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == now[now.size() - 1 - suffix]) {
        ++suffix;
    }
    before_middle = before.substr(prefix, before.size() - prefix - suffix);
}

// Rebuilds the old text from the new one: its common start, the kept middle, then its common end.
// A split inside a multi-byte character does no harm, as the same bytes are joined again.
FieldHolder EditHistory::KeptChange::before() const {
    FieldHolder content{{}, before_checked};
    const std::string& now = after.text;
    content.text.reserve(prefix + before_middle.size() + suffix);
    content.text.append(now, 0, prefix).append(before_middle).append(now, now.size() - suffix);
    return content;
}

// path_bytes counts sizeof(Path) itself, so it is taken out of the struct's size first. Text sizes
// rather than capacities are counted, so a step weighs the same when push adds it and when it
// removes it.
std::size_t EditHistory::KeptChange::bytes() const {
    return sizeof(KeptChange) - sizeof(Path) + path_bytes(path) + after.text.size() +
           before_middle.size();
}

std::size_t EditHistory::KeptStep::bytes() const {
    std::size_t total = sizeof(KeptStep);
    for (const KeptChange& field : fields) {
        total += field.bytes();
    }
    return total;
}

/// "bot.nickname", or for a step over several fields "bot.nickname 等 3 项".
std::string EditHistory::KeptStep::name() const {
    // Needs at least one field; take_in builds a step with one and record refuses empty ones.
    std::string name = document::dotted(fields.front().path);
    if (fields.size() > 1) {
        name += " 等 " + std::to_string(fields.size()) + " 项";
    }
    return name;
}

// A limit of 0 becomes 1, otherwise push would throw away the step it had just added.
EditHistory::EditHistory(std::size_t step_limit, std::size_t byte_limit)
    : step_limit_(std::max<std::size_t>(step_limit, 1)), byte_limit_(byte_limit) {}

void EditHistory::field_entered(const Path& path, const FieldHolder& content) {
    starts_.try_emplace(path, content);
}

bool EditHistory::take_in(const Path& path, const FieldHolder& content) {
    const auto start = starts_.find(path);
    if (start == starts_.end() || start->second == content) {
        return false;
    }
    // The exchange gives the step its old start and sets the new one at once, so a second call
    // with the same content records nothing.
    EditStep step{StepKind::Edit, {{path, std::exchange(start->second, content), content}}};
    push(std::move(step));
    return true;
}

bool EditHistory::field_left(const Path& path, const FieldHolder& content) {
    // The edit has to be taken in before the erase, since take_in finds its start in starts_.
    const bool recorded = take_in(path, content);
    starts_.erase(path);
    return recorded;
}

bool EditHistory::record(EditStep step) {
    std::erase_if(step.fields,
                  [](const FieldChange& field) { return field.before == field.after; });
    if (step.fields.empty()) {
        return false;
    }
    for (const FieldChange& field : step.fields) {
        // Typing not taken in yet ends where this step begins.
        take_in(field.path, field.before);
        // Moves a running edit past this step, or the next take_in would record the same change
        // again. With start "a", typed "ab" and a revert to "x", the steps are "a" to "ab" and
        // "ab" to "x", and the start is then "x".
        if (const auto start = starts_.find(field.path); start != starts_.end()) {
            start->second = field.after;
        }
    }
    push(std::move(step));
    return true;
}

std::optional<StepToApply> EditHistory::undo() {
    if (!can_undo()) {
        return std::nullopt;
    }
    // done_ is lowered first because the newest step not undone sits at done_ - 1; redo reads at
    // done_ and raises it afterwards.
    return apply(steps_[--done_], /*undoing=*/true);
}

std::optional<StepToApply> EditHistory::redo() {
    if (!can_redo()) {
        return std::nullopt;
    }
    return apply(steps_[done_++], /*undoing=*/false);
}

StepToApply EditHistory::apply(const KeptStep& step, bool undoing) {
    StepToApply apply{step.kind, {}, (undoing ? "已撤销: " : "已重做: ") + step.name()};
    apply.puts.reserve(step.fields.size());
    for (const KeptChange& field : step.fields) {
        apply.puts.push_back({field.path, undoing ? field.before() : field.after});
    }
    restart_edits(apply.puts);
    return apply;
}

void EditHistory::clear() {
    steps_.clear();
    starts_.clear();
    done_ = 0;
    bytes_ = 0;
}

void EditHistory::push(EditStep step) {
    // A new step after undoing some: what was undone can no longer be redone.
    while (steps_.size() > done_) {
        // The size is subtracted while the step still exists, which keeps bytes_ equal to the sum
        // over steps_.
        bytes_ -= steps_.back().bytes();
        steps_.pop_back();
    }
    KeptStep kept{step.kind, {}};
    kept.fields.reserve(step.fields.size());
    for (FieldChange& field : step.fields) {
        kept.fields.emplace_back(std::move(field));
    }
    bytes_ += kept.bytes();
    steps_.push_back(std::move(kept));
    ++done_;
    // Here done_ equals steps_.size(), so it drops along with each oldest step removed. With a
    // step limit of 2, a third step removes the first and done_ goes from 3 to 2.
    while (steps_.size() > step_limit_ || (bytes_ > byte_limit_ && steps_.size() > 1)) {
        bytes_ -= steps_.front().bytes();
        steps_.pop_front();
        --done_;
    }
}

void EditHistory::restart_edits(const std::vector<FieldPut>& puts) {
    // The window focuses the first field, after putting the content or before: either way its
    // next edit starts at what was put, not at what the field held a moment earlier. The
    // others get no start of their own until their editors get the focus.
    starts_.insert_or_assign(puts.front().path, puts.front().content);
    // Updates starts that exist and adds none: a field not being edited gets its start from
    // field_entered.
    for (const FieldPut& put : puts) {
        if (const auto start = starts_.find(put.path); start != starts_.end()) {
            start->second = put.content;
        }
    }
}

}  // namespace velmoro::editing
