#include "ui/config_ui.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <iostream>

#include "catalog/catalog.h"
#include "editing/change_list.h"
#include "ui/about_dialog.h"
#include "ui/category_panel.h"
#include "ui/editor_settings.h"
#include "ui/field_editors.h"
#include "ui/file_changed_bar.h"
#include "ui/file_operations.h"
#include "ui/guard.h"
#include "ui/mark_keeper.h"
#include "ui/outside_changes.h"
#include "ui/placement.h"
#include "ui/prompts.h"
#include "ui/search_dialog.h"
#include "ui/shortcuts.h"
#include "ui/toolbar.h"
#include "ui/ui_support.h"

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
                    marks_->field_left(path);
                }
                on_field_change(path);
            });
        },
        [this](const Path& path) { marks_->field_edited(path); });
    main_layout->addWidget(create_split_view(), 1);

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

    marks_ = new MarkKeeper(
        session_.fields(), [this](const Path& path) { return session_.saved_value(path); },
        content_frame_, category_frame_, this);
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

void ConfigUI::show_category(const std::string& category) {
    const bool listed = has_category(category);
    category_frame_->highlight(listed ? category : std::string());
    if (listed) {
        active_category_ = category;
    }

    // Replaces the previous panel whole, deleting it and its editors.
    content_frame_->setWidget(
        field_builder_->category_page(QStringLiteral("%1 配置").arg(category_title(category)),
                                      category, session_.tree().find(category)));
    if (listed) {
        marks_->category_shown(category);
    }
}

void ConfigUI::bring_into_view(Path path) {
    if (active_category_ != path.front() && has_category(path.front())) {
        // Shown again with what was typed there, which the fresh fields would otherwise replace.
        std::vector<std::pair<Path, editing::FieldHolder>> typed;
        for (const auto& field : session_.fields()) {
            if (field.path.front() == path.front()) {
                typed.emplace_back(field.path, *field.holder);
            }
        }
        show_category(path.front());
        field_changes_enabled_ = false;
        for (const auto& [field_path, holder] : typed) {
            marks_->put_into_field(field_path, holder);
        }
        field_changes_enabled_ = true;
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

bool ConfigUI::save_config(bool show_message) {
    using Outcome = editing::SaveResult::Outcome;
    editing::EditingSession::OverwriteQuestion ask_overwrite;
    if (show_message) {
        ask_overwrite = [this](const std::string& what_changes) {
            return prompts_.ask_yes_no(this, QStringLiteral("确认覆盖"),
                                       QStringLiteral("配置文件已在外部被修改，仍要覆盖吗？"), true,
                                       qs(what_changes)) == Answer::Yes;
        };
    }
    const editing::SaveResult saved = session_.save(
        show_message ? editing::SaveMode::WhenChanged : editing::SaveMode::Always, ask_overwrite);
    comments_lost_ = !saved.comments_lost.empty();
    switch (saved.outcome) {
        case Outcome::BadField:
            if (show_message) {
                prompts_.show_error(this, QStringLiteral("格式错误"), qs(saved.bad_field->message));
            } else {
                set_status(QStringLiteral("保存失败: %1").arg(qs(saved.bad_field->message)));
            }
            return false;
        case Outcome::NoChange:
            set_status(QStringLiteral("无更改，无需保存"));
            return true;
        case Outcome::ChangedOutside:
            // With messages the user has just said no to overwriting it.
            if (!show_message) {
                set_status(QStringLiteral("配置文件已在外部被修改，未保存更改"));
            }
            return false;
        case Outcome::WriteFailed:
            if (show_message) {
                prompts_.show_error(this, QStringLiteral("错误"), QStringLiteral("保存配置失败！"));
            } else {
                set_status(QStringLiteral("保存失败！"));
            }
            return false;
        case Outcome::Saved:
            break;
    }
    outside_changes_->refresh();
    if (comments_lost_) {
        set_status(QStringLiteral("部分注释无法保留，已按完整格式保存"));
    }
    if (show_message) {
        prompts_.show_info(this, QStringLiteral("成功"), QStringLiteral("配置已保存！"));
    }
    marks_->all_saved();
    return true;
}

void ConfigUI::on_field_change(const Path& path) {
    if (!auto_save_ || !field_changes_enabled_) {
        return;
    }
    if (save_config(false) && !comments_lost_) {
        set_status(QStringLiteral("已自动保存更改 (%1)").arg(qs(dotted(path))));
    }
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
    const editing::LoadReport loaded = session_.reload();
    if (!loaded.loaded()) {
        prompts_.show_error(this, QStringLiteral("错误"), QStringLiteral("无法加载配置文件！"),
                            qs(loaded.reason));
        return;
    }
    outside_changes_->refresh();
    marks_->all_saved();
    if (active_category_) {
        show_category(*active_category_);
    }  // with none (the blank start), the panel was and stays empty
    set_status(QStringLiteral("配置已重新加载"));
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
    // user has typed and not saved yet.
    if (QWidget* content = content_frame_->widget()) {
        recolor_fields(content, mode);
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
            [this](const std::string& section, QDialog* from) {
                guard("goto_config_item", [&] { goto_config_item(section, from); });
            },
            this);
        place_dialog(dialog, 500, 400);
    } catch (const std::exception& error) {
        std::cout << "显示搜索对话框出错: " << error.what() << std::endl;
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
    place_dialog(new AboutDialog(this), 400, 200);
}

}  // namespace velmoro::ui
