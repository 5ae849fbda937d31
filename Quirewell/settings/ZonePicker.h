#pragma once
// The settings row that chooses the time zone of exports: a button showing the
// choice that opens the searchable zone list in a popup. The choice is a zone
// identifier, or "" for this computer's own zone.

#include <QPointer>
#include <QWidget>

#include <string>

#include "core/intl/Locale.h"
#include "core/tz/TimeZone.h"

class QFrame;
class QPushButton;

namespace quirewell {

class ZoneList;

class ZonePicker : public QWidget {
    Q_OBJECT
public:
    // Zones are named in the interface's locale.
    explicit ZonePicker(const Locale& locale, QWidget* parent = nullptr);

    const std::string& selection() const { return selection_; }
    // Shows the choice; emits nothing.
    void setSelection(const std::string& identifier);

    void open();
    void close();
    // The open popup's list; null while closed.
    ZoneList* list() const;
    QPushButton* button() const { return button_; }
    void retranslate();

    // The button's text: the zone's city and name in brackets, or this
    // computer's zone for "" and for an identifier that names no zone.
    static QString title(const std::string& selection, const Locale& locale);
    static QString thisComputersTitleText(const Locale& locale);
    static std::string thisComputersTitle(const Locale& locale) { return thisComputersTitleText(locale).toStdString(); }
    // The zone exports use when the setting is empty.
    static TimeZone thisComputersZone();

signals:
    // The user chose a zone (possibly the one already chosen).
    void chosen(const std::string& identifier);

private:
    void refreshTitle();

    Locale locale_;
    std::string selection_;
    QPushButton* button_;
    // Guarded: the popup deletes itself on close, possibly while this picker
    // is itself being destroyed.
    QPointer<QFrame> popup_;
    QPointer<ZoneList> list_;
};

}  // namespace quirewell
