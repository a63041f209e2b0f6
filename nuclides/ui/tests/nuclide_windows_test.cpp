// The energy list and nuclide data windows on the starter database, offscreen, with a host standing in for the
// viewer: the search at the cursor and its memory, the grid's texts, colours and picks, the filter options, the
// lookup by name, unknown and hostile names, and database errors shown as errors.
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "common/scripted_prompter.h"
#include "gui/painter_surface.h"
#include "nuclides/database_writer.h"
#include "nuclides/ui/energy_list_window.h"
#include "nuclides/ui/nuclide_browser_host.h"
#include "nuclides/ui/nuclide_data_window.h"
#include "nuclides/ui/nuclide_grid_model.h"

using namespace orvane;
using namespace orvane::nuclides;
using namespace orvane::nuclides::ui;
namespace fs = std::filesystem;

namespace {

// A straight calibration of 0.5 keV per channel.
class Host : public NuclideBrowserHost {
 public:
  explicit Host(const fs::path& database) : database_(std::make_unique<NuclideDatabase>(database)) {}
  NuclideDatabase* nuclideDatabase() override { return database_.get(); }
  int cursorChannel() const override { return cursor; }
  double energyOfChannel(int channel) const override { return 0.5 * channel; }
  std::string selectedNuclide() const override { return selected; }
  void setSelectedNuclide(const std::string& name) override { selected = name; }
  void showNuclideData() override {
    ++dataShown;
    if (dataWindow) dataWindow->lookUpSelected();
  }
  void showEnergyList() override { ++listShown; }
  void showMainWindow() override { ++mainShown; }
  void nuclideLinesFound(const std::vector<LookupLine>& found) override { lines = found; }
  Prompter& prompter() override { return scripted; }

  NuclideDatabase& database() { return *database_; }
  void dropDatabase() { database_.reset(); }

  int cursor = 0;
  std::string selected;
  int dataShown = 0, listShown = 0, mainShown = 0;
  std::vector<LookupLine> lines;
  ScriptedPrompter scripted;
  NuclideDataWindow* dataWindow = nullptr;

 private:
  std::unique_ptr<NuclideDatabase> database_;
};

fs::path starterDatabase() {
  const fs::path dir = fs::path(ORVANE_BINARY_DIR) / "test-scratch" / "nuclide-windows";
  fs::create_directories(dir);
  const fs::path file = dir / "isodex.mdb";
  if (!fs::exists(file) && !writeStarterDatabase(file).empty()) qFatal("the starter database cannot be written");
  return file;
}

}  // namespace

class NuclideWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void searchAtTheCursorAndItsMemory() {
    Host host(starterDatabase());
    EnergyListWindow w(host);
    QCOMPARE(w.windowTitle(), QStringLiteral("Lumeck - EnergyList"));
    QCOMPARE(w.status()->text(), QStringLiteral("Update:"));
    QCOMPARE(w.model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Engy(keV)"));
    QCOMPARE(w.model()->headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Def"));

    // At channel 0: 201 blank rows under the fixed row, no query.
    w.search();
    QCOMPARE(w.model()->rowCount(), 201);
    QCOMPARE(w.model()->text(0, 0), QString());
    QCOMPARE(host.database().queriesRun(), 0);

    // Co-60's 1332.49 keV line at channel 2665 (1332.5 keV).
    host.cursor = 2665;
    w.search();
    QCOMPARE(host.database().queriesRun(), 1);
    QCOMPARE(w.model()->rowCount(), 1);
    QCOMPARE(w.model()->text(0, 0), QStringLiteral("1332.49"));
    QCOMPARE(w.model()->text(0, 2), QStringLiteral("Co- 60g"));
    QCOMPARE(w.model()->data(w.model()->index(0, 0), Qt::ForegroundRole).value<QBrush>().color(),
             gui::qtPaletteColour(10));  // within 0.5 keV of the cursor
    QCOMPARE(w.model()->data(w.model()->index(0, 1), Qt::ForegroundRole).value<QBrush>().color(),
             gui::qtPaletteColour(12));  // above 80 %
    QVERIFY(w.status()->text().startsWith(QStringLiteral("DB Update : ")));
    QCOMPARE(w.grid()->currentIndex(), w.model()->index(0, 2));
    // The same channel again runs no query; back on the grid's tab it does.
    w.search();
    QCOMPARE(host.database().queriesRun(), 1);
    w.tabs()->setCurrentIndex(1);
    w.tabs()->setCurrentIndex(0);
    QCOMPARE(host.database().queriesRun(), 2);

    // A pick: the row's nuclide becomes the selected one and the data window opens.
    w.grid()->setFocus();
    QTest::keyClick(w.grid(), Qt::Key_N);
    QCOMPARE(host.selected, std::string("Co- 60g"));
    QCOMPARE(host.dataShown, 1);
    QTest::keyClick(w.grid(), Qt::Key_F10);
    QCOMPARE(host.mainShown, 1);

    // Nothing near 700 keV.
    host.cursor = 1400;
    w.search();
    QCOMPARE(w.model()->rowCount(), 1);
    QCOMPARE(w.model()->text(0, 0), QStringLiteral("No Data"));
  }

  void filtersAndAHugeWindow() {
    Host host(starterDatabase());
    EnergyListWindow w(host);
    // A picture of the filter tab for a look at its layout.
    w.tabs()->setCurrentIndex(1);
    const fs::path pictures = fs::path(ORVANE_BINARY_DIR) / "screenshots";
    fs::create_directories(pictures);
    QVERIFY(w.grab().save(QString::fromStdString((pictures / "energylist-filter.png").string())));
    w.tabs()->setCurrentIndex(0);
    // "beta max" leaves only "B-" to choose.
    w.kinds()->button(1)->click();
    QVERIFY(w.modes()->button(1)->isChecked());
    QVERIFY(!w.modes()->button(0)->isEnabled());
    w.kinds()->button(0)->click();
    QVERIFY(w.modes()->button(0)->isChecked());
    QVERIFY(w.modes()->button(4)->isEnabled());

    // The whole database in one window is listed without trouble.
    w.box(9)->setText(QStringLiteral("1e7"));
    w.box(2)->setText(QStringLiteral("0"));
    host.cursor = 1000;
    w.search();
    QVERIFY(w.model()->rowCount() > 20);
    QVERIFY(w.note()->isHidden());
  }

  void aHugeWindowSaysWhatItLeftOut() {
    // One nuclide with 6000 lines 1 keV apart: a window over all of them lists the 5000 nearest the cursor.
    NuclideLibrary library;
    NuclideRecord n;
    n.id = 1;
    n.element = "Xx";
    n.z = 50;
    n.a = 120;
    n.name = "Xx-120";
    n.halfLifeText = "1 y";
    n.halfLifeSeconds = 3.15576e7;
    n.decayModes = "B-";
    n.strongestProbability = 50.0;
    n.strongestEnergy = 1.0;
    n.updateDate = "2020-01-01";
    library.nuclides.push_back(n);
    for (int i = 1; i <= 6000; ++i) {
      LineRecord l;
      l.nuclideId = 1;
      l.number = i;
      l.energyKeV = i;
      l.probability = 50.0;
      l.rad = std::string("G");
      l.mode = std::string("B-");  // GCC 12 at -O3 warns falsely on assigning the short literal
      library.lines.push_back(l);
    }
    const fs::path file = fs::path(ORVANE_BINARY_DIR) / "test-scratch" / "nuclide-windows" / "many" / "isodex.mdb";
    fs::create_directories(file.parent_path());
    QCOMPARE(QString::fromStdString(writeLibrary(library, file)), QString());
    Host host(file);
    EnergyListWindow w(host);
    w.box(9)->setText(QStringLiteral("1e6"));
    host.cursor = 2000;  // 1000 keV
    w.search();
    QCOMPARE(w.model()->rowCount(), 5000);
    QVERIFY(!w.note()->isHidden());
    QVERIFY2(w.note()->text().contains(QStringLiteral("The 5000 lines nearest the cursor energy are listed; 0 below "
                                                      "and 1000 above them are left out.")),
             qPrintable(w.note()->text()));
    QCOMPARE(w.model()->text(w.grid()->currentIndex().row(), 0), QStringLiteral("1000.00"));
  }

  void databaseErrorsAreErrors() {
    const fs::path dir = fs::path(ORVANE_BINARY_DIR) / "test-scratch" / "nuclide-windows" / "not-a-database";
    fs::create_directories(dir);
    {
      std::FILE* f = std::fopen((dir / "isodex.mdb").c_str(), "w");
      std::fputs("this is no database", f);
      std::fclose(f);
    }
    Host host(dir / "isodex.mdb");
    EnergyListWindow list(host);
    host.cursor = 2665;
    list.search();
    QCOMPARE(list.model()->rowCount(), 1);
    QVERIFY(list.model()->text(0, 0).contains(QStringLiteral("isodex.mdb")));
    QVERIFY(!list.model()->text(0, 0).contains(QStringLiteral("No Data")));
    QCOMPARE(list.status()->text(), QStringLiteral("DB error"));

    NuclideDataWindow data(host);
    host.selected = "Co- 60g";
    data.lookUpSelected();
    data.lookUpSelected();  // the activation after the message box asks no second time
    auto messages = host.scripted.recordsOf(ScriptedPrompter::Kind::Message);
    QCOMPARE(messages.size(), std::size_t{1});
    QCOMPARE(messages[0].title, std::string("ERROR"));
    QVERIFY(messages[0].text.find("not a nuclide database") != std::string::npos);
    QVERIFY(messages[0].text.find("does not exist") == std::string::npos);

    // Without any database: said once, as an error.
    host.dropDatabase();
    NuclideDataWindow none(host);
    none.lookUpSelected();
    none.lookUpSelected();
    messages = host.scripted.recordsOf(ScriptedPrompter::Kind::Message);
    QCOMPARE(messages.size(), std::size_t{2});
    QCOMPARE(messages[1].text, std::string(kNoDatabaseError));
    QCOMPARE(messages[1].icon, MessageIcon::Critical);
  }

  void lookupByName() {
    Host host(starterDatabase());
    NuclideDataWindow w(host);
    QCOMPARE(w.windowTitle(), QStringLiteral("Lumeck - NuclData"));
    QCOMPARE(w.status()->text(), QStringLiteral("Update:"));
    host.selected = "Co- 60g";
    w.lookUpSelected();
    QCOMPARE(w.list()->item(0)->text(), QStringLiteral("Nuclide    : Co- 60g"));
    QCOMPARE(w.list()->item(1)->text(), QStringLiteral("Half Life  : 5.27113 y"));
    QCOMPARE(w.list()->item(2)->text(), QStringLiteral("Decay Mode : B-/"));
    QCOMPARE(w.status()->text(), QStringLiteral("Update : 2005/11/01"));
    QCOMPARE(w.model()->rowCount(), 3);
    QCOMPARE(w.model()->text(1, 0), QStringLiteral("1332.49"));
    QCOMPARE(w.model()->text(1, 2), QStringLiteral("G002/B-"));
    QCOMPARE(w.model()->text(2, 2), QStringLiteral("B-003/B-"));
    QCOMPARE(host.lines.size(), std::size_t{3});
    const int queries = host.database().queriesRun();
    w.lookUpSelected();  // the same name: no query
    QCOMPARE(host.database().queriesRun(), queries);

    // Typed names: "Eu152" is Eu-152g; "O'16" is a name with a quote, which reaches the database as a value and is
    // simply not there; "xyz" has no canonical form.
    host.scripted.answerText("Eu152").answerText("O'16").answerText("xyz").answerText("");
    w.nuclideButton()->click();
    QCOMPARE(host.selected, std::string("Eu-152g"));
    QCOMPARE(w.list()->item(0)->text(), QStringLiteral("Nuclide    : Eu-152g"));
    w.nuclideButton()->click();
    QCOMPARE(host.selected, std::string("O'- 16g"));
    QCOMPARE(w.model()->rowCount(), 0);  // no lines of Eu-152 stay under the new name
    QVERIFY(host.lines.empty());
    auto messages = host.scripted.recordsOf(ScriptedPrompter::Kind::Message);
    QCOMPARE(messages.size(), std::size_t{1});
    QCOMPARE(messages[0].text, std::string("This nucl. does not exist on DB!"));
    QCOMPARE(messages[0].title, std::string("ERROR"));
    QCOMPARE(messages[0].icon, MessageIcon::Warning);
    w.nuclideButton()->click();
    messages = host.scripted.recordsOf(ScriptedPrompter::Kind::Message);
    QCOMPARE(messages.size(), std::size_t{2});
    QVERIFY(messages[1].text.find("xyz") != std::string::npos);
    w.nuclideButton()->click();  // an empty answer does nothing
    QCOMPARE(host.scripted.recordsOf(ScriptedPrompter::Kind::Message).size(), std::size_t{2});
    QVERIFY(host.scripted.problems().empty());

    // Keys on the grid.
    QTest::keyClick(w.grid(), Qt::Key_F11);
    QCOMPARE(host.listShown, 1);
    QTest::keyClick(w.grid(), Qt::Key_X);
    QCOMPARE(host.mainShown, 1);
  }

  void aPickOpensTheLookup() {
    Host host(starterDatabase());
    EnergyListWindow list(host);
    NuclideDataWindow data(host);
    host.dataWindow = &data;
    host.cursor = 243;  // 121.5 keV: Eu-152's 121.78 keV line
    list.search();
    QVERIFY(list.model()->rowCount() >= 1);
    int row = -1;
    for (int r = 0; r < list.model()->rowCount(); ++r) {
      if (list.model()->text(r, 2) == QStringLiteral("Eu-152g")) row = r;
    }
    QVERIFY(row >= 0);
    list.grid()->setCurrentIndex(list.model()->index(row, 0));
    list.pickSelectedRow();
    QCOMPARE(host.selected, std::string("Eu-152g"));
    QCOMPARE(data.list()->item(0)->text(), QStringLiteral("Nuclide    : Eu-152g"));
    QVERIFY(data.model()->rowCount() > 3);
  }
};

QTEST_MAIN(NuclideWindowsTest)
#include "nuclide_windows_test.moc"
