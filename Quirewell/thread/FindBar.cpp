/*
 * Puts a search held by ThreadFind on screen and sends the user's input back to it. Typing, the
 * chevrons, Return and Escape call the model, and its change signals lead to refresh, which
 * rewrites the widgets from the model's state. The bar keeps no query or match position of its
 * own, so a change made elsewhere shows here in the same way.
 */
#include "Quirewell/thread/FindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include "Quirewell/model/ThreadFind.h"
#include "Quirewell/shared/Appearance.h"
#include "Quirewell/shared/Icons.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/PlainText.h"
#include "Quirewell/shared/ScreenFormats.h"

namespace quirewell {

FindBar::FindBar(ThreadFind& find, QWidget* parent) : QWidget(parent), find_(find) {
    setObjectName("findBar");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    row->addStretch(1);

    field_ = new QLineEdit;
    field_->setObjectName("findField");
    field_->setAccessibleName(tr("Find"));
    field_->setPlaceholderText(tr("Find in this conversation"));
    field_->setFixedWidth(260);
    field_->setClearButtonEnabled(true);
    field_->installEventFilter(this);
    row->addWidget(field_);

    status_ = new QLabel;
    status_->setObjectName("findStatus");
    status_->setTextFormat(Qt::PlainText);
    // The leading stretch pushes the row to the right, so without this floor the field would shift
    // as short status texts change width.
    status_->setMinimumWidth(70);
    status_->setFont(Label::font(Label::Style::callout, font()));
    row->addWidget(status_);

    auto* chevrons = new QWidget;
    auto* group = new QHBoxLayout(chevrons);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(0);
    previous_ = new QToolButton;
    previous_->setObjectName("findPrevious");
    previous_->setIcon(Icons::symbol("chevron.up"));
    previous_->setToolTip(tr("Find Previous (%1)").arg(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G).toString(QKeySequence::NativeText)));
    next_ = new QToolButton;
    next_->setObjectName("findNext");
    next_->setIcon(Icons::symbol("chevron.down"));
    next_->setToolTip(tr("Find Next (%1)").arg(QKeySequence(Qt::CTRL | Qt::Key_G).toString(QKeySequence::NativeText)));
    group->addWidget(previous_);
    group->addWidget(next_);
    chevrons->setFixedWidth(56);
    row->addWidget(chevrons);

    done_ = new QPushButton(tr("Done"));
    done_->setObjectName("findDone");
    // Keeps Return from pressing Done should the bar stand in a dialog.
    done_->setAutoDefault(false);
    row->addWidget(done_);

    // textEdited is not sent by setText, so the text refresh writes into the field does not come
    // back to the model as a new query.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) { find_.setText(PlainText::toUtf8(text)); });
    connect(previous_, &QToolButton::clicked, this, [this] { find_.step(-1); });
    connect(next_, &QToolButton::clicked, this, [this] { find_.step(+1); });
    connect(done_, &QPushButton::clicked, this, &FindBar::close);
    for (auto signal : {&ThreadFind::isShownChanged, &ThreadFind::textChanged, &ThreadFind::matchesChanged,
                        &ThreadFind::currentChanged})
        connect(&find_, signal, this, &FindBar::refresh);
    // Connected after refresh, and slots run in connection order, so the bar is already visible
    // when the field takes the focus.
    connect(&find_, &ThreadFind::isShownChanged, this, [this] {
        if (find_.isShown()) field_->setFocus(Qt::OtherFocusReason);
    });
    connect(&find_, &ThreadFind::focusRequestChanged, this, [this] {
        if (find_.isShown()) field_->setFocus(Qt::OtherFocusReason);
    });
    // The signals report later changes only, so the state at construction is read here.
    refresh();
}

QString FindBar::statusText() const { return status_->text(); }

void FindBar::refresh() {
    setVisible(find_.isShown());
    const QString text = PlainText::fromUtf8(find_.text());
    // setText moves the cursor to the end; skipping it for equal text lets the user go on typing
    // in the middle of a word.
    if (field_->text() != text) field_->setText(text);
    status_->setText(find_.status([](int64_t n) { return ScreenFormats::current().integer(n); }).value_or(QString()));
    QPalette tone = status_->palette();
    tone.setColor(QPalette::WindowText, Appearance::color(Appearance::Token::secondaryText));
    status_->setPalette(tone);
    // Only the buttons are held back: Return in the field calls step with no matches too.
    const bool any = !find_.matches().empty();
    previous_->setEnabled(any);
    next_->setEnabled(any);
}

// Hides QWidget::close within this class. The model is told first, and the widget follows when
// refresh reads isShown.
void FindBar::close() { find_.hide(); }

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Returning true below keeps the key from the field as well as from the bar's parents.
            find_.step(key->modifiers() & Qt::ShiftModifier ? -1 : +1);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::color(Appearance::Token::windowBackground));
    painter.fillRect(QRect(0, height() - 1, width(), 1), Appearance::color(Appearance::Token::separator));
}

}  // namespace quirewell
