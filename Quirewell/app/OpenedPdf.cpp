/*
 * Hands a file path to the window as a drop, once the model is no longer loading. Either path
 * holds the window weakly, so a window that is gone by then is skipped.
 */
#include "Quirewell/app/OpenedPdf.h"

#include <memory>

#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/window/MainWindow.h"

namespace quirewell::OpenedPdf {

namespace {

bool loading(const AppModel& model) { return model.state().kind == AppModel::State::Kind::loading; }

}  // namespace

void verifyWhenLoaded(MainWindow& window, AppModel& model, const QString& path) {
    QPointer<MainWindow> target(&window);
    auto hand = [target, path] {
        if (!target) return;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        target->drop(data);
    };
    if (!loading(model)) {
        QTimer::singleShot(0, &window, hand);
        return;
    }
    // Shared with the slot so that it can disconnect itself; otherwise a later reload would drop
    // the same file again.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&model, &AppModel::stateChanged, &window, [&model, connection, hand] {
        if (loading(model)) return;
        QObject::disconnect(*connection);
        hand();
    });
}

}  // namespace quirewell::OpenedPdf
