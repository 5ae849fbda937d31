/*
 * Creates the app's long-lived objects and ties them together in launch(), which must run once
 * before the accessors for the model, window and menus are used. Menu commands come back through
 * hooks to the delegate, the settings seam or the about box.
 */
#include "Quirewell/app/QuirewellApp.h"

#include <QApplication>
#include <QMessageBox>

#include "Quirewell/app/AppDelegate.h"
#include "Quirewell/app/AppMenus.h"
#include "Quirewell/app/OpenedPdf.h"
#include "Quirewell/shared/Relaunch.h"
#include "Quirewell/shared/Translations.h"
#include "Quirewell/app/WindowServicesForApp.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/shared/AppIcon.h"
#include "Quirewell/tour/Tour.h"
#include "Quirewell/window/MainWindow.h"

namespace quirewell {

QuirewellApp::QuirewellApp(Seams seams, QObject* parent)
    : QObject(parent), seams_(std::move(seams)), delegate_(new AppDelegate(this)), tour_(new Tour(this)) {}

// The window has no parent and is deleted by hand. That happens before the model and the tour,
// which it refers to, are released.
QuirewellApp::~QuirewellApp() { delete window_; }

void QuirewellApp::launch(const QStringList& arguments) {
    delegate_->willFinishLaunching();
    // Installed before the model is made, so the model finds the services in place from its start.
    WindowServices::install(std::make_shared<AppWindowServices>());
    model_ = seams_.makeModel ? seams_.makeModel() : AppModel::makeMain({.language = Translations::language().toStdString()});
    window_ = new MainWindow(*model_, *tour_);
    // Closing must not delete the window, since window_ is still used by the accessor and the
    // destructor.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    AppMenus::Hooks hooks;
    hooks.checkForUpdates = [this] { delegate_->checkForUpdates(); };
    hooks.openSettings = [this] {
        if (seams_.openSettings) seams_.openSettings(*model_);
    };
    hooks.about = [this] { about(); };
    menus_ = new AppMenus(*window_, *model_, *tour_, hooks);
    window_->show();
    delegate_->didFinishLaunching(arguments);
    if (const auto& pdf = delegate_->switches().pdfToVerify) OpenedPdf::verifyWhenLoaded(*window_, *model_, *pdf);
}

void QuirewellApp::about() {
    QMessageBox box(window_);
    box.setIconPixmap(AppIcon::pixmap(64));
    box.setWindowTitle(tr("About Quirewell"));
    box.setText("Quirewell");
    box.setInformativeText(Relaunch::versionLine());
    box.exec();
}

}  // namespace quirewell
