#pragma once
// A configuration on disk in a fresh temporary installation, and the window opened on it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "scripted_prompts.h"
#include "ui/category_panel.h"
#include "ui/common/buttons.h"
#include "ui/common/editor_settings.h"
#include "ui/config_ui.h"
#include "ui/window_seam.h"

namespace velmoro::ui::testing {

namespace fs = std::filesystem;

class UiFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // A parameterized test's name contains a slash, as in Test/Param, so root_ can lie one
        // level deeper; create_directories makes every level.
        root_ = fs::temp_directory_path() /
                ("velmoro-ui-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "config");
        config_path_ = root_ / "config" / "bot_config.toml";
        editor_settings()->clear();  // every test starts from the editor's defaults
    }

    void TearDown() override {
        // The window goes before the directory its configuration lives in.
        window_.reset();
        fs::remove_all(root_);
    }

    void write_config(const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // open runs.
        std::ofstream(config_path_, std::ios::binary) << text;
    }

    [[nodiscard]] std::string read_config() const { return read_file(config_path_); }

    static std::string read_file(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }

    /// Every file in config/old but the index of notes and marks, which is not a copy.
    [[nodiscard]] std::vector<fs::path> backups() const {
        std::vector<fs::path> found;
        if (fs::exists(root_ / "config" / "old")) {
            for (const auto& entry : fs::directory_iterator(root_ / "config" / "old")) {
                if (entry.path().filename() != "backup_notes.toml") {
                    found.push_back(entry.path());
                }
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    ConfigUI& open(bool shown = false) {
        window_ = std::make_unique<ConfigUI>(config_path_, prompts_);
        if (shown) {
            window_->show();
            // hasFocus is true only in the active window.
            QApplication::setActiveWindow(window_.get());
            QApplication::processEvents();
        }
        return *window_;
    }

    /// The editor whose accessible description is `dotted_path` (with the reason after it, when
    /// its text does not convert), in the shown category.
    template <typename Widget = QWidget>
    Widget* editor(const std::string& dotted_path) const {
        QWidget* content = find_part<QScrollArea>(*window_, "contentFrame")->widget();
        const QString path = QString::fromStdString(dotted_path);
        for (auto* widget : content->findChildren<Widget*>()) {
            // A list's buttons carry its path too; they are not its editor.
            if (qobject_cast<QPushButton*>(widget) != nullptr) {
                continue;
            }
            const QString described = widget->accessibleDescription();
            if (described == path || described.startsWith(path + QStringLiteral(": "))) {
                // A list shown as its JSON text is that text's box.
                if ((widget->objectName() == QStringLiteral("listRows") ||
                     widget->objectName() == QStringLiteral("recordForms")) &&
                    qobject_cast<Widget*>(widget->focusProxy()) != nullptr &&
                    qobject_cast<QPlainTextEdit*>(widget->focusProxy()) != nullptr) {
                    return qobject_cast<Widget*>(widget->focusProxy());
                }
                return widget;
            }
        }
        return nullptr;
    }

    /// The same editor, scrolled down to page by page as a user scrolls to it: a row far down
    /// its category is made only when it comes near the view.
    template <typename Widget = QWidget>
    Widget* scrolled_to(const std::string& dotted_path) const {
        QScrollBar* scroll = find_part<QScrollArea>(*window_, "contentFrame")->verticalScrollBar();
        Widget* found = editor<Widget>(dotted_path);
        while (found == nullptr && scroll->value() < scroll->maximum()) {
            scroll->setValue(scroll->value() + scroll->pageStep());
            QApplication::processEvents();
            found = editor<Widget>(dotted_path);
        }
        return found;
    }

    /// Scrolls the category shown from its top to its end, page by page, and back to the top.
    void scroll_through() const {
        QScrollBar* scroll = find_part<QScrollArea>(*window_, "contentFrame")->verticalScrollBar();
        for (int value = 0; value <= scroll->maximum(); value += scroll->pageStep()) {
            scroll->setValue(value);
            QApplication::processEvents();
        }
        scroll->setValue(0);
        QApplication::processEvents();
    }

    /// Shows the list at `dotted_path` as its JSON text, as its "以文本编辑" does; nothing for
    /// a field that is not a list shown as rows.
    void show_as_text(const std::string& dotted_path) const {
        QWidget* content = find_part<QScrollArea>(*window_, "contentFrame")->widget();
        const QString path = QString::fromStdString(dotted_path);
        for (auto* button : content->findChildren<QPushButton*>()) {
            if (button->accessibleDescription() == path &&
                button->text() == QStringLiteral("以文本编辑")) {
                button->click();
                return;
            }
        }
    }

    /// The button of the category `section` in the list.
    [[nodiscard]] FlatButton* category_button(const std::string& section) const {
        for (const auto& [key, button] :
             find_part<CategoryPanel>(*window_, "categoryPanel")->buttons()) {
            if (key == section) {
                return button;
            }
        }
        return nullptr;
    }

    [[nodiscard]] std::string status() const {
        return find_part<QLabel>(*window_, "statusLine")->text().toStdString();
    }

    fs::path root_;
    fs::path config_path_;
    ScriptedPrompts prompts_;
    std::unique_ptr<ConfigUI> window_;
};

}  // namespace velmoro::ui::testing
