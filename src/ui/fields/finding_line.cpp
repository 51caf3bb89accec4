#include "ui/fields/finding_line.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QStringList>
#include <QVariant>

#include "ui/common/appearance.h"
#include "ui/common/buttons.h"
#include "ui/common/ui_support.h"
#include "ui/fields/field_editor.h"

namespace velmoro::ui {

using document::dotted;
using document::Path;

namespace {

// Kept on the editor, so that the marks and the lines can each tell their part of its
// description without knowing of one another.
const char* const REASON_PROPERTY = "velmoroInvalidReason";
const char* const FINDINGS_PROPERTY = "velmoroFindings";

QString line_of(const checks::Finding& finding) {
    return QStringLiteral("%1: %2").arg(qs(std::string(checks::level_name(finding.level))),
                                        qs(finding.message));
}

/// The lines of one field. The colour is picked as it paints, so that it follows a change
/// between light and dark without being told.
class FindingBox final : public QWidget {
  public:
    explicit FindingBox(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("findingLines"));
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        const QColor color = pick(FINDING_TEXT);
        if (palette().color(QPalette::WindowText) != color) {
            QPalette colored = palette();
            colored.setColor(QPalette::WindowText, color);
            setPalette(colored);  // the labels inherit it, and are painted again
        }
        QWidget::paintEvent(event);
    }
};

}  // namespace

void describe_field(QWidget* editor, const Path& path, const QString& reason) {
    editor->setProperty(REASON_PROPERTY, reason);
    QString described = qs(dotted(path));
    if (!reason.isEmpty()) {
        described += QStringLiteral(": ") + reason;
    }
    const QString findings = editor->property(FINDINGS_PROPERTY).toString();
    if (!findings.isEmpty()) {
        described += (reason.isEmpty() ? QStringLiteral(": ") : QStringLiteral("；")) + findings;
    }
    if (editor->accessibleDescription() != described) {
        editor->setAccessibleDescription(described);
    }
}

struct FindingLines::Shown {
    QPointer<FieldEditor> field;  // the editor the lines were drawn for
    QPointer<QWidget> box;
    std::vector<QString> lines;
};

FindingLines::FindingLines(MarkPainter::EditorLookup editors, QObject* parent)
    : QObject(parent), editors_(std::move(editors)) {}

FindingLines::~FindingLines() = default;

void FindingLines::show(const std::vector<checks::Finding>& findings) {
    std::map<Path, std::vector<checks::Finding>> by_field;
    for (const checks::Finding& finding : findings) {
        by_field[finding.field].push_back(finding);
    }
    // Only what changed is drawn again: a keystroke's count must not rebuild every line.
    for (const auto& [path, before] : findings_) {
        if (!by_field.contains(path)) {
            draw(path, {});
        }
    }
    for (const auto& [path, now] : by_field) {
        const auto before = findings_.find(path);
        const auto drawn = shown_.find(path);
        const bool editor_changed =
            drawn == shown_.end() || drawn->second.field.data() != editors_(path);
        if (before == findings_.end() || before->second != now || editor_changed) {
            draw(path, now);
        }
    }
    findings_ = std::move(by_field);
}

void FindingLines::category_shown(const std::string& category) {
    for (const auto& [path, findings] : findings_) {
        if (path.front() == category) {
            draw(path, findings);
        }
    }
}

void FindingLines::row_made(const Path& path) {
    if (const auto found = findings_.find(path); found != findings_.end()) {
        draw(path, found->second);
    }
}

std::vector<QString> FindingLines::lines(const Path& path) const {
    const auto found = shown_.find(path);
    if (found == shown_.end() || !found->second.box ||
        found->second.field.data() != editors_(path)) {
        return {};
    }
    return found->second.lines;
}

void FindingLines::draw(const Path& path, const std::vector<checks::Finding>& findings) {
    QPointer<QWidget> relaid;  // the block whose rows moved, and whose marks must follow
    if (auto old = shown_.find(path); old != shown_.end()) {
        if (QWidget* box = old->second.box) {
            relaid = box->parentWidget();
            // Out of the row now, deleted later: the lines may go because of a click on their
            // own "改为".
            box->hide();
            box->setParent(nullptr);
            box->deleteLater();
        }
        shown_.erase(old);
    }
    // The marks are painted by the block at its rows' places: laid out again at once, so that
    // a changed field's bar is not drawn where its row stood before the lines came or went.
    const auto relayout = [](QWidget* block) {
        if (block != nullptr && block->layout() != nullptr) {
            block->layout()->activate();
            block->update();
        }
    };
    FieldEditor* editor = editors_(path);
    if (editor == nullptr || editor->place().row == nullptr ||
        editor->outer()->parentWidget() == nullptr) {
        relayout(relaid);
        return;
    }
    QWidget* focus = editor->focus_widget();
    QStringList said;
    Shown shown{editor, nullptr, {}};
    // Rows show their own items' findings beside them.
    std::vector<checks::Finding> listed;
    for (const checks::Finding& finding : findings) {
        if (!editor->shows_item_findings() || finding.place == dotted(finding.field)) {
            listed.push_back(finding);
        }
    }
    if (!listed.empty()) {
        QWidget* block = editor->outer()->parentWidget();
        auto* box = new FindingBox(block);
        auto* layout = new QVBoxLayout(box);
        const int indent =
            editor->place().line != nullptr ? editor->place().line->contentsMargins().left() : 10;
        layout->setContentsMargins(indent, 0, 10, 5);
        layout->setSpacing(2);
        QWidget* before_in_tab_order = focus;
        for (const checks::Finding& finding : listed) {
            const QString text = line_of(finding);
            shown.lines.push_back(text);
            said.push_back(text);
            auto* line = new QHBoxLayout;
            line->setSpacing(8);
            auto* label = new QLabel(text, box);
            label->setObjectName(QStringLiteral("findingText"));
            label->setTextFormat(Qt::PlainText);  // a message quotes the value, which may hold "<"
            label->setFont(ui_font(12));
            label->setWordWrap(true);
            line->addWidget(label, 1);
            // A fix of one element of a list would have to be put into the list's text; the
            // field holds the whole text, so only a fix of the whole value is offered.
            if (finding.fix && finding.place == dotted(finding.field)) {
                auto* fix = new AccentButton(QStringLiteral("改为 %1").arg(qs(*finding.fix)), box);
                fix->setObjectName(QStringLiteral("findingFix"));
                fix->setAutoDefault(false);
                fix->setFixedSize(fix->fontMetrics().horizontalAdvance(fix->text()) + 24, 24);
                fix->setAccessibleDescription(
                    QStringLiteral("%1: %2").arg(qs(finding.place), text));
                QWidget::setTabOrder(before_in_tab_order, fix);
                before_in_tab_order = fix;
                connect(fix, &QPushButton::clicked, this,
                        [this, field = finding.field, value = *finding.fix] {
                            Q_EMIT fix_requested(field, value);
                        });
                line->addWidget(fix, 0, Qt::AlignTop);
            }
            layout->addLayout(line);
        }
        editor->place().row->addWidget(box);
        box->show();
        relaid = block;
        shown.box = box;
        shown_.emplace(path, std::move(shown));
    }
    relayout(relaid);
    focus->setProperty(FINDINGS_PROPERTY, said.join(QStringLiteral("；")));
    describe_field(focus, path, focus->property(REASON_PROPERTY).toString());
}

}  // namespace velmoro::ui
