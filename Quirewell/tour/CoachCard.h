#pragma once
// CoachCard: the blue card the tour floats over the screen a step is about:
// "N of 4", what to look at, "Skip Tour" and, where the step has one, a Next
// button; a pointer triangle above or below it aims at the control meant.
// The screens choose its fields and place it. While shown it records its
// probe ("N", or "N-sheet" when Escape is left to the screen) in TourProbe.
//
// Its object and accessible names are the self-check's identifiers:
// "tour-step-N" for the card, "tour-line", "tour-skip" and "tour-next".

#include <QKeySequence>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "Quirewell/tour/Tour.h"

class QLabel;
class QPushButton;

namespace quirewell {

class CoachButtonLabel;

class CoachCard : public QWidget {
    Q_OBJECT
public:
    // Where the pointer sits: above or below the card, on its leading side,
    // its middle or its trailing side.
    struct Arrow {
        enum class Edge { top, bottom };
        enum class Alignment { leading, centre, trailing };
        Edge edge;
        Alignment alignment;

        static const Arrow topLeading;
        static const Arrow topTrailing;
        static const Arrow bottomTrailing;
        static const Arrow bottom;
    };

    struct Content {
        Tour::Step step = Tour::Step::sample;
        QString text;  // in the interface language, shown as it stands
        std::optional<Arrow> arrow;
        std::optional<QString> nextTitle;
        std::function<void()> onNext;
        std::function<void()> onSkip;
        bool escapeSkips = true;
        QKeySequence nextKey = QKeySequence(Qt::Key_Return);
        int width = 260;
    };

    // The pointer's size and the space beside it on the card's edge.
    static constexpr int pointerWidth = 20;
    static constexpr int pointerHeight = 10;
    static constexpr int pointerInset = 10;

    explicit CoachCard(Content content, QWidget* parent = nullptr);
    ~CoachCard() override;

    const Content& content() const { return content_; }
    std::string probe() const;
    void setText(const QString& text);
    // The x of the pointer's tip from the card's left edge.
    int pointerTipX() const;

    // The cards' colour: the system blue of the current appearance.
    static QColor blue();

    QLabel* textLabel() const { return text_; }
    QPushButton* skipButton() const { return skip_; }
    CoachButtonLabel* nextButton() const { return next_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void fitHeight();
    void setCounted(bool counted);

    Content content_;
    QLabel* stepLine_;
    QLabel* text_;
    QPushButton* skip_ = nullptr;
    CoachButtonLabel* next_ = nullptr;
    bool counted_ = false;
};

// The step line of cards and of the pages view: "2 of 4".
QString coachStepLine(Tour::Step step);

}  // namespace quirewell
