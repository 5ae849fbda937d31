/*
 * Shows the selected zone on a flat button and opens the zone list in a popup below it. The title
 * is built from the selection, the locale and the cached engine, and is rebuilt when any engine
 * becomes ready, since the engine may know a better city name. A choice in the list updates the
 * selection, closes the popup and is then emitted; setSelection changes the title without
 * emitting, so an owner can show a stored value through it.
 */
#include "Quirewell/settings/ZonePicker.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "Quirewell/model/BuildEnvironment.h"
#include "Quirewell/settings/ZoneEngineCache.h"
#include "Quirewell/settings/ZoneList.h"
#include "core/zones/ZoneSearch.h"

namespace quirewell {

namespace {

constexpr int maxTitleWidth = 300;

// "America/New_York" becomes "America/New York".
QString spaced(const std::string& identifier) { return QString::fromStdString(identifier).replace('_', ' '); }

QString nameOf(const TimeZone& zone, const Locale& locale) {
    if (auto name = zone.genericName(locale)) return QString::fromStdString(*name);
    return spaced(zone.identifier());
}

// Two small chevrons, one up and one down, in the button's text colour.
QIcon chevrons(const QColor& colour) {
    // The pixmap has 20 × 28 pixels at a ratio of 2, so the path below is drawn in 10 × 14 units
    // and stays sharp on dense screens.
    QPixmap pixmap(QSize(10, 14) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(2, 5.5);
    path.lineTo(5, 2.5);
    path.lineTo(8, 5.5);
    path.moveTo(2, 8.5);
    path.lineTo(5, 11.5);
    path.lineTo(8, 8.5);
    painter.drawPath(path);
    return QIcon(pixmap);
}

}  // namespace

ZonePicker::ZonePicker(const Locale& locale, QWidget* parent)
    : QWidget(parent), locale_(locale), button_(new QPushButton) {
    setObjectName("zonePicker");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    button_->setObjectName("zonePickerButton");
    button_->setFlat(true);
    button_->setLayoutDirection(Qt::RightToLeft);  // the chevrons after the text
    button_->setCursor(Qt::PointingHandCursor);
    layout->addWidget(button_);
    layout->addStretch(1);
    connect(button_, &QPushButton::clicked, this, &ZonePicker::open);
    // Once an engine is there the title names the city as the list does ("Knox, Indiana").
    connect(&ZoneEngineCache::shared(), &ZoneEngineCache::ready, this, &ZonePicker::refreshTitle);
    retranslate();
}

// The environment variable wins when it names a known zone. Unset, empty or unknown, it falls
// through to the system's zone.
TimeZone ZonePicker::thisComputersZone() {
    if (auto name = BuildEnvironment::current().variable("QUIREWELL_TIME_ZONE"); name && !name->empty()) {
        if (auto zone = TimeZone::named(*name)) return *zone;
    }
    return TimeZone::current();
}

QString ZonePicker::thisComputersTitleText(const Locale& locale) {
    return tr("This computer’s time zone (%1)").arg(nameOf(thisComputersZone(), locale));
}

QString ZonePicker::title(const std::string& selection, const Locale& locale) {
    // An empty or unknown identifier is titled as this computer's zone, so a stored name the
    // system does not know still gives a readable button.
    const auto zone = selection.empty() ? std::nullopt : TimeZone::named(selection);
    if (!zone) return thisComputersTitleText(locale);
    // The local pointer keeps the engine alive while the zone found in it is read. Without an
    // engine, or when it lacks the zone, the city is derived from the identifier.
    const auto engine = ZoneEngineCache::shared().engine(locale);
    const ZoneSearch::Zone* cached = engine ? engine->zone(selection) : nullptr;
    const QString base = QString::fromStdString(cached ? cached->city : ZoneSearch::city(selection));
    return base + " (" + nameOf(*zone, locale) + ")";
}

void ZonePicker::setSelection(const std::string& identifier) {
    selection_ = identifier;
    refreshTitle();
}

void ZonePicker::retranslate() {
    refreshTitle();
    button_->setIcon(chevrons(palette().color(QPalette::PlaceholderText)));
}

void ZonePicker::refreshTitle() {
    const QString text = title(selection_, locale_);
    // The button shows at most 300 pixels of text, cut in the middle so that both the city and the
    // end of the name remain; the tooltip has it whole.
    button_->setText(button_->fontMetrics().elidedText(text, Qt::ElideMiddle, maxTitleWidth));
    button_->setToolTip(text);
}

void ZonePicker::open() {
    if (popup_) return;
    popup_ = new QFrame(this, Qt::Popup);
    popup_->setObjectName("zonePickerPopup");
    popup_->setFrameShape(QFrame::StyledPanel);
    popup_->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(1, 1, 1, 1);
    list_ = new ZoneList(selection_, locale_, popup_);
    layout->addWidget(list_);
    connect(list_, &ZoneList::chosen, this, [this](const QString& id) {
        // The id is copied before the popup closes, and listeners hear of it last, when the picker
        // already shows the new zone and has no popup.
        const std::string identifier = id.toStdString();
        setSelection(identifier);
        close();
        emit chosen(identifier);
    });
    connect(list_, &ZoneList::closeRequested, this, &ZonePicker::close);
    // Below the button, centred on it, kept on the screen.
    popup_->adjustSize();
    // Needs the size set by adjustSize. A button 200 wide and a popup 384 wide give 100 - 192 =
    // -92, so the popup starts 92 to the left of the button.
    QPoint at = button_->mapToGlobal(QPoint(button_->width() / 2 - popup_->width() / 2, button_->height() + 2));
    if (const QScreen* screen = button_->screen()) {
        const QRect area = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires. On an area from 0 to 1919 a popup 384 wide starts at 1535 at most; one wider
        // than the area starts at its left edge.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popup_->width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - popup_->height())));
    }
    popup_->move(at);
    popup_->show();
}

ZoneList* ZonePicker::list() const { return list_; }

void ZonePicker::close() {
    if (!popup_) return;
    QFrame* popup = popup_;
    // Cleared before the popup closes, so a call made during closing returns at once and list()
    // gives null from here on.
    popup_ = nullptr;
    list_ = nullptr;
    popup->close();  // deleted on close, once control returns to the event loop
}

}  // namespace quirewell
