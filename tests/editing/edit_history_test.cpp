// Undo and redo across fields: sequences of what the user does, played against a registry of
// one field of each kind the way the window plays them, then the fields' contents checked.

#include "editing/edit_history.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "document/text_forms.h"
#include "editing/apply_fields.h"
#include "editing/backup_comparison.h"
#include "support/scratch_directory.h"

namespace velmoro::editing {
namespace {

using document::Path;

// The first four paths share the front part "bot" and the last two do not, so a category revert of
// {"bot"} covers NICKNAME, QQ, ENABLE and ALIAS and must leave TEMPERATURE and SINCE alone.
const Path NICKNAME{"bot", "nickname"};
const Path QQ{"bot", "qq"};
const Path ENABLE{"bot", "enable"};
const Path ALIAS{"bot", "alias_names"};
const Path TEMPERATURE{"model", "temperature"};
const Path SINCE{"schedule", "since"};

// A holder carries both a text and a check mark. This helper fixes the mark at false and check()
// fixes the text at empty, because the comparisons look at both parts whatever the kind of field.
FieldHolder text(std::string content) {
    return FieldHolder{std::move(content), false};
}

FieldHolder check(bool on) {
    return FieldHolder{{}, on};
}

/// One field of each kind, holding what was last loaded.
FieldRegistry fields_as_loaded() {
    FieldRegistry registry;
    // The number type matters for the two Number fields. The other kinds pass Integer only because
    // the parameter has to be filled.
    const auto add = [&](const Path& path, FieldKind kind, NumberType type, FieldHolder content) {
        registry.assign({path, kind, type, std::move(content), false});
    };
    add(NICKNAME, FieldKind::String, NumberType::Integer, text("麦麦"));
    // Several sequences lean on this exact content: typing "9" and then "123" again ends where the
    // edit started, so it must count as no edit. Changing the value here means changing those
    // cases too.
    add(QQ, FieldKind::Number, NumberType::Integer, text("123"));
    add(ENABLE, FieldKind::Bool, NumberType::Integer, check(true));
    add(ALIAS, FieldKind::List, NumberType::Integer, text("[\n  \"小麦\"\n]"));
    add(TEMPERATURE, FieldKind::Number, NumberType::Float, text("0.7"));
    add(SINCE, FieldKind::DateTime, NumberType::Integer, text("2025-03-14T09:30:05+08:00"));
    return registry;
}

/// What the user does, as the window reports it to the history.
struct Action {
    enum Op {
        Enter,           // the editor gets the focus
        Type,            // the holder now holds `text`
        Leave,           // the focus leaves the editor
        TakeIn,          // the edit is taken in while the focus stays
        // Stands for a whole visit to the field, so one such action yields at most one step.
        // Sequences that need something to happen in the middle of a visit spell out Enter, Type
        // and Leave instead.
        Edit,            // Enter, Type, Leave
        Toggle,          // a check box clicked
        Revert,          // "还原" of the field
        RevertCategory,  // "还原" of the category path.front()
        FromBackup,      // "恢复此项" with `text`
        Undo,
        UndoFocusingFirst,  // the window focuses the field before putting the content
        Redo,
        Clear,  // reload, restore or import
    };
    Op op;
    // Stays empty for Undo, UndoFocusingFirst, Redo and Clear, which take their fields from the
    // history or need none. RevertCategory reads only its first part.
    Path path{};
    std::string text{};
};

Action edit(const Path& path, std::string content) {
    return {Action::Edit, path, std::move(content)};
}

/// The window's part, without widgets: puts what an undo or a redo gives into the holders.
class Window {
  public:
    void play(const Action& action) {
        FieldEntry* field = fields_.find(action.path);
        // Null when the registry has no entry for the path, as for actions that carry none. The
        // branches that dereference it therefore need a path of a registered field;
        // RevertCategory, the undo and redo branches and Clear never touch it.
        FieldHolder* holder = field == nullptr ? nullptr : &field->holder;
        switch (action.op) {
            case Action::Enter:
                history_.field_entered(action.path, *holder);
                break;
            case Action::Type:
                // The history is not told of single changes to the text. It sees the content on
                // entering and again on leaving or taking in, which is why three Type actions in a
                // row can end up as one step.
                holder->text = action.text;
                break;
            case Action::Leave:
                history_.field_left(action.path, *holder);
                break;
            case Action::TakeIn:
                history_.take_in(action.path, *holder);
                break;
            case Action::Edit:
                // Entering has to be reported before the text is replaced, since this is where the
                // history learns the content the edit starts from. With the two lines swapped,
                // start and end would be equal and no step would arise.
                history_.field_entered(action.path, *holder);
                holder->text = action.text;
                history_.field_left(action.path, *holder);
                break;
            case Action::Toggle: {
                // A copy, because the holder is flipped in place on the next line and the step
                // needs the state from before. A click is recorded directly, without entering or
                // leaving, so two clicks make two steps even though they cancel out.
                const FieldHolder before = *holder;
                holder->checked = !holder->checked;
                history_.record({StepKind::Edit, {{action.path, before, *holder}}});
                break;
            }
            case Action::Revert:
                // The revert is recorded even if the field already holds the loaded content;
                // turning down such an empty step is left to the history. After an edit to "9" and
                // two reverts, one undo must bring back "9", so the second revert may not count.
                put_recorded(StepKind::RevertField, {{action.path, *holder, loaded(action.path)}});
                break;
            case Action::RevertCategory: {
                // The whole list is gathered before any holder changes and recorded in one go,
                // which is what makes the category a single step. Fields that already hold the
                // loaded content are listed too: "bot" has four, yet with two of them edited the
                // expected status speaks of 2 项, so the unchanged ones must not be counted.
                std::vector<FieldChange> changes;
                for (const FieldEntry& field : fields_) {
                    if (field.path.front() == action.path.front()) {
                        changes.push_back({field.path, field.holder, loaded(field.path)});
                    }
                }
                put_recorded(StepKind::RevertCategory, std::move(changes));
                break;
            }
            case Action::FromBackup:
                put_recorded(StepKind::FromBackup, {{action.path, *holder, text(action.text)}});
                break;
            case Action::Undo:
                // The history is not told that the holder is about to change, even when that field
                // is being edited. If QQ was entered holding "9" and the undo puts "123", a later
                // Leave with "123" must still add no step, or the redo would be lost.
                apply(history_.undo());
                break;
            case Action::UndoFocusingFirst: {
                // The step is taken first and applied last, so that field_entered() in between is
                // given the content from before the undo. For QQ edited to "9", the history hears
                // of an entry with "9", and only then does the holder get "123". Leaving with
                // "123" must not pass for an edit by the user.
                const std::optional<StepToApply> step = history_.undo();
                if (step) {
                    history_.field_entered(step->focus(), fields_.find(step->focus())->holder);
                }
                // Called even when there was nothing to undo, since apply() then still clears the
                // old status.
                apply(step);
                break;
            }
            case Action::Redo:
                apply(history_.redo());
                break;
            case Action::Clear:
                // Only the history is emptied and the holders keep their content, so the cases
                // with Clear expect the typed text to be still there, with no step left to undo
                // it.
                history_.clear();
                break;
        }
    }

    [[nodiscard]] const FieldRegistry& fields() const { return fields_; }
    [[nodiscard]] const EditHistory& history() const { return history_; }
    [[nodiscard]] const std::string& status() const { return status_; }
    // The path must be one of those in fields_as_loaded(), as the result of the lookup is
    // dereferenced unchecked. The same baseline serves the reverts and the final comparison of
    // each sequence.
    [[nodiscard]] const FieldHolder& loaded(const Path& path) const {
        return loaded_.find(path)->holder;
    }

  private:
    void put_recorded(StepKind kind, std::vector<FieldChange> changes) {
        // The list is passed on without being moved from, because the loop below still reads it.
        // The content before the change was already captured by the caller, so writing the holders
        // afterwards cannot alter the step.
        history_.record({kind, changes});
        for (const FieldChange& change : changes) {
            fields_.find(change.path)->holder = change.after;
        }
    }

    void apply(const std::optional<StepToApply>& step) {
        // Cleared before looking at the step, so an undo or redo with nothing to do leaves an
        // empty status instead of the one before. The case with the dropped redo tail relies on
        // this: its two undos set a status, its last redo finds nothing and "" is expected.
        status_.clear();
        if (step) {
            for (const FieldPut& put : step->puts) {
                fields_.find(put.path)->holder = put.content;
            }
            status_ = step->status;
        }
    }

    FieldRegistry fields_ = fields_as_loaded();
    // Built by the same function as fields_ and const, so it keeps the starting contents however
    // the sequence changes the other registry.
    const FieldRegistry loaded_ = fields_as_loaded();
    EditHistory history_;
    std::string status_;
};

struct SequenceCase {
    // Also becomes the last part of the test's name, so it has to be unique within the suite and
    // made of letters and digits.
    const char* name;
    std::vector<Action> actions;
    /// The fields that then hold something else than was loaded; every other holds that.
    std::map<Path, FieldHolder> changed;
    // The counts left at the end of the sequence, not the number of undo or redo actions in it.
    // Three steps, three undos and two redos give 2 here and 1 below.
    std::size_t undo_count;
    std::size_t redo_count;
    std::string status;  // of the last undo or redo; empty when it had nothing to do
};

// GoogleTest finds this function when it prints a parameter, and so shows the name of the case
// instead of the raw bytes of the struct.
void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << c.name;
}

class EditSequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(EditSequence, LeavesTheFieldsAsTheStepsSay) {
    const SequenceCase& c = GetParam();
    Window window;
    for (const Action& action : c.actions) {
        window.play(action);
    }
    // Goes through the whole registry and not just the fields named in the case, so a step that
    // spills over into an unrelated field fails the test as well.
    for (const FieldEntry& field : window.fields()) {
        const auto changed = c.changed.find(field.path);
        const FieldHolder& wanted =
            changed == c.changed.end() ? window.loaded(field.path) : changed->second;
        EXPECT_EQ(field.holder.text, wanted.text) << document::dotted(field.path);
        EXPECT_EQ(field.holder.checked, wanted.checked) << document::dotted(field.path);
    }
    EXPECT_EQ(window.history().undo_count(), c.undo_count);
    EXPECT_EQ(window.history().redo_count(), c.redo_count);
    EXPECT_EQ(window.status(), c.status);
}

// In BackAcrossFieldsAndCategoriesInOrder the three undos take back ENABLE, TEMPERATURE and
// NICKNAME, newest first, and the two redos return NICKNAME and then TEMPERATURE. ENABLE is left
// as loaded, the counts are 2 and 1, and the status names the last step redone, model.temperature.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditSequence,
    testing::Values(
        SequenceCase{"BurstOfTypingIsOneStep",
                     {{Action::Enter, NICKNAME},
                      {Action::Type, NICKNAME, "小"},
                      {Action::Type, NICKNAME, "小麦"},
                      {Action::Type, NICKNAME, "小麦麦"},
                      {Action::Leave, NICKNAME},
                      {Action::Undo}},
                     {},
                     0,
                     1,
                     "已撤销: bot.nickname"},
        SequenceCase{"IntegerUndoneAndRedone",
                     {edit(QQ, "456"), {Action::Undo}, {Action::Redo}},
                     {{QQ, text("456")}},
                     1,
                     0,
                     "已重做: bot.qq"},
        SequenceCase{"FloatGoesBackOneEditAtATime",
                     {edit(TEMPERATURE, "0.9"), edit(TEMPERATURE, "1.2"), {Action::Undo}},
                     {{TEMPERATURE, text("0.9")}},
                     1,
                     1,
                     "已撤销: model.temperature"},
        SequenceCase{"EachToggleIsAStep",
                     {{Action::Toggle, ENABLE}, {Action::Toggle, ENABLE}, {Action::Undo}},
                     {{ENABLE, check(false)}},
                     1,
                     1,
                     "已撤销: bot.enable"},
        SequenceCase{"ListTextUndoneAndRedone",
                     {edit(ALIAS, "[\"小麦\", \"麦子\"]"), {Action::Undo}, {Action::Redo}},
                     {{ALIAS, text("[\"小麦\", \"麦子\"]")}},
                     1,
                     0,
                     "已重做: bot.alias_names"},
        SequenceCase{"DateTimeUndone",
                     {edit(SINCE, "2024-12-31"), {Action::Undo}},
                     {},
                     0,
                     1,
                     "已撤销: schedule.since"},
        SequenceCase{"BackAcrossFieldsAndCategoriesInOrder",
                     {edit(NICKNAME, "小麦"),
                      edit(TEMPERATURE, "0.1"),
                      {Action::Toggle, ENABLE},
                      {Action::Undo},
                      {Action::Undo},
                      {Action::Undo},
                      {Action::Redo},
                      {Action::Redo}},
                     {{NICKNAME, text("小麦")}, {TEMPERATURE, text("0.1")}},
                     2,
                     1,
                     "已重做: model.temperature"},
        SequenceCase{"NewEditDropsTheRedoTail",
                     {edit(NICKNAME, "小麦"),
                      edit(QQ, "1"),
                      {Action::Undo},
                      {Action::Undo},
                      edit(TEMPERATURE, "0.1"),
                      {Action::Redo}},
                     {{TEMPERATURE, text("0.1")}},
                     1,
                     0,
                     ""},
        SequenceCase{"TypingBackToTheStartRecordsNothing",
                     {{Action::Enter, QQ},
                      {Action::Type, QQ, "9"},
                      {Action::Type, QQ, "123"},
                      {Action::Leave, QQ},
                      {Action::Undo}},
                     {},
                     0,
                     0,
                     ""},
        // Ctrl+Z while typing: the burst is taken in, then undone; leaving the field after
        // that records nothing, so the burst can still be redone.
        SequenceCase{"UndoWhileTypingTakesTheBurstInFirst",
                     {{Action::Enter, QQ},
                      {Action::Type, QQ, "9"},
                      {Action::TakeIn, QQ},
                      {Action::Undo},
                      {Action::Leave, QQ},
                      {Action::Redo}},
                     {{QQ, text("9")}},
                     1,
                     0,
                     "已重做: bot.qq"},
        SequenceCase{"FieldFocusedAfterTheUndoPutItsValue",
                     {edit(QQ, "9"),
                      {Action::Undo},
                      {Action::Enter, QQ},
                      {Action::Leave, QQ},
                      {Action::Redo}},
                     {{QQ, text("9")}},
                     1,
                     0,
                     "已重做: bot.qq"},
        SequenceCase{
            "FieldFocusedBeforeTheUndoPutItsValue",
            {edit(QQ, "9"), {Action::UndoFocusingFirst}, {Action::Leave, QQ}, {Action::Redo}},
            {{QQ, text("9")}},
            1,
            0,
            "已重做: bot.qq"},
        SequenceCase{"FieldBeingEditedWhenTheUndoPutItsValue",
                     {edit(QQ, "9"),
                      {Action::Enter, QQ},
                      {Action::Undo},
                      {Action::Leave, QQ},
                      {Action::Redo}},
                     {{QQ, text("9")}},
                     1,
                     0,
                     "已重做: bot.qq"},
        SequenceCase{"RevertOfAFieldUndone",
                     {edit(QQ, "456"), {Action::Revert, QQ}, {Action::Undo}},
                     {{QQ, text("456")}},
                     1,
                     1,
                     "已撤销: bot.qq"},
        SequenceCase{"RevertWhileTypingKeepsTheTypingAsAStep",
                     {{Action::Enter, QQ},
                      {Action::Type, QQ, "9"},
                      {Action::Revert, QQ},
                      {Action::Leave, QQ},
                      {Action::Undo}},
                     {{QQ, text("9")}},
                     1,
                     1,
                     "已撤销: bot.qq"},
        SequenceCase{"RevertOfAFieldThatHoldsWhatWasLoadedIsNoStep",
                     {edit(QQ, "9"), {Action::Revert, QQ}, {Action::Revert, QQ}, {Action::Undo}},
                     {{QQ, text("9")}},
                     1,
                     1,
                     "已撤销: bot.qq"},
        SequenceCase{"RevertOfACategoryIsOneStep",
                     {edit(NICKNAME, "小麦"),
                      {Action::Toggle, ENABLE},
                      edit(TEMPERATURE, "0.1"),
                      {Action::RevertCategory, {"bot"}},
                      {Action::Undo}},
                     {{NICKNAME, text("小麦")}, {ENABLE, check(false)}, {TEMPERATURE, text("0.1")}},
                     3,
                     1,
                     "已撤销: bot.nickname 等 2 项"},
        SequenceCase{"RevertOfACategoryRedone",
                     {edit(NICKNAME, "小麦"),
                      {Action::Toggle, ENABLE},
                      {Action::RevertCategory, {"bot"}},
                      {Action::Undo},
                      {Action::Redo}},
                     {},
                     3,
                     0,
                     "已重做: bot.nickname 等 2 项"},
        SequenceCase{"OtherFieldOfAnUndoneCategoryStepBeingEdited",
                     {edit(NICKNAME, "小麦"),
                      edit(QQ, "9"),
                      {Action::RevertCategory, {"bot"}},
                      {Action::Enter, QQ},
                      {Action::Undo},
                      {Action::Leave, QQ},
                      {Action::Redo}},
                     {},
                     3,
                     0,
                     "已重做: bot.nickname 等 2 项"},
        SequenceCase{"BackupValueTakenInAndUndone",
                     {edit(QQ, "9"), {Action::FromBackup, NICKNAME, "小麦"}, {Action::Undo}},
                     {{QQ, text("9")}},
                     1,
                     1,
                     "已撤销: bot.nickname"},
        SequenceCase{"BackupValueRedone",
                     {{Action::FromBackup, NICKNAME, "小麦"}, {Action::Undo}, {Action::Redo}},
                     {{NICKNAME, text("小麦")}},
                     1,
                     0,
                     "已重做: bot.nickname"},
        // Reload, restore or import: the fields then stand for another file.
        SequenceCase{"ClearForgetsEveryStep",
                     {edit(NICKNAME, "小麦"), {Action::Clear}, {Action::Undo}},
                     {{NICKNAME, text("小麦")}},
                     0,
                     0,
                     ""},
        SequenceCase{"ClearForgetsWhereAnEditStarted",
                     {{Action::Enter, QQ},
                      {Action::Type, QQ, "9"},
                      {Action::Clear},
                      {Action::Leave, QQ},
                      {Action::Undo}},
                     {{QQ, text("9")}},
                     0,
                     0,
                     ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct LimitCase {
    const char* name;
    std::size_t step_limit;
    std::size_t byte_limit;
    // A minimum: nth_text() pads up to it but never cuts the number short.
    std::size_t text_size;  // of each step's content
    std::size_t recorded;
    std::size_t kept;  // 0: whatever fits in the byte limit, at least one
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class HistoryLimit : public testing::TestWithParam<LimitCase> {};

/// Content number `n` of a field edited again and again.
std::string nth_text(std::size_t n, std::size_t size) {
    std::string content = std::to_string(n);
    // Padding keeps the number in front readable and the contents distinct: number 5 at size 10 is
    // "5" and nine dots. Taking the larger size keeps resize() from cutting digits off, which
    // could make two contents equal and their step an empty one.
    content.resize(std::max(size, content.size()), '.');
    return content;
}

TEST_P(HistoryLimit, DropsTheOldestSteps) {
    const LimitCase& c = GetParam();
    EditHistory history(c.step_limit, c.byte_limit);
    // Starts at 1 because step n leads from content n - 1 to content n. Each step thus begins
    // where the one before it ended, as with a single field edited again and again.
    for (std::size_t n = 1; n <= c.recorded; ++n) {
        history.record(
            {StepKind::Edit,
             {{QQ, text(nth_text(n - 1, c.text_size)), text(nth_text(n, c.text_size))}}});
    }
    // Read before the loop below, which undoes every step and so brings the count down to zero.
    const std::size_t kept = history.undo_count();
    if (c.kept != 0) {
        EXPECT_EQ(kept, c.kept);
    } else {
        EXPECT_GE(kept, 1U);
        EXPECT_LT(kept, c.recorded);
        // A single step may exceed the byte limit, since the newest is kept even when it is too
        // large alone. From two steps on, the limit has to hold.
        EXPECT_TRUE(kept == 1 || history.bytes() <= c.byte_limit) << history.bytes();
    }
    // The newest steps are the ones kept: undoing them all leads back to the oldest kept.
    std::optional<StepToApply> last;
    // Ends when undo() returns nothing, leaving in `last` the oldest step that was kept.
    while (auto step = history.undo()) {
        last = std::move(step);
    }
    ASSERT_TRUE(last.has_value());
    // With 8 steps recorded and 3 kept, steps 6, 7 and 8 remain. Undoing the oldest of them,
    // number 6, gives content 5, which is 8 - 3. Had newer steps been dropped instead, another
    // number would stand here.
    EXPECT_EQ(last->puts.front().content.text, nth_text(c.recorded - kept, c.text_size));
}

// The default case records five steps more than the limit, with texts short enough that the step
// limit is reached before the byte limit. The two cases with texts of 10,000 bytes turn this
// round, so there the byte limit decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryLimit,
    testing::Values(
        LimitCase{"AThousandStepsByDefault", HISTORY_STEP_LIMIT, HISTORY_BYTE_LIMIT, 200,
                  HISTORY_STEP_LIMIT + 5, HISTORY_STEP_LIMIT},
        LimitCase{"FewerStepsWhenAsked", 3, HISTORY_BYTE_LIMIT, 10, 8, 3},
        LimitCase{"LongTextsUpToTheByteLimit", HISTORY_STEP_LIMIT, 100'000, 10'000, 40, 0},
        LimitCase{"TheNewestStepEvenWhenAloneTooLarge", HISTORY_STEP_LIMIT, 1'000, 10'000, 3, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A step keeps of the content before it only what differs from the content after it; undo and
// redo must still give back both, byte for byte.
TEST(EditHistoryTest, GivesBackBothContentsByteForByte) {
    struct Row {
        const char* name;
        FieldHolder before;
        FieldHolder after;
    };
    // Long enough that the unchanged part far outweighs the change, both before it and, in the row
    // that deletes from the middle, after it.
    const std::string prompt(3'000, 'p');
    // In the rows with repeats, the common start and the common end overlap. "aaaa" and "aa" share
    // two bytes at the front and two at the back, four in all, though the shorter text has only
    // two; counting both in full would rebuild the wrong content.
    const Row rows[] = {
        {"FromEmpty", text(""), text("麦麦")},
        {"ToEmpty", text("麦麦"), text("")},
        {"TypedAtTheEnd", text(prompt), text(prompt + "。")},
        {"DeletedInTheMiddle", text(prompt + "删掉" + prompt), text(prompt + prompt)},
        {"RepeatsAroundTheChange", text("aaaa"), text("aa")},
        {"RepeatsGrowing", text("abab"), text("ababab")},
        // 麦 and 麸 share their first two bytes.
        {"CharactersSharingBytes", text("小麦"), text("小麸")},
        {"LineBreaksKept", text("第一行\r\n第二行"), text("第一行\n第二行")},
        {"Check", check(true), check(false)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new history for each row, so the undo and redo below can only meet the step of that
        // row.
        EditHistory history;
        ASSERT_TRUE(history.record({StepKind::Edit, {{QQ, row.before, row.after}}}));
        const std::optional<StepToApply> undone = history.undo();
        ASSERT_TRUE(undone.has_value());
        EXPECT_EQ(undone->puts.front().content, row.before);
        // The redo follows the undo directly, so the step has to yield its second content after
        // having given back the first.
        const std::optional<StepToApply> redone = history.redo();
        ASSERT_TRUE(redone.has_value());
        EXPECT_EQ(redone->puts.front().content, row.after);
    }
}

// "恢复此项" end to end below the window: the backup's content for a setting, put into its
// field as a step, converts to the backup's value, and one undo gives the field back.
TEST(EditHistoryTest, BackupValueTakenInConvertsAndIsUndone) {
    const test_support::ScratchDirectory dir("velmoro-history");
    // The stream is a temporary, so the file is written out and closed at the end of the
    // statement, before the comparison reads it. The same goes for the backup below.
    std::ofstream(dir.path() / "bot_config.toml", std::ios::binary)
        << "[bot]\nqq = 123\nalias_names = [\"小麦\"]\n";
    std::ofstream(dir.path() / "b.toml.bak", std::ios::binary)
        << "[bot]\nqq = 456\nalias_names = [\"小麦\", \"麦子\"]\n";
    const BackupComparison comparison =
        compare_backup(dir.path() / "bot_config.toml", dir.path() / "b.toml.bak");
    // An assertion that stops the test, because the loop would otherwise pass without checking
    // anything if no difference were found.
    ASSERT_EQ(comparison.changes.size(), 2U);

    // These fields are not read from the file above but hold the same two values, 123 and the list
    // with 小麦, so they fit as the state before the backup's values are taken in.
    FieldRegistry fields = fields_as_loaded();
    EditHistory history;
    for (std::size_t i = 0; i < comparison.changes.size(); ++i) {
        // The same index is used for `changes` and `restores`: entry i of one must belong to the
        // setting of entry i of the other.
        const Path& path = comparison.changes[i].path;
        ASSERT_TRUE(comparison.restores[i].content.has_value()) << document::dotted(path);
        FieldEntry& field = *fields.find(path);
        // Copied, since the holder is overwritten two lines further down and the undo is compared
        // with this content at the end.
        const FieldHolder before = field.holder;
        history.record({StepKind::FromBackup, {{path, before, *comparison.restores[i].content}}});
        field.holder = *comparison.restores[i].content;

        const auto converted = convert_field(field);
        // The conversion gives either a value or a message. The message is fetched only when the
        // assertion fails, so the std::get for a string does not throw after a successful
        // conversion.
        ASSERT_TRUE(std::holds_alternative<document::ConfigValue>(converted))
            << std::get<std::string>(converted);
        EXPECT_EQ(document::display_text(std::get<document::ConfigValue>(converted)),
                  comparison.changes[i].after->text);

        // The undone content is only compared and not put back into the field, which does no harm
        // as the next pass handles another path. The step left over for redo is dropped when that
        // pass records its own.
        const std::optional<StepToApply> undone = history.undo();
        ASSERT_TRUE(undone.has_value());
        EXPECT_EQ(undone->puts.front().content, before);
        EXPECT_EQ(undone->status, "已撤销: " + document::dotted(path));
    }
}

}  // namespace
}  // namespace velmoro::editing
