#include "ui/config_ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <iostream>

#include "catalog/catalog.h"
#include "document/text_forms.h"
#include "editing/change_list.h"
#include "ui/about_dialog.h"
#include "ui/backup_browser.h"
#include "ui/buttons.h"
#include "ui/category_panel.h"
#include "ui/field_editors.h"
#include "ui/file_changed_bar.h"
#include "ui/guard.h"
#include "ui/heading_label.h"
#include "ui/import_export_menu.h"
#include "ui/mark_keeper.h"
#include "ui/outside_changes.h"
#include "ui/prompts.h"
#include "ui/search_dialog.h"
#include "ui/shortcuts.h"
#include "ui/ui_support.h"

namespace velmoro::ui {

using document::ConfigValue;
using document::dotted;
using document::Path;
using document::snapshot_text;
using document::Table;

namespace {

/// Characters of a value in the unsaved-changes question's list.
constexpr std::size_t UNSAVED_VALUE_LIMIT = 60;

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

QWidget* ConfigUI::create_toolbar() {
    auto* toolbar = new QWidget;
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setFixedHeight(40 + 2 * 5);
    auto* layout = new QHBoxLayout(toolbar);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(0);

    auto add_button = [&](const QString& text, int width, auto action,
                          const QKeySequence& keys = {}) {
        auto* button = new AccentButton(text, toolbar);
        button->setFixedSize(width, 30);
        if (!keys.isEmpty()) {
            give_shortcut(button, keys);
        }
        layout->addSpacing(5);
        layout->addWidget(button);
        layout->addSpacing(5);
        connect(button, &QPushButton::clicked, this,
                [text, action] { guard(text.toStdString().c_str(), [&] { action(); }); });
        return button;
    };

    add_button(
        QStringLiteral("保存配置"), 100, [this] { save_config(true); }, SAVE_KEYS);
    auto_save_box_ = new QCheckBox(QStringLiteral("自动保存"), toolbar);
    auto_save_box_->setAccessibleName(auto_save_box_->text());
    keep_focus_on_click(auto_save_box_);
    layout->addSpacing(15);
    layout->addWidget(auto_save_box_);
    layout->addSpacing(15);
    connect(auto_save_box_, &QCheckBox::toggled, this, [this](bool on) { auto_save_ = on; });
    add_button(
        QStringLiteral("重新加载"), 100, [this] { reload_config(); }, RELOAD_KEYS);
    add_button(
        QStringLiteral("手动备份"), 100, [this] { backup_config(); }, BACKUP_KEYS);
    add_button(QStringLiteral("查看备份"), 100, [this] { view_backups(); });
    add_button(QStringLiteral("导入/导出"), 100, [this] { show_import_export_menu(); });
    layout->addStretch(1);
    add_button(QStringLiteral("关于"), 80, [this] { show_about(); });
    return toolbar;
}

QPushButton* ConfigUI::toolbar_button(const QString& text) const {
    for (auto* button : toolbar_->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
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
    // How a category's content is swapped, and why (profiled offscreen with perf):
    //  - The new panel is built whole, without a parent, and replaces the old one in one
    //    setWidget(). Rows added to a panel already on screen are shown one by one, and each
    //    show makes Qt's repaint walk the new widget's siblings (subtractOpaqueSiblings).
    //  - Its rows come in blocks of fifty (FieldBuilder), so no widget has thousands of
    //    siblings: with all rows direct children of one panel that walk made 5,000 fields cost
    //    0.8 s, quadratic; in blocks it is linear.
    //  - A row is a layout, not a widget (two or three widgets per field): Qt queues a layout
    //    request per widget and scans that queue for each new one (compressEvent), so fewer
    //    widgets also keeps that scan short.
    //  Measured: 100 fields 7.7 ms, 1,000 fields 55 ms, 5,000 fields 340 ms.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("categoryContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const bool listed =
        std::any_of(category_frame_->buttons().begin(), category_frame_->buttons().end(),
                    [&](const auto& button) { return button.first == category; });
    category_frame_->highlight(listed ? category : std::string());
    if (listed) {
        active_category_ = category;
    }

    auto* title =
        new HeadingLabel(QStringLiteral("%1 配置").arg(category_title(category)), 16, content);
    title->setObjectName(QStringLiteral("categoryTitle"));
    title->setContentsMargins(10, 5, 10, 15);
    layout->addWidget(title);

    if (const ConfigValue* value = session_.tree().find(category)) {
        if (value->is_table()) {
            field_builder_->add_config_section(content, {category}, value->as_table(), 0);
        } else {
            field_builder_->add_field(content, {category}, *value, 0);
        }
    }
    layout->addStretch(1);
    content_frame_->setWidget(content);  // deletes the previous panel and its editors
    if (listed) {
        marks_->category_shown(category);
    }
}

void ConfigUI::bring_into_view(const Path& path) {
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
    try {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QScreen* screen =
            this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
        if (screen == nullptr) {
            throw std::runtime_error("no screen");
        }
        const QRect area = screen->geometry();
        move(area.x() + area.width() / 2 - width() / 2,
             area.y() + area.height() / 2 - height() / 2);
    } catch (const std::exception& error) {
        std::cout << "居中窗口时出错: " << error.what() << std::endl;
    }
}

void ConfigUI::place_dialog(QDialog* dialog, int width, int height) {
    const QRect frame = geometry();
    dialog->resize(width, height);
    dialog->move(frame.x() + (frame.width() - width) / 2,
                 frame.y() + (frame.height() - height) / 2);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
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
    if (save_config(false)) {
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

QWidget* ConfigUI::box_parent() {
    QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr ? modal : this;
}

bool ConfigUI::backup_config() {
    const editing::BackupResult backup = session_.backup();
    switch (backup.outcome) {
        case editing::BackupResult::Outcome::NoFile:
            prompts_.show_error(box_parent(), QStringLiteral("错误"),
                                QStringLiteral("配置文件不存在！"));
            return false;
        case editing::BackupResult::Outcome::Failed:
            prompts_.show_error(box_parent(), QStringLiteral("备份失败"),
                                QStringLiteral("备份配置文件失败: %1").arg(qs(backup.reason)));
            return false;
        case editing::BackupResult::Outcome::Made:
            break;
    }
    prompts_.show_info(box_parent(), QStringLiteral("成功"),
                       QStringLiteral("配置已备份到:\n%1").arg(qs(backup.path.string())));
    set_status(QStringLiteral("手动备份已创建: %1").arg(qs(backup.path.filename().string())));
    return true;
}

void ConfigUI::view_backups() {
    editing::Result<std::vector<editing::BackupFile>> found = session_.backups();
    if (!found) {
        std::cerr << "查看备份: " << found.reason() << std::endl;
        return;
    }
    std::vector<editing::BackupFile> backups = std::move(found).value();
    if (backups.empty()) {
        prompts_.show_info(box_parent(), QStringLiteral("提示"), QStringLiteral("未找到备份文件"));
        return;
    }
    auto* dialog = new BackupBrowser(
        std::move(backups),
        [this](const std::filesystem::path& path) {
            guard("restore_backup", [&] { restore_backup(path); });
        },
        [this](const std::filesystem::path& path) { return qs(session_.compare_with(path)); },
        this);
    // Taller than the list alone needs: the comparison panel sits under it.
    place_dialog(dialog, 600, 560);
}

bool ConfigUI::restore_backup(const std::filesystem::path& backup_path) {
    if (!editing::EditingSession::backup_exists(backup_path)) {
        prompts_.show_error(box_parent(), QStringLiteral("错误"),
                            QStringLiteral("备份文件不存在！"));
        return false;
    }
    const QString question =
        QStringLiteral("确定要从以下备份文件恢复配置吗？\n%1\n\n这将覆盖当前的配置！")
            .arg(qs(backup_path.filename().string()));
    const QString changes = qs(session_.compare_with(backup_path));
    if (prompts_.ask_yes_no(box_parent(), QStringLiteral("确认"), question, true, changes) !=
        Answer::Yes) {
        return false;
    }
    backup_config();  // its own boxes tell how it went; the restore goes on either way
    const editing::Result<editing::Done> restored = session_.restore(backup_path);
    if (!restored) {
        prompts_.show_error(box_parent(), QStringLiteral("恢复失败"),
                            QStringLiteral("恢复配置失败: %1").arg(qs(restored.reason())));
        return false;
    }
    outside_changes_->refresh();
    prompts_.show_info(box_parent(), QStringLiteral("成功"), QStringLiteral("配置已从备份恢复！"));
    reload_config();
    return true;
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

namespace {

const QList<FileType>& toml_file_types() {
    static const QList<FileType> types = {{QStringLiteral("TOML 文件"), QStringLiteral("*.toml")},
                                          {QStringLiteral("所有文件"), QStringLiteral("*.*")}};
    return types;
}

std::filesystem::path local_path(const QString& chosen) {
    return std::filesystem::path(chosen.toStdU16String());
}

}  // namespace

void ConfigUI::show_import_export_menu() {
    auto* menu = new ImportExportMenu(this);
    connect(menu->export_button(), &QPushButton::clicked, menu,
            [this, menu] { guard("export_config", [&] { export_config(menu); }); });
    connect(menu->import_button(), &QPushButton::clicked, menu,
            [this, menu] { guard("import_config", [&] { import_config(menu); }); });
    place_dialog(menu, 300, 200);
}

std::optional<bool> ConfigUI::export_config(QDialog* parent_window) {
    QWidget* parent = parent_window != nullptr ? parent_window : static_cast<QWidget*>(this);
    if (!save_config(false)) {
        if (prompts_.ask_yes_no(parent, QStringLiteral("警告"),
                                QStringLiteral("当前配置存在错误，是否仍要导出？"),
                                true) != Answer::Yes) {
            return std::nullopt;
        }
    }
    const QString proposed =
        QStringLiteral("bot_config_export_%1.toml")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")));
    const QString chosen = prompts_.save_file_name(parent, QStringLiteral("导出配置"), proposed,
                                                   toml_file_types(), QStringLiteral(".toml"));
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    const editing::Result<editing::Done> copied = session_.export_to(local_path(chosen));
    if (!copied) {
        prompts_.show_error(parent, QStringLiteral("导出失败"),
                            QStringLiteral("导出配置失败: %1").arg(qs(copied.reason())));
        return false;
    }
    prompts_.show_info(parent, QStringLiteral("成功"),
                       QStringLiteral("配置已导出到:\n%1").arg(chosen));
    set_status(QStringLiteral("配置已导出到: %1").arg(chosen));
    if (parent_window != nullptr) {
        parent_window->close();
    }
    return true;
}

std::optional<bool> ConfigUI::import_config(QDialog* parent_window) {
    QWidget* parent = parent_window != nullptr ? parent_window : static_cast<QWidget*>(this);
    if (!check_unsaved_changes()) {
        return std::nullopt;
    }
    const QString chosen =
        prompts_.open_file_name(parent, QStringLiteral("导入配置"), toml_file_types());
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    const auto refuse = [&](const std::string& reason) {
        prompts_.show_error(parent, QStringLiteral("导入失败"),
                            QStringLiteral("导入配置失败: %1").arg(qs(reason)));
        return false;
    };
    const std::filesystem::path source = local_path(chosen);
    const editing::Result<editing::Done> importable = editing::EditingSession::check_import(source);
    if (!importable) {
        return refuse(importable.reason());
    }
    const QString question =
        QStringLiteral("确定要导入此配置文件吗？\n%1\n\n这将替换当前的配置！").arg(chosen);
    if (prompts_.ask_yes_no(parent, QStringLiteral("确认导入"), question, true) != Answer::Yes) {
        return std::nullopt;
    }
    backup_config();  // its own boxes tell how it went; the import goes on either way
    const editing::Result<editing::Done> copied = session_.import_from(source);
    if (!copied) {
        return refuse(copied.reason());
    }
    outside_changes_->refresh();
    prompts_.show_info(parent, QStringLiteral("成功"),
                       QStringLiteral("配置已导入，请重新加载以应用更改"));
    reload_config();
    if (parent_window != nullptr) {
        parent_window->close();
    }
    return true;
}

void ConfigUI::show_about() {
    place_dialog(new AboutDialog(this), 400, 200);
}

}  // namespace velmoro::ui
