#pragma once
// Every message box and input box of the program goes through a Prompter, so that tests can
// answer them from a script and see exactly what the user would have been asked.

#include <QString>

#include <optional>

namespace quiddex {

enum class PromptIcon { None, Information, Question, Exclamation, Critical };
enum class PromptButtons { Ok, YesNo, YesNoCancel, RetryCancel };
enum class PromptAnswer { Ok, Yes, No, Retry, Cancel };

// The title of a message that has none of its own.
inline const QString kApplicationTitle = QStringLiteral("quiddex");
// The title most messages carry.
inline const QString kProgramTitle = QStringLiteral("Quiddex");

class Prompter {
public:
    virtual ~Prompter() = default;
    // A modal message. Line breaks in text are a lone carriage return.
    virtual PromptAnswer message(const QString& title, const QString& text, PromptIcon icon,
                                 PromptButtons buttons) = 0;
    // A modal input box; nothing when the user cancels.
    virtual std::optional<QString> input(const QString& title, const QString& prompt,
                                         const QString& preset) = 0;

    void inform(const QString& title, const QString& text, PromptIcon icon = PromptIcon::Information) {
        message(title, text, icon, PromptButtons::Ok);
    }
    bool askYesNo(const QString& title, const QString& text) {
        return message(title, text, PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::Yes;
    }
};

// The real one: Qt's message and input boxes.
class QtPrompter : public Prompter {
public:
    PromptAnswer message(const QString& title, const QString& text, PromptIcon icon,
                         PromptButtons buttons) override;
    std::optional<QString> input(const QString& title, const QString& prompt,
                                 const QString& preset) override;
};

}  // namespace quiddex
