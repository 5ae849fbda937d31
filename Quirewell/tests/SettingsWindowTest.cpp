// The settings window offscreen: its fields and their settings keys, the own
// name stored on first showing, the zone change that rebuilds the thread, and
// the time-zone picker's list, search, highlight and choice.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

#include "Quirewell/model/BuildEnvironment.h"
#include "Quirewell/model/SettingsStore.h"
#include "Quirewell/settings/SettingsWindow.h"
#include "Quirewell/settings/ZoneEngineCache.h"
#include "Quirewell/settings/ZoneList.h"
#include "Quirewell/settings/ZonePicker.h"
#include "Quirewell/settings/ZoneRowDelegate.h"
#include "Quirewell/settings/ZoneRowModel.h"
#include "Quirewell/settings/ZoneRows.h"
#include "Quirewell/settings/ZoneSearchField.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "Quirewell/tests/support/WindowTestSupport.h"
#include "core/tests/support/TestSupport.h"
#include "core/zones/ZoneSearch.h"

namespace quirewell {
namespace {

using test::waitUntil;

// A development build whose environment holds only what the test gives it.
struct Environment {
    // The lookup captures its own copy of the map, since it can be called long after the
    // constructor's argument is gone. A name missing from the map reads as unset and does not fall
    // through to the real environment.
    explicit Environment(std::map<std::string, std::string> variables) {
        BuildEnvironment::replaceForTesting(BuildEnvironment(
            "app.quirewell.Quirewell.dev", [variables](const std::string& name) -> std::optional<std::string> {
                if (auto found = variables.find(name); found != variables.end()) return found->second;
                return std::nullopt;
            }));
    }
    ~Environment() { BuildEnvironment::replaceForTesting(std::nullopt); }
};

struct SettingsWindowTest : ::testing::Test {
    // gtest calls SetUp after the members below are constructed, so the window already exists when
    // these are set. The Lisbon zone is what the picker test expects to see as this computer's
    // row.
    void SetUp() override {
        ::setenv("LC_ALL", "en_US.UTF-8", 1);
        ::setenv("TZ", "Europe/Lisbon", 1);
    }
    // Declaration order matters from here on: the store's file lies in the folder, the window
    // works on the store, and its callback writes the counter. Members are destroyed in reverse,
    // so the window goes before what it uses.
    test::TempDir folder{"quirewell-settings"};
    SettingsStore store{QString::fromStdString((folder / "settings.ini").string())};
    Environment environment{{{"QUIREWELL_ME_NAME", "Ana Lima"}}};
    int rebuilds = 0;
    const Locale english{"en_US"};
    SettingsWindow window{store, english, [this] { ++rebuilds; }};

    ZoneList* openList() {
        window.zonePicker()->open();
        ZoneList* list = window.zonePicker()->list();
        // EXPECT and not ASSERT, because a fatal assertion cannot return from a function that
        // gives back a value. The null check comes first so that the wait does not dereference a
        // missing list.
        EXPECT_TRUE(list && waitUntil([&] { return !list->rows().empty(); }));
        return list;
    }
};

TEST_F(SettingsWindowTest, FieldsStoreTheirKeysAndFollowTheStore) {
    EXPECT_EQ(window.objectName(), "SettingsWindow");
    EXPECT_EQ(window.windowTitle(), "Quirewell Settings");
    EXPECT_EQ(window.width(), SettingsWindow::fixedWidth);

    window.nameField()->clear();
    QTest::keyClicks(window.nameField(), "Bea");
    EXPECT_EQ(store.string("meName"), "Bea");

    const struct {
        QComboBox* field;
        const char* key;
        const char* value;
    } choices[] = {{window.paperField(), "paper", "a4"}, {window.paperField(), "paper", "letter"},
                   {window.paperField(), "paper", ""},   {window.languageField(), "exportLanguage", "pt"},
                   {window.languageField(), "exportLanguage", ""}};
    for (const auto& c : choices) {
        const int index = c.field->findData(QString(c.value));
        ASSERT_GE(index, 0) << c.value;
        // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the test
        // emits it itself.
        emit c.field->activated(index);
        EXPECT_EQ(store.string(c.key), c.value);
        // The automatic choice is stored as an empty value under its key, not by removing the key.
        EXPECT_TRUE(store.contains(c.key));
    }

    // The other direction: writing to the store updates the fields of a window built earlier at
    // once, with no event loop run in between.
    store.setValue("paper", "letter");
    EXPECT_EQ(window.paperField()->currentData().toString(), "letter");
    store.setValue("exportLanguage", "es");
    EXPECT_EQ(window.languageField()->currentText(), "Español");
    store.setValue("meName", "Carla");
    EXPECT_EQ(window.nameField()->text(), "Carla");
}

TEST_F(SettingsWindowTest, ShowingWithNoStoredNameStoresTheAccountsName) {
    // Building the window has stored nothing; showing it does. The name comes from
    // QUIREWELL_ME_NAME in the fixture's environment.
    EXPECT_FALSE(store.contains("meName"));
    window.show();
    EXPECT_EQ(store.string("meName"), "Ana Lima");
    EXPECT_EQ(window.nameField()->text(), "Ana Lima");

    // Cleared: stored empty, and the prompt names the default.
    window.nameField()->selectAll();
    QTest::keyClick(window.nameField(), Qt::Key_Backspace);
    EXPECT_TRUE(store.contains("meName"));
    EXPECT_EQ(store.string("meName"), "");
    EXPECT_EQ(window.nameField()->placeholderText(), "Ana Lima");
    window.close();
}

TEST_F(SettingsWindowTest, PaperAndLanguageChoicesNameTheirDefaults) {
    EXPECT_EQ(window.paperField()->itemText(0), "Automatic (US Letter)");
    EXPECT_EQ(window.paperField()->itemText(1), "US Letter");
    EXPECT_EQ(window.paperField()->itemText(2), "A4");
    EXPECT_EQ(window.languageField()->itemText(0), "Quirewell’s language (English)");
    EXPECT_EQ(window.languageField()->itemText(2), "English");
    EXPECT_EQ(window.languageField()->itemText(3), "Español");
    EXPECT_EQ(window.languageField()->itemText(4), "Português (Brasil)");

    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    // A second window on the same store but with a German region, where automatic paper resolves
    // to A4 instead of US Letter. The rebuild callback is left empty.
    SettingsWindow german(store, Locale("en_DE"), {});
    EXPECT_EQ(german.paperField()->itemText(0), "Automatic (A4)");
    EXPECT_TRUE(SettingsWindow::privacyText().contains("never checks for updates"));
}

TEST_F(SettingsWindowTest, AZoneChangeRebuildsTheThreadOnce) {
    window.show();
    EXPECT_EQ(rebuilds, 0);
    auto* list = openList();
    list->setQuery("paris");
    list->submit();
    // Submit takes the highlighted row, which after a query is the first hit, stores its id and
    // closes the picker.
    EXPECT_EQ(store.string("timeZone"), "Europe/Paris");
    EXPECT_EQ(rebuilds, 1);
    EXPECT_FALSE(window.zonePicker()->list());

    // The old list is gone once the picker closes, so it has to be opened and fetched afresh.
    list = openList();
    list->setQuery("paris");
    list->submit();
    EXPECT_EQ(rebuilds, 1);  // the same zone again

    store.setValue("timeZone", "Asia/Tokyo");  // changed elsewhere
    // The count follows the stored zone and not the picker: a write straight to the store is the
    // second rebuild.
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(window.zonePicker()->selection(), "Asia/Tokyo");
    window.close();
}

TEST_F(SettingsWindowTest, PickerListsSearchesHighlightsAndChooses) {
    window.show();
    auto* list = openList();
    ASSERT_GT(list->rows().size(), 300u);
    // The empty choice: this computer's row first, chosen and highlighted.
    EXPECT_EQ(list->rows().front().id, "");
    EXPECT_EQ(list->rows().front().title, ZonePicker::thisComputersTitle(english));
    EXPECT_EQ(list->rows().front().detail, "Lisbon, Portugal");
    EXPECT_EQ(list->highlighted(), "");
    EXPECT_FALSE(list->emptyNote()->isVisible());

    // Typing ranks the list on every keystroke and highlights the first row.
    QTest::keyClicks(list->field(), "lisb");
    EXPECT_EQ(list->rows().front().id, "");  // this computer's zone ties with the best hit
    EXPECT_EQ(list->rows()[1].id, "Europe/Lisbon");
    // Three Backspaces turn "lisb" into "l", and "ond" makes it "lond"; the list must follow in
    // both directions.
    for (int i = 0; i < 3; ++i) QTest::keyClick(list->field(), Qt::Key_Backspace);
    EXPECT_EQ(list->field()->text(), "l");
    QTest::keyClicks(list->field(), "ond");
    EXPECT_EQ(list->rows().front().id, "Europe/London");
    EXPECT_EQ(list->highlighted(), "Europe/London");

    list->setQuery("indiana");
    const auto count = list->rows().size();
    ASSERT_GE(count, 6u);
    QTest::keyClick(list->field(), Qt::Key_Down);
    EXPECT_EQ(list->highlighted(), list->rows()[1].id);
    // One step was taken already, so 20 more reach at most index 21: the query must match no more
    // than 22 rows for the end to be reached.
    for (int i = 0; i < 20; ++i) QTest::keyClick(list->field(), Qt::Key_Down);
    EXPECT_EQ(list->highlighted(), list->rows().back().id);  // stops at the end
    // The highlight is at index count - 1, and moving back count - 5 gives index 4 whatever the
    // count: with 8 rows, 7 - 3 = 4.
    list->move(-static_cast<int>(count - 5));                // the fifth row
    EXPECT_EQ(list->highlighted(), list->rows()[4].id);
    QTest::keyClick(list->field(), Qt::Key_PageUp);
    EXPECT_EQ(list->highlighted(), list->rows().front().id);

    list->setQuery("zzzz");
    EXPECT_TRUE(list->rows().empty());
    EXPECT_FALSE(list->highlighted());
    EXPECT_TRUE(list->emptyNote()->isVisibleTo(list));
    QTest::keyClick(list->field(), Qt::Key_Return);
    EXPECT_TRUE(window.zonePicker()->list());  // nothing to choose: stays open

    QTest::keyClick(list->field(), Qt::Key_Escape);
    EXPECT_FALSE(window.zonePicker()->list());
    EXPECT_FALSE(store.contains("timeZone"));

    // Chosen Paris: it carries the highlight, this computer's row is first but not chosen.
    store.setValue("timeZone", "Europe/Paris");
    list = openList();
    EXPECT_EQ(list->highlighted(), "Europe/Paris");
    EXPECT_EQ(list->rows().front().id, "");
    EXPECT_EQ(window.zonePicker()->button()->toolTip(), "Paris (Central European Time)");
    QTest::keyClicks(list->field(), "tokyo");
    QTest::keyClick(list->field(), Qt::Key_Return);
    EXPECT_EQ(store.string("timeZone"), "Asia/Tokyo");
    window.close();
}

TEST_F(SettingsWindowTest, TheUnfilteredListShowsEveryOffsetWholeBesideItsScrollBar) {
    window.show();
    ZoneList* zones = openList();
    QListView* view = zones->list();
    for (const int width : {380, 300, 250}) {
        SCOPED_TRACE(width);
        // The events must run after the new width is set, or the rows could be measured in the old
        // layout.
        zones->setFixedWidth(width);
        test::spin(50);
        const QRect shown = view->viewport()->rect();
        const QFontMetrics caption(ZoneRowDelegate::captionFont(view->font()));
        int checked = 0;
        for (int row = 0; row < view->model()->rowCount() && checked < 30; ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            QStyleOptionViewItem option;
            option.rect = view->visualRect(index);
            option.widget = view;
            option.font = view->font();
            if (!shown.intersects(option.rect)) continue;
            ++checked;
            const QString offset = index.data(ZoneRowModel::gmtRole).toString();
            const QRect at = ZoneRowDelegate::parts(option, index).offset;
            ASSERT_FALSE(offset.isEmpty());
            // QRect::right() is left + width - 1, so a viewport 300 wide from 0 ends at 299; the +
            // 1 lets an offset end at 300.
            EXPECT_LE(at.right(), shown.right() + 1) << offset.toStdString();
            EXPECT_GE(at.width(), caption.horizontalAdvance(offset)) << offset.toStdString();
        }
        // Without this the test would pass when no row was in view and nothing had been measured.
        EXPECT_GT(checked, 5);
    }
}

TEST_F(SettingsWindowTest, AnUnknownStoredZoneShowsThisComputersZone) {
    store.setValue("timeZone", "Mars/Olympus");
    SettingsWindow shown(store, english, {});
    shown.show();
    EXPECT_EQ(shown.zonePicker()->button()->toolTip(), ZonePicker::thisComputersTitleText(english));
    EXPECT_TRUE(ZonePicker::thisComputersTitleText(english).startsWith("This computer’s time zone ("));
    shown.zonePicker()->open();
    auto* list = shown.zonePicker()->list();
    ASSERT_TRUE(waitUntil([&] { return !list->rows().empty(); }));
    // The stored id matches no row. The button falls back to this computer's zone, but that row is
    // not treated as chosen, so nothing is highlighted.
    EXPECT_FALSE(list->highlighted());
    for (int row = 0; row < list->list()->model()->rowCount(); ++row) {
        EXPECT_FALSE(list->list()->model()->index(row, 0).data(Qt::UserRole + 4).toBool());
    }
    QTest::keyClick(list->field(), Qt::Key_Up);  // nothing highlighted: Up goes to the last row
    EXPECT_EQ(list->highlighted(), list->rows().back().id);
    shown.close();
}

TEST(SettingsWindow, TheAppsOneWindowComesBack) {
    auto model = test::mainModel(test::missingLibrary(), {}, false);
    SettingsWindow& first = SettingsWindow::present(*model);
    SettingsWindow& again = SettingsWindow::present(*model);
    EXPECT_EQ(&first, &again);
    EXPECT_TRUE(first.isVisible());
    first.close();
}

TEST(ZonePicker, TitlesNameTheCityAndTheZone) {
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    const Locale english("en_US");
    ZoneEngineCache::shared().refresh(english);
    // The engine may not be there yet when refresh() returns, and engine() gives null until it is;
    // the titles are checked after it has arrived.
    ASSERT_TRUE(waitUntil([&] { return ZoneEngineCache::shared().engine(english) != nullptr; }));
    EXPECT_EQ(ZonePicker::title("America/Indiana/Knox", english), "Knox, Indiana (Central Time)");
    // This id falls back on itself: its last part becomes the city, and the whole id, with the
    // underscore shown as a space, goes in the brackets.
    EXPECT_EQ(ZonePicker::title("America/Ciudad_Juarez", english), "Ciudad Juarez (America/Ciudad Juarez)");
    EXPECT_EQ(ZonePicker::title("", english), ZonePicker::thisComputersTitleText(english));
}

TEST(ZoneRows, HighlightMoves) {
    // Six rows, so positions run from 0 to 5; the first has the empty id, which is a real row and
    // not the same as nullopt.
    const std::vector<ZoneRow> rows = {{"", "", "", ""}, {"a", "", "", ""}, {"b", "", "", ""}, {"c", "", "", ""},
                                       {"d", "", "", ""}, {"e", "", "", ""}};
    const struct {
        std::optional<std::string> from;
        int step;
        std::optional<std::string> to;
    } cases[] = {{std::nullopt, 1, ""},  {std::nullopt, -1, "e"}, {"x", 8, ""},   {"x", -8, "e"}, {"e", 1, "e"},
                 {"d", -8, ""},          {"", -1, ""},            {"a", 8, "e"},  {"b", 1, "c"},  {"", 1, "a"}};
    // With no known start, a forward step gives the first row and a backward step the last,
    // whatever its size. From a known row the step is clamped: "a" is at 1, and 1 + 8 = 9 becomes
    // 5, "e"; "d" is at 4, and 4 - 8 = -4 becomes 0, the empty id.
    for (const auto& c : cases) EXPECT_EQ(ZoneRows::move(c.from, c.step, rows), c.to) << c.from.value_or("-");
    // With no rows to move among, the highlight stays as it was.
    EXPECT_EQ(ZoneRows::move("a", 1, {}), "a");
}

}  // namespace
}  // namespace quirewell
