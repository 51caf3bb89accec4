#pragma once
// Answers every message box and file dialog of the editor in advance, and records what was
// asked, so that a test can drive the window the way a user would and then read back exactly
// which boxes came up.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/common/prompts.h"

namespace velmoro::ui::testing {

struct Asked {
    std::string kind;  // "error", "info", "yes_no", "yes_no_cancel", "text", "save_file",
                       // "open_file"
    std::string title;
    std::string text;
    bool warning = false;
    std::string details;  // the detailed text of an error box or a yes/no question; the initial
                          // text of a text question
    Answer default_answer = Answer::Yes;  // what Return would choose in a yes/no question
};

class ScriptedPrompts final : public Prompts {
  public:
    std::vector<Asked> asked;
    std::deque<Answer> answers;
    std::deque<QString> file_names;
    /// The answers of text questions; nothing stands for cancel.
    std::deque<std::optional<QString>> texts;
    std::vector<QList<FileType>> file_types;
    std::vector<QString> proposed_names;
    /// This many error boxes fail (throw) after being recorded, as a broken display would.
    int failing_error_boxes = 0;
    /// Runs while an info box is up, as a real box does what it does to the focus.
    std::function<void()> while_info_shown;

    void show_error(QWidget*, const QString& title, const QString& text,
                    const QString& details) override {
        record("error", title, text, false, details);
        if (failing_error_boxes > 0) {
            --failing_error_boxes;
            throw std::runtime_error("the box could not be shown");
        }
    }
    void show_info(QWidget*, const QString& title, const QString& text) override {
        record("info", title, text, false);
        if (while_info_shown) {
            while_info_shown();
        }
    }
    Answer ask_yes_no(QWidget*, const QString& title, const QString& text, bool warning,
                      const QString& details, Answer default_answer) override {
        record("yes_no", title, text, warning, details);
        asked.back().default_answer = default_answer;
        return next_answer(Answer::No);
    }
    Answer ask_yes_no_cancel(QWidget*, const QString& title, const QString& text, bool warning,
                             const QString& details) override {
        record("yes_no_cancel", title, text, warning, details);
        return next_answer(Answer::Cancel);
    }
    std::optional<QString> ask_text(QWidget*, const QString& title, const QString& label,
                                    const QString& initial) override {
        record("text", title, label, false, initial);
        if (texts.empty()) {
            ADD_FAILURE() << "unexpected text question: " << title.toStdString();
            return std::nullopt;
        }
        const bool answered = texts.front().has_value();
        const QString text = answered ? *texts.front() : QString();
        texts.pop_front();
        if (!answered) {
            return std::nullopt;
        }
        return text;
    }
    QString save_file_name(QWidget*, const QString& title, const QString& proposed_name,
                           const QList<FileType>& types, const QString&) override {
        record("save_file", title, proposed_name, false);
        proposed_names.push_back(proposed_name);
        file_types.push_back(types);
        return next_file();
    }
    QString open_file_name(QWidget*, const QString& title, const QList<FileType>& types) override {
        record("open_file", title, {}, false);
        file_types.push_back(types);
        return next_file();
    }

    /// The kinds and titles asked so far, as "kind:title" lines, for compact assertions.
    [[nodiscard]] std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& a : asked) {
            out.push_back(a.kind + ":" + a.title);
        }
        return out;
    }

  private:
    void record(const char* kind, const QString& title, const QString& text, bool warning,
                const QString& details = QString()) {
        asked.push_back(
            {kind, title.toStdString(), text.toStdString(), warning, details.toStdString()});
    }
    Answer next_answer(Answer when_unscripted) {
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << asked.back().text;
            return when_unscripted;
        }
        Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QString next_file() {
        if (file_names.empty()) {
            ADD_FAILURE() << "unexpected file dialog: " << asked.back().title;
            return {};
        }
        QString name = file_names.front();
        file_names.pop_front();
        return name;
    }
};

}  // namespace velmoro::ui::testing
