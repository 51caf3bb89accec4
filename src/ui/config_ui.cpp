#include "ui/config_ui.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include "catalog/catalog.h"
#include "console/console.h"
#include "editing/field_state.h"
#include "ui/category_pages.h"
#include "ui/category_panel.h"
#include "ui/check_summary.h"
#include "ui/common/buttons.h"
#include "ui/common/editor_settings.h"
#include "ui/common/guard.h"
#include "ui/common/heading_label.h"
#include "ui/common/placement.h"
#include "ui/common/prompts.h"
#include "ui/common/shortcuts.h"
#include "ui/common/ui_support.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/check_dialog.h"
#include "ui/dialogs/search_dialog.h"
#include "ui/fields/field_builder.h"
#include "ui/fields/field_editor.h"
#include "ui/fields/field_editors.h"
#include "ui/fields/field_highlight.h"
#include "ui/fields/finding_line.h"
#include "ui/fields/mark_keeper.h"
#include "ui/file_changed_bar.h"
#include "ui/file_operations.h"
#include "ui/outside_changes.h"
#include "ui/toolbar.h"
#include "ui/undo_steps.h"

namespace velmoro::ui {

using document::dotted;
using document::Path;

namespace {

/// Where "保留注释" is remembered, unlike auto-save, which starts off on every run.
const QString KEEP_COMMENTS_SETTING = QStringLiteral("keep_comments");

// Puts the raw section name first and its translation in parentheses; the list buttons and the
// page headings both use it, so they read alike.
QString category_title(const std::string& section) {
    return QStringLiteral("%1 (%2)").arg(qs(section), qs(catalog::get_translation(section)));
}

/// How many tables deep `value` nests: 0 for a setting, 1 for a table of settings.
int table_depth(const document::ConfigValue& value) {
    if (!value.is_table()) {
        return 0;
    }
    int deepest = 0;
    for (const auto& [key, member] : value.as_table()) {
        deepest = std::max(deepest, table_depth(member));
    }
    return deepest + 1;
}

/// Tables nested this deep or deeper get a page wide enough for their innermost fields.
constexpr int DEEP_TABLES = 4;
/// What a field keeps of its width however deep it stands.
constexpr int USABLE_FIELD_WIDTH = 200;

/// Every level of a nested table takes its indent and margins from the width, and at the
/// page's narrowest the innermost fields were left a few characters wide: the page scrolled
/// sideways, but to fields cut down to nothing. Laid out once at its narrowest, the page grows
/// its minimum by what its narrowest field lacks, so that scrolling sideways shows it whole.
void make_room_for_deep_fields(QWidget* page) {
    const int narrowest = page->minimumSizeHint().width();
    page->resize(narrowest, page->sizeHint().height());
    page->layout()->activate();
    int lacking = 0;
    for (QWidget* field : page->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(field) != nullptr ||
            qobject_cast<QPlainTextEdit*>(field) != nullptr) {
            lacking = std::max(lacking, USABLE_FIELD_WIDTH - field->width());
        }
    }
    if (lacking > 0) {
        page->setMinimumWidth(narrowest + lacking);
    }
}

/// What the content panel shows while the editor holds the blank tree because the file did not
/// load: the box that said so is gone, and an empty panel under "就绪" looked like a file
/// without settings.
QWidget* load_failed_page(const std::string& reason) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("loadFailedPage"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 5, 10, 10);
    layout->setSpacing(10);
    auto* title = new HeadingLabel(QStringLiteral("无法加载配置文件"), 16, page);
    title->setObjectName(QStringLiteral("categoryTitle"));
    layout->addWidget(title);
    for (const QString& text :
         {qs(reason), QStringLiteral("编辑器现在使用空白配置，尚未写入任何文件。修复文件后可点击"
                                     "“重新加载”，也可以从备份恢复或导入一个配置文件。")}) {
        auto* label = new QLabel(text, page);
        label->setTextFormat(Qt::PlainText);  // a reason quotes the file, which may hold "<"
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(label);
    }
    layout->addStretch(1);
    return page;
}

}  // namespace

ConfigUI::ConfigUI(std::filesystem::path config_path, Prompts& prompts, QWidget* parent)
    : QMainWindow(parent), session_(std::move(config_path)), prompts_(prompts) {
    setWindowTitle(QStringLiteral("Velmoro配置修改器"));
    resize(1100, 750);

    const editing::LoadReport loaded = session_.open();
    files_ = std::make_unique<FileOperations>(session_, prompts_, *this);
    if (!loaded.loaded()) {
        // The console line of the reason is out of sight for a user who started the editor
        // from the desktop; the box carries it as its detailed text.
        prompts_.show_error(this, QStringLiteral("错误"),
                            QStringLiteral("无法加载配置文件！将创建空白配置文件。"),
                            qs(loaded.reason));
    }
    mode_ = current_mode();

    auto* central = new QWidget(this);
    auto* central_layout = new QVBoxLayout(central);
    central_layout->setContentsMargins(0, 0, 0, 0);
    central_layout->setSpacing(0);
    auto* main_frame = new QWidget(central);
    auto* main_layout = new QVBoxLayout(main_frame);
    main_layout->setContentsMargins(10, 10, 10, 10);
    main_layout->setSpacing(0);
    central_layout->addWidget(main_frame, 1);
    setCentralWidget(central);

    toolbar_ = create_toolbar();
    main_layout->addWidget(toolbar_);
    field_builder_ = std::make_unique<FieldBuilder>(session_);
    main_layout->addWidget(create_split_view(), 1);
    undo_ = std::make_unique<UndoSteps>(session_, *files_);
    connect(marks_, &MarkKeeper::step_made, undo_.get(), &UndoSteps::record);
    connect(field_builder_.get(), &FieldBuilder::field_left, this, [this](const Path& path) {
        guard("on_field_change", [&] {
            undo_->field_left(path);
            marks_->field_left(path);
            files_->field_changed(path);
        });
    });
    connect(field_builder_.get(), &FieldBuilder::field_entered, undo_.get(),
            &UndoSteps::field_entered);
    // A row made after its page (scrolled to, Tab, 转到) gets the marks its field carries.
    connect(field_builder_.get(), &FieldBuilder::row_made, marks_, &MarkKeeper::row_made);
    connect(undo_.get(), &UndoSteps::field_to_show, this,
            [this](const Path& path) { goto_config_item(path, nullptr); });
    connect(undo_.get(), &UndoSteps::status_changed, this, &ConfigUI::set_status);
    connect(field_builder_.get(), &FieldBuilder::status_changed, this, &ConfigUI::set_status);
    const auto add_history_keys = [this](const QKeySequence& keys, bool undoing) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, undoing] {
            guard(undoing ? "undo" : "redo", [&] { undoing ? undo_->undo() : undo_->redo(); });
        });
    };
    add_history_keys(UNDO_KEYS, true);
    add_history_keys(REDO_KEYS, false);
    add_history_keys(REDO_OTHER_KEYS, false);
    toolbar_->move_to_end_of_tab_order();

    auto* status_row = new QHBoxLayout;
    status_row->setContentsMargins(0, 0, 10, 5);
    status_label_ = new QLabel(QStringLiteral("就绪"), central);
    status_label_->setObjectName(QStringLiteral("statusLine"));
    status_label_->setTextFormat(Qt::PlainText);
    status_label_->setContentsMargins(10, 0, 10, 0);
    status_row->addWidget(status_label_, 1);
    undo_upgrade_button_ = new AccentButton(QStringLiteral("撤销升级"), central);
    undo_upgrade_button_->setObjectName(QStringLiteral("undoUpgradeButton"));
    undo_upgrade_button_->setAutoDefault(false);
    undo_upgrade_button_->hide();
    // As high as the check count beside it, so that the line keeps its height.
    undo_upgrade_button_->setFixedHeight(24);
    status_row->addWidget(undo_upgrade_button_);
    connect(undo_upgrade_button_, &QPushButton::clicked, files_.get(),
            [files = files_.get()] { guard("undo_upgrade", [&] { files->undo_upgrade(); }); });
    connect(files_.get(), &FileOperations::upgrade_undo_offered, undo_upgrade_button_,
            &QWidget::setVisible);
    check_summary_ = new CheckSummary(session_, central);
    check_summary_->setFixedHeight(24);
    status_row->addWidget(check_summary_);
    central_layout->addLayout(status_row);
    connect(check_summary_, &QPushButton::clicked, this,
            [this] { guard("show_check_dialog", [&] { show_check_dialog(); }); });
    // A field's new content (typed, undone, put back) is counted once the changes pause, a
    // field left or a file loaded at once.
    connect(&session_, &editing::EditingSession::field_content_changed, check_summary_,
            &CheckSummary::recount_soon);
    connect(field_builder_.get(), &FieldBuilder::field_left, check_summary_,
            &CheckSummary::recount);
    // An undo, a redo, a fix or a setting from a backup is a whole value, not typing: its
    // findings are drawn at once. So are those of a save, which may reorder the tree.
    connect(undo_.get(), &UndoSteps::field_to_show, check_summary_, &CheckSummary::recount);
    connect(files_.get(), &FileOperations::saved, check_summary_, &CheckSummary::recount);
    finding_lines_ =
        new FindingLines([this](const Path& path) { return field_builder_->editor(path); }, this);
    connect(check_summary_, &CheckSummary::counted, this, [this] {
        // A field whose text does not convert is checked as the tree has it: a line under it
        // would speak of a value it no longer shows, beside the red mark that says what is.
        std::vector<checks::Finding> shown;
        for (const checks::Finding& finding : check_summary_->findings()) {
            const editing::FieldEntry* field = session_.fields().find(finding.field);
            if (field == nullptr || !field->touched || !editing::invalid_reason(*field)) {
                shown.push_back(finding);
            }
        }
        finding_lines_->show(shown);
        category_frame_->show_findings(check_summary_->findings());
    });
    connect(field_builder_.get(), &FieldBuilder::row_made, finding_lines_, &FindingLines::row_made);
    connect(finding_lines_, &FindingLines::fix_requested, this,
            [this](const Path& field, const std::string& text) {
                guard("apply_fix", [&] { undo_->apply_fix(field, text); });
            });
    check_summary_->recount();

    connect(files_.get(), &FileOperations::status_changed, this, &ConfigUI::set_status);
    connect(files_.get(), &FileOperations::saved, marks_, &MarkKeeper::all_saved);
    // The marks and the history follow the session's fields_replaced by themselves; the pages
    // of the fields before go with them.
    connect(files_.get(), &FileOperations::file_loaded, this, [this] {
        const QPointer<QWidget> focused = focusWidget();
        const bool in_fields = focused != nullptr && content_frame_->isAncestorOf(focused);
        pages_->drop_all();
        refresh_category_list();
        if (active_category_) {
            show_category(*active_category_);
        } else {
            // A file without categories: nothing to show, and no word of a load that failed.
            pages_->show_unkept(new QWidget);
        }
        check_summary_->recount();
        // A control outside the fields that is still there (a toolbar button reached by Tab)
        // keeps the focus; a field went with its page.
        if (in_fields || focused == nullptr || !focused->isVisible()) {
            focus_after_load();
        }
    });
    connect(files_.get(), &FileOperations::field_to_show, this,
            [this](const Path& path) { goto_config_item(path, nullptr); });
    connect(files_.get(), &FileOperations::item_restore_requested, this,
            [this](const Path& path, const editing::FieldHolder& content) {
                guard("restore_item", [&] { undo_->restore_item(path, content); });
            });

    if (!loaded.loaded()) {
        pages_->show_unkept(load_failed_page(loaded.reason));
        set_status(QStringLiteral("无法加载配置文件，正在使用空白配置"));
    }

    setMinimumSize(800, 600);
    center_window();
}

ConfigUI::~ConfigUI() {
    // The editors go first, while the registry they report to still exists: hiding a window
    // moves the focus out of its field, and that runs the field's change hook.
    files_->stop_field_changes();
    // takeCentralWidget() hands the widget over, so it is deleted here, while session_, files_ and
    // the other members are alive. Left to the QWidget base destructor, the editors would go after
    // those members.
    delete takeCentralWidget();
}

Toolbar* ConfigUI::create_toolbar() {
    auto* toolbar = new Toolbar;
    // The plain pointer is enough for the click handlers: files_ is also the context object of
    // their connections, so Qt cuts them when it is destroyed.
    FileOperations* files = files_.get();
    // The buttons run the file work itself; the window hears back through its signals.
    const auto on_click = [files](QPushButton* button, auto action) {
        // The button's text is copied when the connection is made and names the action for
        // guard().
        connect(button, &QPushButton::clicked, files,
                [name = button->text().toStdString(), action] { guard(name.c_str(), action); });
    };
    on_click(toolbar->add_button(QStringLiteral("saveButton"), QStringLiteral("保存配置"), 100,
                                 SAVE_KEYS),
             [files] { files->save_config(true); });
    auto_save_box_ =
        toolbar->add_check_box(QStringLiteral("autoSaveBox"), QStringLiteral("自动保存"));
    connect(auto_save_box_, &QCheckBox::toggled, files, &FileOperations::set_auto_save);
    keep_comments_box_ =
        toolbar->add_check_box(QStringLiteral("keepCommentsBox"), QStringLiteral("保留注释"));
    keep_comments_box_->setToolTip(
        QStringLiteral("保存时只改写修改过的设置，文件中的注释、空行和格式保持不变"));
    // Restored before the toggled signal is connected, so that starting the program does not write
    // the setting back. For the same reason the session has to be given the value directly. With
    // nothing stored yet, the box starts off.
    const bool keep_comments = editor_settings()->value(KEEP_COMMENTS_SETTING, false).toBool();
    keep_comments_box_->setChecked(keep_comments);
    session_.set_keep_comments(keep_comments);
    connect(keep_comments_box_, &QCheckBox::toggled, this, [this](bool on) {
        session_.set_keep_comments(on);
        editor_settings()->setValue(KEEP_COMMENTS_SETTING, on);
    });
    on_click(toolbar->add_button(QStringLiteral("reloadButton"), QStringLiteral("重新加载"), 100,
                                 RELOAD_KEYS),
             [files] { files->reload_config(); });
    on_click(toolbar->add_button(QStringLiteral("backupButton"), QStringLiteral("手动备份"), 100,
                                 BACKUP_KEYS),
             [files] { files->backup_config(); });
    on_click(toolbar->add_button(QStringLiteral("backupsButton"), QStringLiteral("查看备份"), 100),
             [files] { files->view_backups(); });
    on_click(
        toolbar->add_button(QStringLiteral("importExportButton"), QStringLiteral("导入/导出"), 100),
        [files] { files->show_import_export_menu(); });
    toolbar->add_stretch();
    QPushButton* about =
        toolbar->add_button(QStringLiteral("aboutButton"), QStringLiteral("关于"), 80);
    connect(about, &QPushButton::clicked, this, [this] { guard("关于", [&] { show_about(); }); });
    return toolbar;
}

QWidget* ConfigUI::create_split_view() {
    auto* split = new QWidget;
    auto* layout = new QHBoxLayout(split);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);

    category_frame_ = new CategoryPanel(split);
    category_frame_->setFixedWidth(220);
    layout->addWidget(category_frame_);

    auto* content_side = new QVBoxLayout;
    content_side->setSpacing(5);
    content_side->addWidget(files_->outside_changes().bar(split));
    content_frame_ = new QScrollArea(split);
    content_frame_->setObjectName(QStringLiteral("contentFrame"));
    content_frame_->setWidgetResizable(true);
    content_frame_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    content_frame_->setFrameShape(QFrame::StyledPanel);
    content_side->addWidget(content_frame_, 1);
    layout->addLayout(content_side, 1);
    pages_ = std::make_unique<CategoryPages>(content_frame_);

    marks_ = new MarkKeeper(
        session_, [this](const Path& path) { return field_builder_->editor(path); },
        category_frame_, this);
    connect(category_frame_, &CategoryPanel::search_requested, this,
            [this] { guard("show_search_dialog", [&] { show_search_dialog(); }); });
    connect(category_frame_, &CategoryPanel::category_chosen, this, [this](const std::string& key) {
        guard("show_category", [&] { show_category(key); });
    });
    create_category_list();
    return split;
}

// Fills the empty panel when the window is built and opens the first section. With no sections,
// active_category_ stays empty and no page is shown.
void ConfigUI::create_category_list() {
    active_category_.reset();
    const std::vector<std::string> categories = session_.categories();
    for (const auto& section : categories) {
        category_frame_->add_category(section, category_title(section));
    }
    if (!categories.empty()) {
        show_category(categories.front());
    }
}

// Brings the buttons and active_category_ in line with the session, but leaves showing the
// category to the file_loaded handler.
void ConfigUI::refresh_category_list() {
    const std::vector<std::string> categories = session_.categories();
    std::vector<std::string> listed;
    for (const auto& [section, button] : category_frame_->buttons()) {
        listed.push_back(section);
    }
    // The comparison includes the order: with "a, b" listed and "b, a" in the file, the buttons
    // are built again.
    if (categories == listed) {
        return;
    }
    category_frame_->clear_categories();
    for (const auto& section : categories) {
        category_frame_->add_category(section, category_title(section));
    }
    // The category shown stays shown when the file still has it; else the first one.
    if (active_category_ &&
        std::find(categories.begin(), categories.end(), *active_category_) == categories.end()) {
        active_category_.reset();
    }
    // For example, with "c" active and a file that now has "a" and "b", the reset above empties
    // the choice and "a" takes its place.
    if (!active_category_ && !categories.empty()) {
        active_category_ = categories.front();
    }
    // No section is left, so an empty widget takes the place of the former page.
    if (!active_category_) {
        pages_->show_unkept(new QWidget);
    }
}

void ConfigUI::show_category(const std::string& category) {
    const bool listed = has_category(category);
    category_frame_->highlight(listed ? category : std::string());
    if (listed) {
        active_category_ = category;
    }

    const auto build = [&] {
        const document::ConfigValue* value = session_.tree().find(category);
        QWidget* page = field_builder_->category_page(
            QStringLiteral("%1 配置").arg(category_title(category)), category, value);
        if (value != nullptr && table_depth(*value) >= DEEP_TABLES) {
            field_builder_->make_every_row(category);  // measured whole
            make_room_for_deep_fields(page);
        }
        return page;
    };
    // A listed category's page is kept: shown again, it comes back as it was left, with what
    // was typed and its marks, without being built.
    bool kept = false;
    if (listed) {
        kept = pages_->show(category, build);
    } else {
        pages_->show_unkept(build());
    }
    toolbar_->move_to_end_of_tab_order();
    if (listed && !kept) {
        marks_->category_shown(category);
        if (finding_lines_ != nullptr) {  // the first category is shown before the count
            finding_lines_->category_shown(category);
        }
    }
}

void ConfigUI::focus_after_load() {
    // The field that had the focus went with its page, and Qt handed the focus to whatever
    // came next in the chain, often a scroll area a screen reader reads as nothing. The list,
    // at the category shown, is where a keyboard user goes on from.
    for (const auto& [section, button] : category_frame_->buttons()) {
        if (section == active_category_) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    toolbar_->button(QStringLiteral("reloadButton"))->setFocus(Qt::OtherFocusReason);
}

// Asks the panel's buttons, not the session: after a load, the answer follows the new file once
// refresh_category_list() has run.
bool ConfigUI::has_category(const std::string& section) const {
    const auto& buttons = category_frame_->buttons();
    return std::any_of(buttons.begin(), buttons.end(),
                       [&](const auto& button) { return button.first == section; });
}

void ConfigUI::center_window() {
    center_on_screen(*this);
}

void ConfigUI::place_dialog(QDialog* dialog, int width, int height) {
    place_over(*this, dialog, width, height);
}

void ConfigUI::set_status(const QString& text) {
    status_label_->setText(text);
}

bool ConfigUI::on_closing() {
    return files_->check_unsaved_changes();
}

void ConfigUI::closeEvent(QCloseEvent* event) {
    // Starts as false, so the window stays open unless on_closing() ran to its end and returned
    // true.
    bool may_close = false;
    guard("on_closing", [&] { may_close = on_closing(); });
    if (may_close) {
        // What the user chose has been done; hiding the window must not save once more.
        files_->stop_field_changes();
        event->accept();
    } else {
        event->ignore();
    }
}

void ConfigUI::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ThemeChange) {
        const Mode mode = current_mode();
        // Palette events also come for changes that leave the mode as it is, and one switch may
        // send both kinds. mode_ is set before apply_mode(), so a further event finds nothing left
        // to do.
        if (mode != mode_) {
            mode_ = mode;
            apply_mode(mode);
        }
    }
}

void ConfigUI::apply_mode(Mode mode) {
    // The buttons pick their colours as they paint.
    toolbar_->update();
    category_frame_->update();
    // Recoloured in place: rebuilding the panel would put the tree's values over what the
    // user has typed and not saved yet. The waiting pages too, which are shown as they are.
    for (QWidget* page : pages_->pages()) {
        recolor_fields(page, mode);
    }
}

void ConfigUI::show_search_dialog() {
    try {
        auto* dialog = new SearchDialog(session_.tree(), this);
        connect(dialog, &SearchDialog::go_to_requested, this, [this, dialog](const Path& path) {
            guard("goto_config_item", [&] {
                if (!has_category(path.front())) {
                    // Closing without a word looked like a failure; the dialog stays for
                    // another result.
                    dialog->tell(QStringLiteral("%1 不是配置分类，无法转到 %2")
                                     .arg(qs(path.front()), qs(dotted(path))));
                    return;
                }
                goto_config_item(path, dialog);
            });
        });
        place_dialog(dialog, 500, 400);
    } catch (const std::exception& error) {
        console::line(std::string("显示搜索对话框出错: ") + error.what());
        prompts_.show_error(this, QStringLiteral("错误"),
                            QStringLiteral("显示搜索对话框失败: %1").arg(qs(error.what())));
    }
}

void ConfigUI::goto_config_item(const std::string& section, QDialog* dialog) {
    if (dialog != nullptr) {
        dialog->close();
    }
    if (has_category(section)) {
        show_category(section);
    }
}

void ConfigUI::goto_config_item(const Path& path, QDialog* dialog) {
    // A copy: closing the dialog may delete the row whose path this is, and showing the
    // category may drop the page of the step that asked.
    const Path setting = path;  // NOLINT(performance-unnecessary-copy-initialization)
    goto_config_item(setting.front(), dialog);
    if (!has_category(setting.front())) {
        return;
    }
    // The row may lie far down a page whose rows are made as they come into view.
    field_builder_->make_row(setting);
    FieldEditor* editor = field_builder_->editor(setting);
    // A table has no editor of its own: the first field shown inside it stands for it.
    for (const auto& field : session_.fields()) {
        if (editor != nullptr) {
            break;
        }
        if (field.path.size() > setting.size() &&
            std::equal(setting.begin(), setting.end(), field.path.begin())) {
            editor = field_builder_->editor(field.path);
        }
    }
    if (editor == nullptr) {
        return;
    }
    if (dialog != nullptr) {
        // The search's "转到": the field washed in blue and its text selected, as Tab leaves
        // it, so that what is typed next replaces the value instead of going in front of it.
        present_field(content_frame_, editor->focus_widget());
        editor->select_all();
    } else {
        content_frame_->ensureWidgetVisible(editor->focus_widget());
        editor->focus_widget()->setFocus(Qt::OtherFocusReason);
    }
    // Rows made on the way (those coming into view with it) may have pushed it on.
    content_frame_->ensureWidgetVisible(editor->focus_widget());
    marks_->show_invalid(setting);
}

void ConfigUI::show_check_dialog() {
    auto* dialog = new CheckDialog(check_summary_->findings(), this);
    connect(dialog, &CheckDialog::go_to_requested, this, [this, dialog](const Path& field) {
        guard("goto_config_item", [&] { goto_config_item(field, dialog); });
    });
    place_dialog(dialog, 600, 400);
}

void ConfigUI::show_about() {
    auto* about = new AboutDialog(session_.config_path(), this);
    // The dialog has already fixed its own size, so that size is passed back instead of numbers
    // that could disagree with it.
    place_dialog(about, about->width(), about->height());
}

}  // namespace velmoro::ui
