#pragma once
// Help > Contents: the nine help topics as links on a pale yellow page. Choosing one asks for
// the topic window (topicChosen); Escape closes the window.

#include <QWidget>

#include <array>

class QLabel;

namespace quiddex {

class App;

class HelpMain : public QWidget {
    Q_OBJECT
public:
    // Where the links stand on the page, in twips.
    static constexpr int kLinkLeft = 360;
    static constexpr int kFirstLinkTop = 240;
    static constexpr int kLinkSpacing = 420;

    explicit HelpMain(App& app, QWidget* parent = nullptr);

    // Nothing to read: every topic is fixed text.
    void load() {}

    QWidget* Picture1 = nullptr;
    // In kHelpTopics' order, top to bottom.
    std::array<QLabel*, 9> links{};

signals:
    // The index of the topic in kHelpTopics.
    void topicChosen(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    App& app_;
};

}  // namespace quiddex
