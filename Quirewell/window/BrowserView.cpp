#include "Quirewell/window/BrowserView.h"

#include <QSplitter>
#include <QVBoxLayout>

#include "Quirewell/detail/DetailPane.h"
#include "Quirewell/sidebar/SidebarView.h"
#include "Quirewell/tour/TourCards.h"
#include "Quirewell/window/ContactsBanner.h"
#include "Quirewell/window/ReloadBanner.h"

namespace quirewell {

BrowserView::BrowserView(AppModel& model, Tour& tour, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ReloadBanner(model));
    layout->addWidget(new ContactsBanner(model));
    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->setChildrenCollapsible(false);
    auto* sidebar = new SidebarView(model);
    sidebar->setMinimumWidth(240);
    sidebar->setMaximumWidth(420);
    auto* detail = new DetailPane(model);
    TourCards::attachToSidebar(model, tour, *sidebar);
    TourCards::attachToDetail(model, tour, *detail);
    splitter_->addWidget(sidebar);
    splitter_->addWidget(detail);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({290, 890});
    layout->addWidget(splitter_, 1);
}

}  // namespace quirewell
