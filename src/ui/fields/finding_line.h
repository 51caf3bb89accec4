#pragma once
// The checks' findings under their fields: one line per finding, "错误: …" or "提醒: …" in a
// colour of its own (not the red of text that does not convert), with "改为 {value}" beside a
// finding that knows the likely value. The lines follow each count of the findings; a field
// whose finding comes from another one (the sum of the two model probabilities) is redrawn as
// soon as its own findings change, whatever field was edited.
//
// Lines are made only for fields that have findings and whose page is built; a page built
// later gets its lines from category_shown. A screen reader hears the findings in the field's
// accessible description, after its path.
//
//     lines.show(summary.findings());   // after every count
//     connect(&lines, &FindingLines::fix_requested, ...);

#include <QObject>
#include <QPointer>
#include <QString>
#include <map>
#include <string>
#include <vector>

#include "checks/finding.h"
#include "document/path.h"
#include "ui/fields/mark_painter.h"

class QWidget;

namespace velmoro::ui {

/// Gives the field editor `editor` at `path` its accessible description: its path, then why
/// its text does not convert (`reason`, when there is one), then its findings. The marks and
/// the finding lines each tell their part, and either keeps the other's.
void describe_field(QWidget* editor, const document::Path& path, const QString& reason);

class FindingLines : public QObject {
    Q_OBJECT
  public:
    /// Lines under the editors `editors` finds.
    explicit FindingLines(MarkPainter::EditorLookup editors, QObject* parent = nullptr);
    ~FindingLines() override;

    /// `findings` (every finding, in the tree's order) are what the fields hold now: the lines
    /// of the fields whose findings changed are redrawn.
    void show(const std::vector<checks::Finding>& findings);
    /// The page of `category` was built anew: its editors get the lines of their fields.
    void category_shown(const std::string& category);

    /// The lines shown under the field at `path` ("错误: …"), empty when none.
    [[nodiscard]] std::vector<QString> lines(const document::Path& path) const;

  Q_SIGNALS:
    /// "改为 {value}" under the field at `field`: `text` is to go in as an edit.
    void fix_requested(const document::Path& field, const std::string& text);

  private:
    struct Shown;
    /// Draws the findings of `path` on its editor, replacing what was drawn there.
    void draw(const document::Path& path, const std::vector<checks::Finding>& findings);

    MarkPainter::EditorLookup editors_;
    std::map<document::Path, std::vector<checks::Finding>> findings_;
    std::map<document::Path, Shown> shown_;
};

}  // namespace velmoro::ui
