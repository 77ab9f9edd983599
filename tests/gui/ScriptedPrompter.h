#pragma once
// A prompter for window tests: answers from a queue and records every prompt. A prompt the
// test did not script is a test failure.

#include "ui/common/Prompter.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace quiddex::testing {

struct Prompt {
    QString title;
    QString text;
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    bool isInput = false;
};

class ScriptedPrompter : public Prompter {
public:
    // Scripts the answer to the next message.
    void answer(PromptAnswer a) { answers_.push_back(a); }
    // Scripts the answer to the next input box (nothing: the user cancels).
    void answerInput(std::optional<QString> a) { inputs_.push_back(std::move(a)); }

    PromptAnswer message(const QString& title, const QString& text, PromptIcon icon,
                         PromptButtons buttons) override {
        prompts.push_back({title, text, icon, buttons, false});
        if (onMessage) onMessage(prompts.back());
        if (answers_.empty()) {
            // A plain notice needs no script: it has only one button.
            if (buttons == PromptButtons::Ok) return PromptAnswer::Ok;
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return PromptAnswer::No;
        }
        PromptAnswer a = answers_.front();
        answers_.pop_front();
        return a;
    }

    std::optional<QString> input(const QString& title, const QString& prompt,
                                 const QString& preset) override {
        prompts.push_back({title, prompt, PromptIcon::None, PromptButtons::Ok, true});
        lastPreset = preset;
        if (onInput) onInput(prompts.back());
        if (inputs_.empty()) {
            ADD_FAILURE() << "unexpected input box: " << prompt.toStdString();
            return std::nullopt;
        }
        std::optional<QString> a;
        a.swap(inputs_.front());
        inputs_.pop_front();
        return a;
    }

    bool allAnswersUsed() const { return answers_.empty() && inputs_.empty(); }

    // The prompts shown so far, forgotten once taken: a test takes every prompt it expects,
    // and any left at its end were not expected.
    std::vector<Prompt> take() { return std::exchange(prompts, {}); }
    QStringList texts() const {
        QStringList t;
        for (const Prompt& p : prompts) t << p.text;
        return t;
    }

    std::vector<Prompt> prompts;
    QString lastPreset;
    // Runs while a message is up, as whatever the user might do meanwhile.
    std::function<void(const Prompt&)> onMessage;
    // Runs while an input box is up.
    std::function<void(const Prompt&)> onInput;

private:
    std::deque<PromptAnswer> answers_;
    std::deque<std::optional<QString>> inputs_;
};

}  // namespace quiddex::testing
