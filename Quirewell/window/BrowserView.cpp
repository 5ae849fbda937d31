/*
 * Stacks two banners over a splitter, with the sidebar on the left and the detail pane on the
 * right, all built from the same model. The tour's cards are attached to both columns during
 * construction; afterwards this class only hands out the splitter.
 */
#include "Quirewell/window/BrowserView.h"

#include <QPainter>
#include <QSplitter>
#include <QSplitterHandle>
#include <QVBoxLayout>

#include "Quirewell/detail/DetailPane.h"
#include "Quirewell/shared/Appearance.h"
#include "Quirewell/sidebar/SidebarView.h"
#include "Quirewell/tour/TourCards.h"
#include "Quirewell/window/ContactsBanner.h"
#include "Quirewell/window/ReloadBanner.h"

namespace quirewell {

namespace {

// The columns meet at a hairline in the separator colour; Qt widens the
// handle's grab area to a few pixels around it.
class HairlineHandle : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(contentsRect(), Appearance::color(Appearance::Token::separator));
    }
};

class ColumnSplitter : public QSplitter {
public:
    ColumnSplitter() : QSplitter(Qt::Horizontal) { setHandleWidth(1); }

protected:
    // QSplitter calls this when it needs a handle for a new column, which is how the hairline gets
    // in.
    QSplitterHandle* createHandle() override { return new HairlineHandle(orientation(), this); }
};

}  // namespace

BrowserView::BrowserView(AppModel& model, Tour& tour, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ReloadBanner(model));
    layout->addWidget(new ContactsBanner(model));
    splitter_ = new ColumnSplitter;
    // A drag stops at a column's minimum width, 240 for the sidebar, instead of folding it away.
    splitter_->setChildrenCollapsible(false);
    auto* sidebar = new SidebarView(model);
    sidebar->setMinimumWidth(240);
    sidebar->setMaximumWidth(420);
    auto* detail = new DetailPane(model);
    TourCards::attachToSidebar(model, tour, *sidebar);
    TourCards::attachToDetail(model, tour, *detail);
    splitter_->addWidget(sidebar);
    splitter_->addWidget(detail);
    // Extra width goes to the detail pane, at index 1.
    splitter_->setStretchFactor(1, 1);
    // 290 + 890 = 1180, the width MainWindow opens with.
    splitter_->setSizes({290, 890});
    layout->addWidget(splitter_, 1);
}

}  // namespace quirewell
