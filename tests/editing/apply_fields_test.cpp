// Typed text back to values: what each kind of field accepts, what save counts as a change,
// and where a walk with a bad field stops.

#include "editing/apply_fields.h"

#include <gtest/gtest.h>

#include <cmath>

#include "document/path.h"
#include "document/text_forms.h"

namespace velmoro::editing {

using document::ConfigValue;
using document::find_path;
using document::List;
using document::Path;
using document::snapshot_text;
using document::Table;
namespace {

// Builds an entry as if the user had typed the text. The number type counts only for Number
// fields, so other kinds can leave it at the default.
FieldEntry field(Path path, FieldKind kind, std::string text,
                 NumberType number_type = NumberType::Integer) {
    return {std::move(path), kind, number_type, FieldHolder{std::move(text), false}, true};
}

TEST(ConvertField, GivesTheValueOfTheFieldsKindOrTheErrorThatNamesIt) {
    struct Case {
        FieldKind kind;
        NumberType number_type;
        std::string text;
        std::string snapshot;  // of the value, or the error text
    };
    const std::vector<Case> cases = {
        {FieldKind::Number, NumberType::Integer, " ３０\u3000", "30"},
        {FieldKind::Number, NumberType::Integer, "5.0", "a.b 必须是一个有效的数字！"},
        {FieldKind::Number, NumberType::Float, "2", "2.0"},
        {FieldKind::Number, NumberType::Float, "-inf", "-Infinity"},
        {FieldKind::Number, NumberType::Float, "", "a.b 必须是一个有效的数字！"},
        {FieldKind::List, NumberType::Integer, "[1, 2.5, \"群\"]", "[1,2.5,\"群\"]"},
        {FieldKind::List, NumberType::Integer, "{}", "{}"},
        {FieldKind::List, NumberType::Integer, "[1,]", "a.b 必须是有效的JSON格式！"},
        {FieldKind::DateTime, NumberType::Integer, " 1979-05-27 07:32:00z ",
         "1979-05-27T07:32:00Z"},
        {FieldKind::DateTime, NumberType::Integer, "1979-05-27", "1979-05-27"},
        {FieldKind::DateTime, NumberType::Integer, "1979-02-30", "a.b 必须是有效的日期时间格式！"},
        {FieldKind::String, NumberType::Integer, " 原样 ", "\" 原样 \""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The path {"a", "b"} is what puts "a.b" at the start of each expected error text.
        auto converted = convert_field(field({"a", "b"}, c.kind, c.text, c.number_type));
        // One column serves both outcomes. A conversion that wrongly succeeds still fails the
        // case, because its snapshot is then compared with the expected error text.
        if (auto* error = std::get_if<std::string>(&converted)) {
            EXPECT_EQ(*error, c.snapshot);
        } else {
            EXPECT_EQ(snapshot_text(std::get<ConfigValue>(converted)), c.snapshot);
        }
    }
}

class ApplyFieldsTest : public testing::Test {
  protected:
    // Holds the values that are easy to confuse on save: an integer and a float of equal size,
    // nan, both zeros, and a single key named "a.b" that must not be read as a path.
    void SetUp() override {
        Table section;
        section.assign("count", ConfigValue(7));
        section.assign("ratio", ConfigValue(7.0));
        section.assign("odd", ConfigValue(std::nan("")));
        section.assign("zero", ConfigValue(0.0));
        section.assign("minus_zero", ConfigValue(-0.0));
        section.assign("names", ConfigValue(List{ConfigValue("甲"), ConfigValue("乙")}));
        section.assign("a.b", ConfigValue("点"));
        tree_.assign("s", ConfigValue(std::move(section)));
    }

    // Dereferences the lookup unchecked, so the key must exist under "s". Tests for an absent key
    // call find_path themselves.
    const ConfigValue& at(const std::string& key) const { return *find_path(tree_, {"s", key}); }

    Table tree_;
    FieldRegistry registry_;
};

// The first four texts are written differently from the tree or match it, but mean the same
// values: "007" is 7, "7" as Float is 7.0, and the line break and extra spaces in the list vanish
// on parsing. Nothing may count as updated.
TEST_F(ApplyFieldsTest, StoresOnlyWhatDiffersByTheFieldsOwnMeasure) {
    registry_.assign(field({"s", "count"}, FieldKind::Number, "007"));
    registry_.assign(field({"s", "ratio"}, FieldKind::Number, "7", NumberType::Float));
    registry_.assign(field({"s", "names"}, FieldKind::List, "[\n\"甲\",   \"乙\"]"));
    registry_.assign(field({"s", "a.b"}, FieldKind::String, "点"));
    EXPECT_FALSE(apply_fields(tree_, registry_, true).updated);

    // Two entries now carry a real change, while count and ratio still hold their equivalent
    // texts. One difference is enough to report an update.
    registry_.assign(field({"s", "names"}, FieldKind::List, "[\"甲\", \"乙\", \"丙\"]"));
    registry_.assign(field({"s", "a.b"}, FieldKind::String, "新"));
    const ApplyResult result = apply_fields(tree_, registry_, true);
    EXPECT_TRUE(result.updated);
    EXPECT_FALSE(result.error);
    EXPECT_EQ(at("names").as_list().size(), 3U);
    EXPECT_EQ(at("a.b").as_text(), "新");
    EXPECT_EQ(find_path(tree_, {"s", "a"}), nullptr);  // never under a different key
}

TEST_F(ApplyFieldsTest, NumbersDifferAsTheirSnapshotsTellThemApart) {
    struct Case {
        const char* key;
        const char* typed;
        bool updated;
    };
    const std::vector<Case> cases = {
        {"odd", "nan", false},  // the tree's own text: not converted at all
        {"odd", "NaN", false},  // converted: nan equals nan
        {"odd", "1", true},        {"ratio", "nan", true},
        {"zero", "-0.0", true},  // -0.0 is not 0.0
        {"minus_zero", "0", true}, {"minus_zero", "-0", false},
    };
    const Table loaded = tree_;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.typed);
        // Each case starts from the loaded tree and an empty registry; otherwise a value stored by
        // one case, such as 1 in "odd", would decide the result of the next.
        tree_ = loaded;
        registry_.clear();
        registry_.assign(field({"s", c.key}, FieldKind::Number, c.typed, NumberType::Float));
        // For "zero" typed as "-0.0" the first save stores -0.0 and reports an update. The second
        // compares -0.0 with -0.0 and must report none, or saving would never settle.
        EXPECT_EQ(apply_fields(tree_, registry_, true).updated, c.updated);
        // And a second save finds nothing more to store.
        EXPECT_FALSE(apply_fields(tree_, registry_, true).updated);
    }
}

TEST_F(ApplyFieldsTest, AnEntryNobodyEditedStaysTheTreesValueExactly) {
    // Its text would not even convert: an untouched entry is the tree's value, not its text.
    FieldEntry untouched = field({"s", "count"}, FieldKind::Number, "not a number");
    untouched.touched = false;
    registry_.assign(std::move(untouched));
    const ApplyResult result = apply_fields(tree_, registry_, true);
    EXPECT_FALSE(result.updated);
    EXPECT_FALSE(result.error);
    EXPECT_EQ(at("count").as_integer(), 7);
}

// Entries are applied in the order they were registered: count becomes 8, ratio fails, and names
// is not reached. The error therefore names s.ratio although "broken" is bad as well, and the 8
// already stored is not rolled back.
TEST_F(ApplyFieldsTest, StopsAtTheFirstBadFieldKeepingWhatCameBefore) {
    registry_.assign(field({"s", "count"}, FieldKind::Number, "8"));
    registry_.assign(field({"s", "ratio"}, FieldKind::Number, "x", NumberType::Float));
    registry_.assign(field({"s", "names"}, FieldKind::List, "broken"));
    const ApplyResult result = apply_fields(tree_, registry_, true);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(*result.error, "s.ratio 必须是一个有效的数字！");
    EXPECT_EQ(at("count").as_integer(), 8);
    EXPECT_EQ(at("ratio").as_float(), 7.0);
    EXPECT_EQ(at("names").as_list().size(), 2U);
}

}  // namespace
}  // namespace velmoro::editing
