#include "ui/config_ui.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include "catalog/catalog.h"
#include "console/console.h"
#include "editing/change_list.h"
#include "ui/category_pages.h"
#include "ui/category_panel.h"
#include "ui/common/editor_settings.h"
#include "ui/common/guard.h"
#include "ui/common/placement.h"
#include "ui/common/prompts.h"
#include "ui/common/shortcuts.h"
#include "ui/common/ui_support.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/search_dialog.h"
#include "ui/fields/field_builder.h"
#include "ui/fields/field_editors.h"
#include "ui/fields/field_highlight.h"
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

/// Characters of a value in the unsaved-changes question's list.
constexpr std::size_t UNSAVED_VALUE_LIMIT = 60;

/// Where "保留注释" is remembered, unlike auto-save, which starts off on every run.
const QString KEEP_COMMENTS_SETTING = QStringLiteral("keep_comments");

QString category_title(const std::string& section) {
    return QStringLiteral("%1 (%2)").arg(qs(section), qs(catalog::get_translation(section)));
}

}  // namespace

ConfigUI::ConfigUI(std::filesystem::path config_path, Prompts& prompts, QWidget* parent)
    : QMainWindow(parent), session_(std::move(config_path)), prompts_(prompts) {
    setWindowTitle(QStringLiteral("Velmoro配置修改器"));
    resize(1100, 750);

    const editing::LoadReport loaded = session_.open();
    outside_changes_ = std::make_unique<OutsideChanges>(session_.config_path(), session_.disk(),
                                                        [this] { reload_config(); });
    files_ = std::make_unique<FileOperations>(*this, session_, prompts_, *outside_changes_);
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
    field_builder_ = std::make_unique<FieldBuilder>(
        session_.fields(),
        [this](const Path& path) {
            guard("on_field_change", [&] {
                if (field_changes_enabled_) {
                    undo_->field_left(path);
                    marks_->field_left(path);
                }
                on_field_change(path);
            });
        },
        [this](const Path& path) { marks_->field_edited(path); });
    undo_ = std::make_unique<UndoSteps>(*this);
    field_builder_->set_history_hooks(
        [this](const Path& path) {
            if (field_changes_enabled_) {
                undo_->field_entered(path);
            }
        },
        [this](const Path& path, bool on) {
            if (field_changes_enabled_ && !marks_->putting()) {
                undo_->box_toggled(path, on);
            }
        });
    main_layout->addWidget(create_split_view(), 1);
    marks_->set_step_hook([this](editing::EditStep step) { undo_->record(std::move(step)); });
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

    status_label_ = new QLabel(QStringLiteral("就绪"), central);
    status_label_->setObjectName(QStringLiteral("statusLine"));
    status_label_->setTextFormat(Qt::PlainText);
    status_label_->setContentsMargins(10, 0, 10, 5);
    central_layout->addWidget(status_label_);

    setMinimumSize(800, 600);
    center_window();
}

ConfigUI::~ConfigUI() {
    // The editors go first, while the registry they report to still exists: hiding a window
    // moves the focus out of its field, and that runs the field's change hook.
    field_changes_enabled_ = false;
    delete takeCentralWidget();
}

Toolbar* ConfigUI::create_toolbar() {
    auto* toolbar = new Toolbar;
    toolbar->add_button(
        QStringLiteral("saveButton"), QStringLiteral("保存配置"), 100,
        [this] { save_config(true); }, SAVE_KEYS);
    auto_save_box_ =
        toolbar->add_check_box(QStringLiteral("autoSaveBox"), QStringLiteral("自动保存"));
    connect(auto_save_box_, &QCheckBox::toggled, this, [this](bool on) { auto_save_ = on; });
    keep_comments_box_ =
        toolbar->add_check_box(QStringLiteral("keepCommentsBox"), QStringLiteral("保留注释"));
    keep_comments_box_->setToolTip(
        QStringLiteral("保存时只改写修改过的设置，文件中的注释、空行和格式保持不变"));
    const bool keep_comments = editor_settings()->value(KEEP_COMMENTS_SETTING, false).toBool();
    keep_comments_box_->setChecked(keep_comments);
    session_.set_keep_comments(keep_comments);
    connect(keep_comments_box_, &QCheckBox::toggled, this, [this](bool on) {
        session_.set_keep_comments(on);
        editor_settings()->setValue(KEEP_COMMENTS_SETTING, on);
    });
    toolbar->add_button(
        QStringLiteral("reloadButton"), QStringLiteral("重新加载"), 100,
        [this] { reload_config(); }, RELOAD_KEYS);
    toolbar->add_button(
        QStringLiteral("backupButton"), QStringLiteral("手动备份"), 100,
        [this] { backup_config(); }, BACKUP_KEYS);
    toolbar->add_button(QStringLiteral("backupsButton"), QStringLiteral("查看备份"), 100,
                        [this] { view_backups(); });
    toolbar->add_button(QStringLiteral("importExportButton"), QStringLiteral("导入/导出"), 100,
                        [this] { show_import_export_menu(); });
    toolbar->add_stretch();
    toolbar->add_button(QStringLiteral("aboutButton"), QStringLiteral("关于"), 80,
                        [this] { show_about(); });
    return toolbar;
}

QPushButton* ConfigUI::toolbar_button(const QString& object_name) const {
    return toolbar_->button(object_name);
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
    content_side->addWidget(outside_changes_->bar(split));
    content_frame_ = new QScrollArea(split);
    content_frame_->setObjectName(QStringLiteral("contentFrame"));
    content_frame_->setWidgetResizable(true);
    content_frame_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    content_frame_->setFrameShape(QFrame::StyledPanel);
    content_side->addWidget(content_frame_, 1);
    layout->addLayout(content_side, 1);
    pages_ = std::make_unique<CategoryPages>(content_frame_);

    marks_ = new MarkKeeper(
        session_.fields(), [this](const Path& path) { return session_.saved_value(path); },
        [this](const Path& path) { return field_builder_->editor(path); }, category_frame_, this);
    connect(category_frame_, &CategoryPanel::search_requested, this,
            [this] { guard("show_search_dialog", [&] { show_search_dialog(); }); });
    connect(category_frame_, &CategoryPanel::category_chosen, this, [this](const std::string& key) {
        guard("show_category", [&] { show_category(key); });
    });
    create_category_list();
    return split;
}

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

void ConfigUI::refresh_category_list() {
    const std::vector<std::string> categories = session_.categories();
    std::vector<std::string> listed;
    for (const auto& [section, button] : category_frame_->buttons()) {
        listed.push_back(section);
    }
    if (categories == listed) {
        return;
    }
    pages_->drop_all();
    category_frame_->clear_categories();
    for (const auto& section : categories) {
        category_frame_->add_category(section, category_title(section));
    }
    // The category shown stays shown when the file still has it; else the first one.
    if (active_category_ &&
        std::find(categories.begin(), categories.end(), *active_category_) == categories.end()) {
        active_category_.reset();
    }
    if (!active_category_ && !categories.empty()) {
        active_category_ = categories.front();
    }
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
        return field_builder_->category_page(
            QStringLiteral("%1 配置").arg(category_title(category)), category,
            session_.tree().find(category));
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
    }
}

void ConfigUI::bring_into_view(Path path) {
    if (active_category_ != path.front() && has_category(path.front())) {
        show_category(path.front());  // its fields come back with what was typed there
    }
    QWidget* editor = marks_->marks().editor(path);
    if (editor == nullptr) {
        return;
    }
    content_frame_->ensureWidgetVisible(editor);
    editor->setFocus(Qt::OtherFocusReason);
    marks_->show_invalid(path);
}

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

editing::SaveResult::Outcome ConfigUI::save(SaveCall call) {
    using Outcome = editing::SaveResult::Outcome;
    const bool show_message = call == SaveCall::Button;
    editing::EditingSession::OverwriteQuestion ask_overwrite;
    if (call != SaveCall::AutoSave) {
        ask_overwrite = [this](const std::string& what_changes) {
            // No is the default: Return pressed out of habit must not overwrite another
            // program's change.
            return prompts_.ask_yes_no(this, QStringLiteral("确认覆盖"),
                                       QStringLiteral("配置文件已在外部被修改，仍要覆盖吗？"), true,
                                       qs(what_changes), Answer::No) == Answer::Yes;
        };
    }
    const editing::SaveResult saved = session_.save(
        call == SaveCall::Export ? editing::SaveMode::Always : editing::SaveMode::WhenChanged,
        ask_overwrite);
    comments_lost_ = !saved.comments_lost.empty();
    // Every outcome sets the status line, so that it never keeps the text of an earlier save
    // that is no longer true.
    switch (saved.outcome) {
        case Outcome::BadField:
            set_status(QStringLiteral("保存失败: %1").arg(qs(saved.bad_field->message)));
            if (show_message) {
                prompts_.show_error(this, QStringLiteral("格式错误"), qs(saved.bad_field->message));
            }
            return saved.outcome;
        case Outcome::NoChange:
            set_status(QStringLiteral("无更改，无需保存"));
            return saved.outcome;
        case Outcome::ChangedOutside:
            set_status(QStringLiteral("配置文件已在外部被修改，未保存更改"));
            return saved.outcome;
        case Outcome::WriteFailed:
            set_status(QStringLiteral("保存失败！"));
            if (show_message) {
                // The reason (a read-only folder, no permission) as the detailed text: the
                // console line is out of sight for a user who started from the desktop.
                prompts_.show_error(this, QStringLiteral("错误"), QStringLiteral("保存配置失败！"),
                                    qs(saved.reason));
            }
            return saved.outcome;
        case Outcome::Saved:
            break;
    }
    outside_changes_->refresh();
    if (comments_lost_) {
        set_status(QStringLiteral("部分注释无法保留，已按完整格式保存"));
    } else if (show_message) {
        set_status(QStringLiteral("配置已保存"));
    }
    if (show_message) {
        prompts_.show_info(this, QStringLiteral("成功"), QStringLiteral("配置已保存！"));
    }
    marks_->all_saved();
    return saved.outcome;
}

bool ConfigUI::save_config(bool show_message) {
    const editing::SaveResult::Outcome outcome =
        save(show_message ? SaveCall::Button : SaveCall::AutoSave);
    return outcome == editing::SaveResult::Outcome::Saved ||
           outcome == editing::SaveResult::Outcome::NoChange;
}

bool ConfigUI::on_field_change(const Path& path) {
    if (!auto_save_ || !field_changes_enabled_) {
        return true;
    }
    // Nothing changed, nothing written: leaving a field must not add a backup and rewrite the
    // file each time (a bot that watches its file would reload on every click).
    const editing::SaveResult::Outcome outcome = save(SaveCall::AutoSave);
    if (outcome == editing::SaveResult::Outcome::Saved && !comments_lost_) {
        set_status(QStringLiteral("已自动保存更改 (%1)").arg(qs(dotted(path))));
    }
    return outcome == editing::SaveResult::Outcome::Saved ||
           outcome == editing::SaveResult::Outcome::NoChange;
}

bool ConfigUI::check_unsaved_changes() {
    const editing::PendingChanges pending = session_.pending_changes();
    switch (pending.outcome) {
        case editing::PendingChanges::Outcome::BadField:
            // No box, as before; the field itself shows why.
            bring_into_view(pending.bad_field->path);
            return false;
        case editing::PendingChanges::Outcome::None:
            return true;
        case editing::PendingChanges::Outcome::Unsaved:
            break;
    }
    const QString changes = qs(editing::change_lines(pending.changes, UNSAVED_VALUE_LIMIT));
    switch (prompts_.ask_yes_no_cancel(this, QStringLiteral("未保存的更改"),
                                       QStringLiteral("有未保存的更改，是否保存？"), true,
                                       changes)) {
        case Answer::Yes:
            return save_config(true);
        case Answer::No:
            return true;
        case Answer::Cancel:
            return false;
    }
    return false;
}

void ConfigUI::reload_config() {
    if (!check_unsaved_changes()) {
        return;
    }
    load_replaced_file();
}

bool ConfigUI::load_replaced_file() {
    const editing::LoadReport loaded = session_.reload();
    if (!loaded.loaded()) {
        prompts_.show_error(this, QStringLiteral("错误"), QStringLiteral("无法加载配置文件！"),
                            qs(loaded.reason));
        return false;
    }
    outside_changes_->refresh();
    marks_->all_saved();
    undo_->clear();      // the file is another one now; saves keep the history
    pages_->drop_all();  // and the fields start afresh from it
    refresh_category_list();
    if (active_category_) {
        show_category(*active_category_);
    }  // with none (a file without categories), the panel was and stays empty
    set_status(QStringLiteral("配置已重新加载"));
    return true;
}

bool ConfigUI::on_closing() {
    return check_unsaved_changes();
}

void ConfigUI::closeEvent(QCloseEvent* event) {
    bool may_close = false;
    guard("on_closing", [&] { may_close = on_closing(); });
    if (may_close) {
        // What the user chose has been done; hiding the window must not save once more.
        field_changes_enabled_ = false;
        event->accept();
    } else {
        event->ignore();
    }
}

void ConfigUI::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ThemeChange) {
        const Mode mode = current_mode();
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

FileChangedBar* ConfigUI::file_changed_bar() const {
    return outside_changes_->bar();
}

bool ConfigUI::backup_config() {
    return files_->backup_config();
}

void ConfigUI::view_backups() {
    files_->view_backups();
}

bool ConfigUI::restore_backup(const std::filesystem::path& backup_path) {
    return files_->restore_backup(backup_path);
}

void ConfigUI::show_search_dialog() {
    try {
        auto* dialog = new SearchDialog(
            session_.tree(),
            [this](const Path& path, QDialog* from) {
                guard("goto_config_item", [&] { goto_config_item(path, from); });
            },
            this);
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
    // A copy: closing the dialog may delete the row whose path this is.
    const Path setting = path;
    goto_config_item(setting.front(), dialog);
    if (!has_category(setting.front())) {
        return;
    }
    QWidget* editor = marks_->marks().editor(setting);
    // A table has no editor of its own: the first field shown inside it stands for it.
    for (const auto& field : session_.fields()) {
        if (editor != nullptr) {
            break;
        }
        if (field.path.size() > setting.size() &&
            std::equal(setting.begin(), setting.end(), field.path.begin())) {
            editor = marks_->marks().editor(field.path);
        }
    }
    if (editor != nullptr) {
        present_field(content_frame_, editor);
    }
}

void ConfigUI::show_import_export_menu() {
    files_->show_import_export_menu();
}

std::optional<bool> ConfigUI::export_config(QDialog* parent_window) {
    return files_->export_config(parent_window);
}

std::optional<bool> ConfigUI::import_config(QDialog* parent_window) {
    return files_->import_config(parent_window);
}

void ConfigUI::show_about() {
    auto* about = new AboutDialog(session_.config_path(), this);
    place_dialog(about, about->width(), about->height());
}

}  // namespace velmoro::ui
