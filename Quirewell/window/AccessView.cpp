/*
 * Builds the whole screen once in the constructor, as a scrolling column of icon, texts, tour card
 * and three step rows, and afterwards only shows or hides a few widgets. Showing the view starts a
 * single-shot timer with the spinner visible; when it fires, the spinner gives way to the reopen
 * button. Hiding the view stops the timer, so the next showing waits the full time again. The link
 * to the sample follows the tour's change signal, and a process-wide flag mirrors whether the view
 * is on screen.
 */
#include "Quirewell/window/AccessView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "Quirewell/shared/Relaunch.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/shared/AppIcon.h"
#include "Quirewell/shared/Centred.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/PlainText.h"
#include "Quirewell/shared/Spinner.h"
#include "Quirewell/shared/Workspace.h"
#include "Quirewell/tour/Tour.h"
#include "Quirewell/tour/TourCards.h"

namespace quirewell {

namespace {

// The round accent badge with the step's number.
class StepBadge : public QWidget {
public:
    explicit StepBadge(int number) : number_(number) { setFixedSize(24, 24); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Appearance::color(Appearance::Token::accent));
        painter.drawEllipse(rect());
        QFont f = font();
        f.setBold(true);
        painter.setFont(f);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QString::number(number_));
    }

private:
    int number_;
};

// The rounded, lightly filled box behind the steps.
class StepsBox : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Appearance::color(Appearance::Token::stepsBox));
        painter.drawRoundedRect(rect(), 14, 14);
    }
};

// The label is made empty and filled through setMarkedText, because some of the texts passed in
// carry ** marks around a name.
Label* wrapped(const QString& text, Label::Style style, Label::Tone tone = Label::Tone::primary) {
    auto* label = new Label({}, style, tone);
    label->setMarkedText(text);
    label->setWordWrap(true);
    return label;
}

}  // namespace

AccessView::AccessView(AppModel& model, Tour& tour, QWidget* parent) : QWidget(parent), model_(model), tour_(tour) {
    // In a small window the screen scrolls rather than squeezing its steps.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(32, 0, 32, 0);
    layout->setSpacing(0);
    // This stretch and the one at the end share the spare height, so the column sits in the middle
    // of a tall window. In a short one they shrink to nothing and the fixed spacing remains.
    layout->addStretch(1);
    layout->addSpacing(24);

    auto* icon = new QLabel;
    icon->setPixmap(AppIcon::pixmap(96));
    layout->addWidget(icon, 0, Qt::AlignHCenter);

    layout->addSpacing(16);
    auto* title = new Label(tr("Allow Quirewell to read your messages"), Label::Style::largeTitle);
    title->setObjectName("accessTitle");
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    layout->addWidget(centred(title, 600));

    layout->addSpacing(10);
    auto* explanation = new Label(
        tr("Quirewell needs to read the Messages folder: it's the only way an app can read the Messages history. "
           "Quirewell opens only your messages, and your contacts to show names instead of phone numbers, and only "
           "to read them — it can't change or delete anything. Your messages and contacts never leave this computer, "
           "and there's no account."),
        Label::Style::title3, Label::Tone::secondary);
    explanation->setObjectName("accessExplanation");
    explanation->setAlignment(Qt::AlignHCenter);
    explanation->setWordWrap(true);
    layout->addWidget(centred(explanation, 560));

    // At the tour's last step its card points down at the steps.
    layout->addSpacing(18);
    layout->addWidget(TourCards::accessCard(tour_));
    layout->addSpacing(10);
    auto* box = new StepsBox;

    auto* steps = new QVBoxLayout(box);
    steps->setContentsMargins(22, 22, 22, 22);
    steps->setSpacing(18);

    // 1: the folder.
    auto* first = new QWidget;
    auto* firstRow = new QHBoxLayout(first);
    firstRow->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the text the free width and pushes the button to the right edge.
    firstRow->addWidget(wrapped(tr("Open the folder that holds **chat.db**."), Label::Style::body), 1);
    auto* openFolder = new QPushButton(tr("Open Folder"));
    openFolder->setObjectName("openFolder");
    openFolder->setDefault(true);
    openFolder->setAutoDefault(true);
    // The path is worked out at the click, from the folder the model has then. parent_path() drops
    // the file name, so /a/Messages/chat.db would open /a/Messages.
    connect(openFolder, &QPushButton::clicked, this, [this] {
        const auto folder = AppModel::stores(model_.folder()).messages.parent_path();
        Workspace::open(QUrl::fromLocalFile(QString::fromStdString(folder.string())));
    });
    firstRow->addWidget(openFolder);
    steps->addWidget(step(1, first));

    // 2: the permission.
    auto* second = new QWidget;
    auto* secondColumn = new QVBoxLayout(second);
    secondColumn->setContentsMargins(0, 0, 0, 0);
    secondColumn->setSpacing(3);
    secondColumn->addWidget(wrapped(tr("Make the **Messages** folder and its files readable for your user."),
                                    Label::Style::body));
    secondColumn->addWidget(wrapped(tr("If they belong to another user, copy the folder or change its owner; this "
                                       "may ask for your password. That's normal."),
                                    Label::Style::callout, Label::Tone::secondary));
    secondColumn->addWidget(wrapped(tr("If Quirewell doesn't go on after that, click **Quit & Reopen** below: it "
                                       "opens again with your messages."),
                                    Label::Style::callout, Label::Tone::secondary));
    steps->addWidget(step(2, second));

    // 3: back here.
    auto* third = new QWidget;
    auto* thirdRow = new QHBoxLayout(third);
    thirdRow->setContentsMargins(0, 0, 0, 0);
    thirdRow->addWidget(wrapped(tr("Come back here — Quirewell goes on by itself."), Label::Style::body), 1);
    spinner_ = new Spinner(16);
    thirdRow->addWidget(spinner_);
    // Qt reads a single & in a button's text as the mark of a shortcut letter, so the title goes
    // through menuTitle first.
    reopen_ = new QPushButton(PlainText::menuTitle(tr("Quit & Reopen")));
    reopen_->setObjectName("quitAndReopen");
    reopen_->setToolTip(tr("If Quirewell doesn't go on after you made the folder readable"));
    reopen_->hide();
    connect(reopen_, &QPushButton::clicked, this, [] { Relaunch::relaunchApp(); });
    thirdRow->addWidget(reopen_);
    steps->addWidget(step(3, third));
    layout->addWidget(centred(box, 560));

    layout->addSpacing(16);
    sampleLink_ = new QPushButton(tr("See how it works on a sample first"));
    sampleLink_->setObjectName("sampleLink");
    sampleLink_->setFlat(true);
    sampleLink_->setCursor(Qt::PointingHandCursor);
    sampleLink_->setStyleSheet("QPushButton { border: none; color: palette(link); }");
    connect(sampleLink_, &QPushButton::clicked, this, [this] { tour_.start(); });
    layout->addWidget(sampleLink_, 0, Qt::AlignHCenter);

    layout->addSpacing(24);
    layout->addStretch(1);

    // One firing per showing is enough; the timer is only set up here and showEvent starts it.
    wait_.setSingleShot(true);
    wait_.setInterval(waitMilliseconds);
    connect(&wait_, &QTimer::timeout, this, &AccessView::finishWaiting);
    connect(&tour_, &Tour::changed, this, &AccessView::refreshTour);
    // The signal tells only of later changes, so the link's first state is set by hand.
    refreshTour();
}

// When a shown view is destroyed, QWidget's destructor can no longer reach the hideEvent of this
// class, so the flag is cleared here as well.
AccessView::~AccessView() { TourProbe::accessScreen = false; }

// Puts the badge at the left, centred against the content, which takes the remaining width. The
// row is at least 30 pixels high, so a step of one text line still leaves room around the 24 pixel
// badge.
QWidget* AccessView::step(int number, QWidget* content) {
    auto* row = new QWidget;
    row->setMinimumHeight(30);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(new StepBadge(number), 0, Qt::AlignVCenter);
    layout->addWidget(content, 1);
    return row;
}

// Reached from the timer or by a direct call. Stopping the timer first keeps a direct call from
// being followed by a second run when the time is up.
void AccessView::finishWaiting() {
    wait_.stop();
    spinner_->hide();
    reopen_->show();
}

// Undoes what finishWaiting did on an earlier showing. start() on a timer that is already running
// begins again from the full 20000 ms.
void AccessView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    TourProbe::accessScreen = true;
    spinner_->show();
    reopen_->hide();
    wait_.start();
}

// Without the stop the timer could fire behind a hidden screen.
void AccessView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    TourProbe::accessScreen = false;
    wait_.stop();
}

// The link shows only while the tour has no current step, since it offers to start one.
void AccessView::refreshTour() { sampleLink_->setVisible(!tour_.step()); }

}  // namespace quirewell
