#pragma once
// AppModel: the observable state behind the window: the conversation library
// and its load state, the selection, the date range, the search across all
// messages, the open thread with its rows, the find bar, and the export and
// verification jobs.
//
// Main thread only. Work runs on the model's serial queues ("quirewell.library"
// for the store, the library and threads; "quirewell.search" for the
// all-messages index and its searches; "quirewell.jobs" for verifications and
// batches, over a library of their own on its own read-only connection, so
// they never hold up browsing) and on the jobs pool (Jobs.h). Results come back
// to the main thread and are dropped when their token or generation is stale;
// an overtaken thread load or index build is also stopped through the stop
// flag of its token. Every published field emits its own signal after it
// changed, then changed(). Releasing a model stops no job and never waits: jobs
// hold what they need through shared pointers, and a result for a model that
// is gone is dropped.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Quirewell/model/ExportMeasure.h"
#include "Quirewell/model/ExportRun.h"
#include "Quirewell/model/RangeChoice.h"
#include "Quirewell/model/ResultLink.h"
#include "Quirewell/model/SerialQueue.h"
#include "Quirewell/model/StoreAccess.h"
#include "Quirewell/model/ThreadFind.h"
#include "Quirewell/model/ThreadItem.h"
#include "core/library/Library.h"
#include "core/library/LibrarySearch.h"
#include "core/export/ExportOptions.h"
#include "core/library/MessageThread.h"
#include "core/store/ContactsBook.h"
#include "core/intl/Locale.h"
#include "core/tz/TimeZone.h"
#include "core/text/ExportText.h"

namespace quirewell {

namespace ExportJob {
struct Exported;
}

// What a model is given: how it reaches its stores and the writers of its
// exports (tests replace them) and the interface language it speaks ("en",
// "es" or "pt").
struct AppModelServices {
    std::shared_ptr<StoreAccess> store = StoreAccess::standard();
    std::string language = "en";
    ExportWriters writers;
};

class AppModel : public QObject {
    Q_OBJECT

public:
    // Where loading stands; chooses the window's screen.
    struct State {
        enum class Kind { failed, loading, noAccess, missing, ready };
        Kind kind = Kind::loading;
        std::string detail;  // failed only

        static State failed(std::string detail) { return {Kind::failed, std::move(detail)}; }
        static State loading() { return {Kind::loading, {}}; }
        static State noAccess() { return {Kind::noAccess, {}}; }
        static State missing() { return {Kind::missing, {}}; }
        static State ready() { return {Kind::ready, {}}; }
        bool operator==(const State&) const = default;
    };

    using Services = AppModelServices;

    // A message hit paired with its conversation; its id is the conversation's.
    struct MessageMatch {
        Conversation conversation;
        LibrarySearch::Hit hit;
        const std::string& id() const { return conversation.id; }
    };

    // The search generation, shared with the search queue.
    class Counter {
    public:
        uint64_t next() {
            std::lock_guard lock(mutex_);
            return ++n_;
        }
        uint64_t value() const {
            std::lock_guard lock(mutex_);
            return n_;
        }

    private:
        mutable std::mutex mutex_;
        uint64_t n_ = 0;
    };

    // The last verification's file name, outcome and SHA-256 (AppModelExport.h).
    struct VerifyResult;

    // The main model over the user's stores (or the data folder of a
    // development build); becomes current() and starts loading.
    static std::shared_ptr<AppModel> makeMain(Services services = {});
    // A model over a sample library folder, opened by the tour; never current().
    static std::shared_ptr<AppModel> makeSample(const std::filesystem::path& folder, QObject* tour = nullptr,
                                                Services services = {});
    // The main model, set by makeMain only.
    static std::shared_ptr<AppModel> current();

    ~AppModel() override;

    // The interface's words and locale, in the language the model was made
    // with; fixed for the model's life.
    const ExportText& words() const { return words_; }

    // Published fields.
    const State& state() const { return state_; }
    // Newest first.
    const std::vector<Conversation>& conversations() const { return *conversations_; }
    std::shared_ptr<const std::vector<Conversation>> conversationsSnapshot() const { return conversations_; }
    const std::set<std::string>& selection() const { return selection_; }
    const std::string& search() const { return search_; }
    const std::vector<LibrarySearch::Hit>& messageHits() const { return messageHits_; }
    bool indexingMessages() const { return indexingMessages_; }
    // None while no thread is open.
    const std::shared_ptr<const MessageThread>& thread() const { return thread_; }
    // The rows of the last published load; they keep their own thread alive.
    const std::vector<ThreadItem>& threadItems() const { return threadRows_->items; }
    int64_t threadVersion() const { return threadVersion_; }
    bool threadLoading() const { return threadLoading_; }
    RangeChoice range() const { return range_; }
    Date customStart() const { return customStart_; }
    Date customEnd() const { return customEnd_; }
    bool showExport() const { return showExport_; }
    bool verifying() const { return verifying_; }
    const std::shared_ptr<const VerifyResult>& verifyResult() const { return verifyResult_; }
    // Why the last reload failed; "" after a successful one. The list on screen
    // is the one before the failure.
    const std::string& reloadFailure() const { return reloadFailure_; }
    // The address books the last successful load could not read; people they
    // would have named show by their addresses.
    const std::vector<ContactsBook::Unreadable>& unreadableContacts() const { return unreadableContacts_; }

    void setSelection(std::set<std::string> selection);
    void setSearch(const std::string& search);
    void setRange(RangeChoice range);
    void setCustomStart(Date date);
    void setCustomEnd(Date date);
    void setShowExport(bool shown);

    // Loading.
    void load();
    void reload();

    // Search.
    // Matching by name, in the order of conversations(); all of them without a term.
    std::vector<Conversation> nameMatches() const;
    // The message hits outside the name matches, with their conversations.
    std::vector<MessageMatch> messageMatches() const;
    void openHit(const LibrarySearch::Hit& hit);

    // Selection, range and thread.
    DateRange dateRange() const;
    void loadThread();
    // In the order of conversations().
    std::vector<Conversation> selectedConversations() const;
    std::optional<Date> oldestMessage() const;

    ThreadFind& find() { return *find_; }
    const std::optional<std::filesystem::path>& folder() const { return folder_; }
    bool isSample() const { return isSample_; }
    QObject* tour() const { return tour_.data(); }

    // Plain state, for the jobs of other files and for tests.
    const std::shared_ptr<Library>& library() const { return library_; }
    const std::shared_ptr<LibrarySearch>& librarySearch() const { return librarySearch_; }
    SerialQueue& queue() { return *queue_; }
    SerialQueue& searchQueue() { return *searchQueue_; }
    SerialQueue& jobsQueue() { return *jobsQueue_; }
    uint64_t threadToken() const { return threadToken_; }
    uint64_t indexToken() const { return indexToken_; }
    bool isWatchingForAccess() const { return accessTimer_.isActive(); }

    // Export and verification (AppModelExport.h holds their types).
    using Exported = ExportJob::Exported;
    using ExportDone = std::function<void(const ExportResult&)>;
    // "Messages with TITLE (FIRST to LAST)" in the interface's words.
    std::string fileName(const MessageThread& thread, const TimeZone& zone) const;
    static std::string safeName(std::string_view text);
    // The file name in the export zone, with ".pdf" or ".csv" (HTML has none).
    std::string suggestedName(const MessageThread& thread, ExportFormat format) const;
    // The options of an export started at `startedAt`, or now, from the
    // settings; a record export takes no title and no cover. The one place
    // the app makes export options.
    ExportOptions options(ExportLayout layout, std::optional<std::string> title = std::nullopt,
                          std::optional<std::string> cover = std::nullopt,
                          std::optional<Date> startedAt = std::nullopt) const;
    static int64_t folderSize(const std::filesystem::path& folder);
    // One export on the caller's thread. An HTML destination that is not an
    // earlier export goes to the trash first, and the export is refused when
    // it cannot. Throws the writers' failures (a stop among them).
    static Exported write(const MessageThread& thread, ExportFormat format, const ExportOptions& options,
                          const std::filesystem::path& to, const ExportJob::Run& run);
    // A PDF into a folder of the app's own (the tour's), on the caller's
    // thread: not synced to the disk, stopped when the application ends.
    static Exported writeScratchPDF(const MessageThread& thread, const ExportOptions& options,
                                    const std::filesystem::path& to);
    // The same on the jobs pool, into no place of the open stores, which the
    // model adds to the run; `done` runs on the main thread while the model lives.
    void startWrite(std::shared_ptr<const MessageThread> thread, ExportFormat format, ExportOptions options,
                    std::filesystem::path to, ExportJob::Run run, ExportDone done);
    // Each conversation into the folder, on the jobs queue, with the
    // options, range and zone of now; without a library `done` reports it at once.
    void exportBatch(std::vector<Conversation> conversations, ExportFormat format, ExportLayout layout,
                     std::filesystem::path folder, ExportJob::Run run, ExportDone done);
    // The runs the export sheet follows: one export on the jobs pool, or a
    // batch with the range and zone of now on the jobs queue. The model fills
    // the store places and owns the stop (ExportRun.h).
    std::shared_ptr<ExportRun> startExport(std::shared_ptr<const MessageThread> thread, ExportFormat format,
                                           ExportOptions options, std::filesystem::path to);
    std::shared_ptr<ExportRun> startBatch(std::vector<Conversation> conversations, ExportFormat format,
                                          ExportOptions options, std::filesystem::path folder);
    // The book's automatic cover photo on the jobs pool; `found` runs on the
    // main thread unless the returned flag is set first.
    std::shared_ptr<StopFlag> findCoverPhoto(std::shared_ptr<const MessageThread> thread, ExportOptions options,
                                             std::function<void(std::optional<Attachment>)> found);
    // The preview's measure of an export on the jobs pool (ExportMeasure.h);
    // `measured` runs on the main thread unless the returned flag is set first.
    std::shared_ptr<StopFlag> measureExport(std::shared_ptr<const MessageThread> thread, ExportOptions options,
                                            ExportFormat format,
                                            std::function<void(ExportMeasure::Measure)> measured);
    // Verifies a PDF on the jobs queue, then publishes verifyResult; a
    // verification still running is stopped.
    void verify(const std::filesystem::path& file);
    void chooseAndVerify();
    void exportSelection();
    // The verify sheet clears the result when it closes; a verification still
    // running is stopped and publishes nothing.
    void clearVerifyResult();

    // The settings readers, read afresh at each call (SettingsReaders.h); the
    // system's zone and the account's name behind them are read once, off the
    // main thread, when the library loads. The zone is read off the main
    // thread too, after the load and after each change of its setting; until a
    // changed setting's zone arrives, timeZone() is the zone read before, and
    // its arrival reloads the open thread.
    static std::optional<std::filesystem::path> dataFolder();
    TimeZone timeZone() const;
    std::string meName() const;
    Locale exportLocale() const;
    std::optional<std::string> otherExportLanguage() const;

    // The store locations of a folder, or of the user's own stores without one;
    // only the address books that exist.
    struct Stores {
        std::filesystem::path messages;
        std::vector<std::filesystem::path> contacts;
    };
    static Stores stores(const std::optional<std::filesystem::path>& folder);

signals:
    void stateChanged();
    void conversationsChanged();
    void selectionChanged();
    void searchChanged();
    void messageHitsChanged();
    void indexingMessagesChanged();
    void threadChanged();
    void threadItemsChanged();
    void threadVersionChanged();
    void threadLoadingChanged();
    void rangeChanged();
    void customStartChanged();
    void customEndChanged();
    void showExportChanged();
    void verifyingChanged();
    void verifyResultChanged();
    void reloadFailureChanged();
    void unreadableContactsChanged();
    void changed();
    // A run whose sheet had closed ended with a failure.
    void abandonedExportFailed(const ExportResult& result);

private:
    struct Loaded;
    struct JobsLibrary;
    struct SystemDefaults {
        TimeZone zone;
        std::string meName;
        static SystemDefaults read();
    };
    struct ThreadRows {
        std::shared_ptr<const MessageThread> thread;
        std::vector<ThreadItem> items;
    };
    struct ReadZone {
        std::string setting;
        TimeZone zone;
    };

    AppModel(std::optional<std::filesystem::path> folder, bool isSample, QObject* tour, Services services);

    static Loaded openLibrary(StoreAccess& access, const Stores& stores, ExportLanguage language);
    void loaded(Loaded outcome);
    void watchForAccess();
    void accessTick();
    void loadContactsFromFramework();
    void republish(const std::shared_ptr<Library>& library,
                   std::shared_ptr<const std::vector<Conversation>> conversations);

    void indexMessages();
    void indexBuilt(std::shared_ptr<LibrarySearch> search, uint64_t token);
    void runSearch(bool textChanged);

    void selectionDidChange();
    void aimFind(const LibrarySearch::Hit& hit);
    void threadLoaded(std::shared_ptr<ThreadRows> rows, uint64_t token);

    void readTimeZone();
    void timeZoneRead(ReadZone read);

    void setState(State state);
    void setConversations(std::shared_ptr<const std::vector<Conversation>> conversations);
    void setMessageHits(std::vector<LibrarySearch::Hit> hits);
    void setIndexingMessages(bool indexing);
    void setThread(std::shared_ptr<const MessageThread> thread);
    void setThreadRows(std::shared_ptr<const ThreadRows> rows);
    void setThreadLoading(bool loading);
    void setReloadFailure(std::string failure);
    void setUnreadableContacts(std::vector<ContactsBook::Unreadable> unreadable);
    void setVerifying(bool verifying);
    void setVerifyResult(std::shared_ptr<const VerifyResult> result);
    // Runs on the jobs queue with the jobs' library, or none when the
    // model's own library is not loaded or the store cannot be opened again.
    void onJobsLibrary(std::function<void(Library*)> work);
    std::vector<std::filesystem::path> storePlaces() const;
    void runExport(std::shared_ptr<const MessageThread> thread, ExportFormat format, ExportOptions options,
                   std::filesystem::path to, ExportJob::Run run, std::function<void(ExportResult)> ended);
    void runBatch(std::vector<Conversation> conversations, ExportJob::Batch batch, ExportJob::Run run,
                  std::function<void(ExportResult)> ended);
    void runEnded(const std::shared_ptr<ExportRun>& run, ExportResult result);
    // Sets the flag of the overtaken work and gives a new one.
    static std::shared_ptr<StopFlag> overtake(std::shared_ptr<StopFlag>& flag);
    void notify(void (AppModel::*signal)());

    // Large values leave on a queue, so the main thread never frees them.
    template <class Value>
    static void releaseOn(SerialQueue& queue, std::shared_ptr<Value> value) {
        if (value) queue.send([value = std::move(value)]() mutable { value.reset(); });
    }

    // Published.
    State state_;
    std::shared_ptr<const std::vector<Conversation>> conversations_;
    std::set<std::string> selection_;
    std::string search_;
    std::vector<LibrarySearch::Hit> messageHits_;
    bool indexingMessages_ = false;
    std::shared_ptr<const MessageThread> thread_;
    std::shared_ptr<const ThreadRows> threadRows_;
    int64_t threadVersion_ = 0;
    bool threadLoading_ = false;
    RangeChoice range_ = RangeChoice::all;
    Date customStart_;
    Date customEnd_;
    bool showExport_ = false;
    bool verifying_ = false;
    std::shared_ptr<const VerifyResult> verifyResult_;
    std::string reloadFailure_;
    std::vector<ContactsBook::Unreadable> unreadableContacts_;

    // Plain.
    ExportText words_;
    std::unique_ptr<ThreadFind> find_;
    std::shared_ptr<Library> library_;
    std::shared_ptr<LibrarySearch> librarySearch_;
    std::shared_ptr<SerialQueue> searchQueue_;
    std::shared_ptr<Counter> latestSearch_;
    uint64_t indexToken_ = 0;
    bool holdLoad_ = false;
    std::shared_ptr<StopFlag> indexStop_;
    std::shared_ptr<SerialQueue> queue_;
    uint64_t threadToken_ = 0;
    std::shared_ptr<StopFlag> threadStop_;
    std::shared_ptr<SerialQueue> jobsQueue_;
    std::shared_ptr<JobsLibrary> jobsLibrary_;
    uint64_t libraryGeneration_ = 0;
    bool systemContacts_ = false;
    std::optional<SystemDefaults> systemDefaults_;
    std::optional<ReadZone> readZone_;
    bool customStartChosen_ = false;
    QTimer accessTimer_;
    int pendingLoads_ = 0;
    std::optional<std::filesystem::path> folder_;
    bool isSample_ = false;
    QPointer<QObject> tour_;
    Services services_;
    std::shared_ptr<ResultLink<AppModel>> link_;
    uint64_t verifyToken_ = 0;
    std::shared_ptr<StopFlag> verifyStop_;
};

}  // namespace quirewell
