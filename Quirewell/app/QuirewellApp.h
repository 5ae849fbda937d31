#pragma once
// QuirewellApp: what lives as long as the process: the delegate, the main
// model, the tour, the one main window and its menus.

#include <QObject>
#include <functional>
#include <memory>

namespace quirewell {

class AppDelegate;
class AppMenus;
class AppModel;
class MainWindow;
class Tour;

class QuirewellApp : public QObject {
    Q_OBJECT
public:
    // Where later windows hook in: the settings window opens here when set.
    struct Seams {
        std::function<void(AppModel& main)> openSettings;
        // Makes the main model; AppModel::makeMain() when not set.
        std::function<std::shared_ptr<AppModel>()> makeModel;
    };

    explicit QuirewellApp(Seams seams = {}, QObject* parent = nullptr);
    ~QuirewellApp() override;

    // The launch order: the delegate's early step, the model, the window, the
    // delegate's late step.
    void launch(const QStringList& arguments);

    AppModel& model() const { return *model_; }
    Tour& tour() const { return *tour_; }
    MainWindow& window() const { return *window_; }
    AppMenus& menus() const { return *menus_; }
    AppDelegate& delegate() const { return *delegate_; }

private:
    void about();

    Seams seams_;
    AppDelegate* delegate_;
    std::shared_ptr<AppModel> model_;
    Tour* tour_;
    MainWindow* window_ = nullptr;
    AppMenus* menus_ = nullptr;
};

}  // namespace quirewell
