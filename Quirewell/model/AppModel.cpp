// AppModel: construction, loading, the access watch, the contacts fallback and
// reloading.

#include "Quirewell/model/AppModel.h"

#include <QDateTime>

#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/model/Prefs.h"
#include "Quirewell/model/SettingsReaders.h"
#include "Quirewell/model/RangeDates.h"
#include "core/store/StoreFolder.h"
#include "core/store/ContactsBook.h"

namespace quirewell {

namespace {

std::shared_ptr<AppModel>& currentModel() {
    static std::shared_ptr<AppModel> model;
    return model;
}

Date now() { return Date::fromUnixMilliseconds(QDateTime::currentMSecsSinceEpoch()); }

ExportText wordsFor(const std::string& language) {
    const Locale locale = ExportText::interfaceLocale(language, Locale::current());
    return ExportText(ExportLanguage(locale), locale);
}

}  // namespace

// What a load job hands back: a library, or the state its failure gives.
struct AppModel::Loaded {
    // Set before the conversations are read, so it can be present beside a failure; loaded()
    // therefore tests failure first.
    std::shared_ptr<Library> library;
    std::shared_ptr<const std::vector<Conversation>> conversations;
    bool contactsEmpty = false;
    std::vector<ContactsBook::Unreadable> unreadableContacts;
    std::optional<State> failure;
    bool probeFailed = false;  // an access-watch probe that found nothing to load
    std::optional<SystemDefaults> defaults;
    std::optional<ReadZone> zone;  // read with the defaults
};

// The jobs' own library, used on the jobs queue only; opened again once the
// model's library was loaded or reloaded since.
struct AppModel::JobsLibrary {
    std::shared_ptr<Library> library;
    // The model's libraryGeneration_ at the time this library was opened.
    uint64_t generation = 0;
};

AppModel::SystemDefaults AppModel::SystemDefaults::read() {
    return {TimeZone::current(), Prefs::defaultMeName(BuildEnvironment::current())};
}

namespace {

AppModel::State stateOf(const MessagesDatabase::Failure& failure) {
    switch (failure.kind) {
        case MessagesDatabase::Failure::Kind::noAccess: return AppModel::State::noAccess();
        case MessagesDatabase::Failure::Kind::missing: return AppModel::State::missing();
        case MessagesDatabase::Failure::Kind::unrecognized: return AppModel::State::failed(failure.detail);
    }
    // Reached only if kind holds a value outside the enumeration.
    return AppModel::State::failed(failure.what());
}

}  // namespace

// Starts no load; the two make functions do that. Members initialize in the order the header
// declares them: customEnd_ is ready before the body derives customStart_ from it, and words_
// reads services.language before services_ takes the services over.
AppModel::AppModel(std::optional<std::filesystem::path> folder, bool isSample, QObject* tour, Services services)
    : conversations_(std::make_shared<const std::vector<Conversation>>()),
      threadRows_(std::make_shared<const ThreadRows>()),
      customEnd_(now()),
      words_(wordsFor(services.language)),
      find_(std::make_unique<ThreadFind>()),
      searchQueue_(std::make_shared<SerialQueue>("quirewell.search")),
      latestSearch_(std::make_shared<Counter>()),
      queue_(std::make_shared<SerialQueue>("quirewell.library")),
      jobsQueue_(std::make_shared<SerialQueue>("quirewell.jobs")),
      jobsLibrary_(std::make_shared<JobsLibrary>()),
      folder_(std::move(folder)),
      isSample_(isSample),
      tour_(tour),
      services_(std::move(services)),
      link_(ResultLink<AppModel>::make(this)) {
    // Until the system's zone is read (loaded()), a month back in UTC.
    customStart_ = RangeDates::addingMonths(customEnd_, -1, *TimeZone::named("UTC"));
    if (!services_.store) services_.store = StoreAccess::standard();
    accessTimer_.setInterval(1000);
    connect(&accessTimer_, &QTimer::timeout, this, &AppModel::accessTick);
    connect(&AppDefaults::store(), &SettingsStore::changed, this, [this](const QString& key) {
        if (key == SettingsReaders::Keys::timeZone) readTimeZone();
    });
}

// Cutting the link comes first, so that no result reaches a model that is being destroyed. The
// large values then go to the queues that work with them, to be freed there. Last, the stop flags
// tell a running thread load, index build or verification to end early; nothing here waits for
// them.
AppModel::~AppModel() {
    link_->cut();
    releaseOn(*queue_, std::move(library_));
    releaseOn(*queue_, std::move(thread_));
    releaseOn(*queue_, std::move(threadRows_));
    releaseOn(*searchQueue_, std::move(librarySearch_));
    releaseOn(*jobsQueue_, std::move(jobsLibrary_));
    if (threadStop_) threadStop_->set();
    if (indexStop_) indexStop_->set();
    if (verifyStop_) verifyStop_->set();
}

std::shared_ptr<AppModel> AppModel::makeMain(Services services) {
    // The constructor is private, so make_shared cannot reach it.
    std::shared_ptr<AppModel> model(new AppModel(dataFolder(), false, nullptr, std::move(services)));
    currentModel() = model;
    model->load();
    return model;
}

std::shared_ptr<AppModel> AppModel::makeSample(const std::filesystem::path& folder, QObject* tour, Services services) {
    std::shared_ptr<AppModel> model(new AppModel(folder, true, tour, std::move(services)));
    model->load();
    return model;
}

std::shared_ptr<AppModel> AppModel::current() { return currentModel(); }

AppModel::Stores AppModel::stores(const std::optional<std::filesystem::path>& folder) {
    StoreFolder found = folder ? StoreFolder::at(*folder) : StoreFolder::home();
    return {std::move(found.messages), std::move(found.contacts)};
}

// Runs on a queue, not on the main thread. Exceptions end here: each becomes a State in the
// outcome, so callers check the result instead of catching.
AppModel::Loaded AppModel::openLibrary(StoreAccess& access, const Stores& stores, ExportLanguage language) {
    Loaded outcome;
    try {
        std::shared_ptr<MessagesDatabase> database = access.open(stores.messages);
        auto contacts = std::make_shared<ContactsBook>();
        contacts->load(stores.contacts);
        outcome.library = std::make_shared<Library>(std::move(database), contacts, language);
        outcome.conversations = outcome.library->conversations();
        outcome.contactsEmpty = contacts->isEmpty();
        outcome.unreadableContacts = contacts->unreadable();
    } catch (const MessagesDatabase::Failure& failure) {
        outcome.failure = stateOf(failure);
    } catch (const std::exception& error) {
        outcome.failure = AppModel::State::failed(error.what());
    }
    return outcome;
}

void AppModel::load() {
    ++pendingLoads_;
    // The system defaults are read until a load has delivered them. Two loads queued before that
    // both read them, and loaded() keeps the first. The zone's setting is taken here, on the main
    // thread, and travels with the job.
    const bool read = !systemDefaults_;
    std::string zoneSetting = read ? AppDefaults::store().string(SettingsReaders::Keys::timeZone) : std::string();
    queue_->send([access = services_.store, folder = folder_, language = words_.language, link = link_, read,
                  zoneSetting = std::move(zoneSetting)] {
        Loaded outcome = openLibrary(*access, stores(folder), language);
        if (read) {
            outcome.defaults = SystemDefaults::read();
            outcome.zone = ReadZone{zoneSetting,
                                    SettingsReaders::timeZone(zoneSetting, BuildEnvironment::current(), outcome.defaults->zone)};
        }
        link->post([outcome = std::move(outcome)](AppModel& model) mutable { model.loaded(std::move(outcome)); });
    });
}

// Takes the result of a load or of an access probe, back on the main thread. The count drops
// first, on every path, or accessTick() would stay blocked. Defaults and zone are adopted even
// when the library failed to open, since they do not depend on it.
void AppModel::loaded(Loaded outcome) {
    --pendingLoads_;
    if (outcome.defaults && !systemDefaults_) {
        systemDefaults_ = std::move(outcome.defaults);
        // Replaces the provisional start, a month back in UTC, with one in the system's zone,
        // unless customStartChosen_ says a start was already chosen.
        if (!customStartChosen_) setCustomStart(RangeDates::addingMonths(customEnd_, -1, systemDefaults_->zone));
        customStartChosen_ = false;
    }
    // If the setting changed while the job ran, the zone belongs to the old setting and is
    // dropped.
    if (outcome.zone && !readZone_ && outcome.zone->setting == AppDefaults::store().string(SettingsReaders::Keys::timeZone))
        readZone_ = std::move(outcome.zone);
    if (outcome.probeFailed) return;
    if (outcome.failure) {
        const bool refused = outcome.failure->kind == State::Kind::noAccess;
        setState(std::move(*outcome.failure));
        // Only a refusal is worth polling; a missing or unrecognized store is not watched.
        if (refused) watchForAccess();
        return;
    }
    // The old library is freed on its queue. The new generation makes the jobs queue open its own
    // library again before its next job.
    releaseOn(*queue_, std::exchange(library_, outcome.library));
    ++libraryGeneration_;
    systemContacts_ = outcome.contactsEmpty && !folder_;
    setConversations(outcome.conversations);
    setUnreadableContacts(std::move(outcome.unreadableContacts));
    setState(State::ready());
    indexMessages();
    accessTimer_.stop();
    // A first load selects the first conversation. A later one keeps the selection and reads its
    // thread again from the new library.
    if (selection_.empty() && !conversations_->empty())
        setSelection({conversations_->front().id});
    else
        loadThread();
    if (outcome.contactsEmpty && !folder_) loadContactsFromFramework();
}

void AppModel::watchForAccess() { accessTimer_.start(); }

// The readability check and the probe run on the library queue, so the main
// thread never touches the store; a tick while a load is pending queues nothing.
void AppModel::accessTick() {
    // The probe counts as a pending load, and loaded() uncounts it. If one takes three seconds,
    // the ticks in between see a count of 1 and return.
    if (state_.kind != State::Kind::noAccess || pendingLoads_ > 0) return;
    ++pendingLoads_;
    queue_->send([access = services_.store, folder = folder_, language = words_.language, link = link_] {
        const Stores stores = AppModel::stores(folder);
        Loaded outcome;
        try {
            if (!access->isReadable(stores.messages)) throw MessagesDatabase::Failure::noAccess();
            // Opens the store once just to see whether it can be opened. A throw here leaves the
            // no-access screen as it is, whereas a failure inside openLibrary() comes back as an
            // outcome and is shown.
            access->open(stores.messages).reset();
            outcome = openLibrary(*access, stores, language);
        } catch (const std::exception&) {
            outcome.probeFailed = true;
        }
        link->post([outcome = std::move(outcome)](AppModel& model) mutable { model.loaded(std::move(outcome)); });
    });
}

void AppModel::loadContactsFromFramework() {
    if (!library_) return;
    queue_->send([access = services_.store, library = library_, link = link_] {
        std::optional<std::vector<SystemContacts::Contact>> contacts = access->systemContacts();
        // Without an answer from the system the library and the list stay as they are.
        if (!contacts) return;
        library->contacts().add(*contacts);
        try {
            // The added contacts take effect in the conversation list through a reload; the new
            // list is then published by republish().
            library->reload();
        } catch (const std::exception&) {
            // The library keeps the list it had.
        }
        auto list = library->conversations();
        link->post([library, list](AppModel& model) { model.republish(library, list); });
    });
}

// Reads the present library again in place, or starts a full load when there is none. A failure
// leaves the list on screen and only sets the failure text.
void AppModel::reload() {
    if (!library_) {
        load();
        return;
    }
    queue_->send([library = library_, link = link_] {
        try {
            library->reload();
        } catch (const std::exception& error) {
            link->post([library, failure = std::string(error.what())](AppModel& model) {
                if (model.library_ == library) model.setReloadFailure(failure.empty() ? "reload failed" : failure);
            });
            return;
        }
        auto list = library->conversations();
        link->post([library, list](AppModel& model) {
            // Checked here as well as in republish(), so that a replaced library's success does
            // not clear the failure text of the present one.
            if (model.library_ != library) return;
            model.setReloadFailure({});
            model.republish(library, list);
        });
    });
}

// On the jobs queue, so a verification or a batch never waits for a thread
// load; the library there is its own, over its own read-only connection.
void AppModel::onJobsLibrary(std::function<void(Library*)> work) {
    if (!library_) {
        // Even without a library the work goes through the queue, so it runs there in either case
        // and after the jobs sent before it.
        jobsQueue_->send([work = std::move(work)] { work(nullptr); });
        return;
    }
    // Everything the job needs is copied on the main thread; the job never touches the model.
    jobsQueue_->send([held = jobsLibrary_, generation = libraryGeneration_, access = services_.store, folder = folder_,
                      language = words_.language, systemContacts = systemContacts_, work = std::move(work)] {
        // If the held library is of generation 3 and a reload has raised the model's to 4, the
        // next job opens a new one; further jobs at 4 share it.
        if (!held->library || held->generation != generation) {
            // Let go before the new one is opened, so that the two are not held at once.
            held->library.reset();
            Loaded opened = openLibrary(*access, stores(folder), language);
            if (opened.library && systemContacts)
                if (auto contacts = access->systemContacts()) {
                    opened.library->contacts().add(*contacts);
                    try {
                        opened.library->reload();
                    } catch (const std::exception&) {
                        // The names of the store's own address books stay.
                    }
                }
            held->library = std::move(opened.library);
            // Noted even when opening failed; the empty library alone makes the next job try
            // again.
            held->generation = generation;
        }
        work(held->library.get());
    });
}

// A list taken from a library that a later load has replaced is dropped.
void AppModel::republish(const std::shared_ptr<Library>& library,
                         std::shared_ptr<const std::vector<Conversation>> conversations) {
    if (library_ != library) return;
    // The reload changed the library's content though not the object, so the jobs' copy counts as
    // out of date too.
    ++libraryGeneration_;
    setConversations(std::move(conversations));
    indexMessages();
    loadThread();
}

void AppModel::notify(void (AppModel::*signal)()) {
    (this->*signal)();
    emit changed();
}

void AppModel::setState(State state) {
    // An equal state emits nothing, so listeners hear only real changes.
    if (state_ == state) return;
    state_ = std::move(state);
    notify(&AppModel::stateChanged);
}

void AppModel::setConversations(std::shared_ptr<const std::vector<Conversation>> conversations) {
    // Not compared with the old list, so each new list is announced. Snapshots taken earlier keep
    // the old one alive.
    releaseOn(*queue_, std::exchange(conversations_, std::move(conversations)));
    notify(&AppModel::conversationsChanged);
}

void AppModel::setReloadFailure(std::string failure) {
    if (reloadFailure_ == failure) return;
    reloadFailure_ = std::move(failure);
    notify(&AppModel::reloadFailureChanged);
}

void AppModel::setUnreadableContacts(std::vector<ContactsBook::Unreadable> unreadable) {
    if (unreadableContacts_ == unreadable) return;
    unreadableContacts_ = std::move(unreadable);
    notify(&AppModel::unreadableContactsChanged);
}

void AppModel::setShowExport(bool shown) {
    if (showExport_ == shown) return;
    showExport_ = shown;
    notify(&AppModel::showExportChanged);
}

void AppModel::setVerifying(bool verifying) {
    if (verifying_ == verifying) return;
    verifying_ = verifying;
    notify(&AppModel::verifyingChanged);
}

void AppModel::setVerifyResult(std::shared_ptr<const VerifyResult> result) {
    // Announced even if the pointer is the same, unlike the setters that compare first.
    verifyResult_ = std::move(result);
    notify(&AppModel::verifyResultChanged);
}

}  // namespace quirewell
