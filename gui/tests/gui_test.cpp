/*
 * Qt Test cases for the GUI helpers: filter-string conversion, line-break display, twips
 * conversion and window placement, the prompter's message, question and input dialogs, the
 * folder-and-file browser, and window pictures. Dialog tests arm onNextDialog before making the
 * blocking prompter call, because the dialog's own event loop is what fires the queued timer that
 * finds and answers it. Folder tests work in a QTemporaryDir that is removed when each test
 * returns.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <QtTest>
#include <functional>

#include "gui/folder_file_lists.h"
#include "gui/qt_prompter.h"
#include "gui/screenshot.h"
#include "gui/window_placement.h"

using namespace orvane;
using namespace orvane::gui;

namespace {

// Runs `act` on the next modal dialog that opens.
void onNextDialog(std::function<void(QWidget*)> act) {
  // A zero-delay timer runs only once control is back in an event loop; while the prompter's modal
  // dialog executes, that loop is the dialog's own, so the lambda sees the dialog as the active
  // modal widget.
  QTimer::singleShot(0, [act] {
    QWidget* w = QApplication::activeModalWidget();
    // The timer fired before any dialog was shown, so the check is queued again; it keeps
    // re-queuing until some modal widget appears.
    if (!w) {
      onNextDialog(act);
      return;
    }
    act(w);
  });
}

// Creates an empty file at path, or truncates an existing one; the file is closed when f goes out
// of scope.
void touch(const QString& path) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
}

}  // namespace

class GuiTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives a filter in "caption|pattern|caption|pattern" form and the Qt name filters
  // expected from it: the pattern is added in parentheses unless the caption already shows it, and
  // an empty filter yields the single catch-all filter.
  void nameFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("pairs") << "Win Oxford (asc)|*.asc|All File|*.*"
                           << QStringList{"Win Oxford (asc) (*.asc)", "All File (*.*)"};
    QTest::newRow("caption with its pattern")
        << "option parm file(*.opa)|*.opa" << QStringList{"option parm file(*.opa)"};
    QTest::newRow("empty") << "" << QStringList{"All files (*)"};
  }
  void nameFilters() {
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(qtNameFilters(filter.toStdString()), expected);
  }

  void lineBreaks() {
    QCOMPARE(displayText("File does not read.\r\nnext\rthird"), QString("File does not read.\nnext\nthird"));
  }

  // At 15 twips per pixel, left 10 becomes 150, top 20 becomes 300, width 300 becomes 4500 and
  // height 200 becomes 3000; dividing back gives the same rectangle.
  void twips() {
    const TwipsRect t = toTwips(QRect(10, 20, 300, 200));
    QCOMPARE(t.left, 150);
    QCOMPARE(t.top, 300);
    QCOMPARE(t.width, 4500);
    QCOMPARE(t.height, 3000);
    QCOMPARE(toPixels(t), QRect(10, 20, 300, 200));
  }

  // The all-zero slot is refused. The second slot asks for a 300 by 200 window at pixel (5000,
  // 5000), off any ordinary screen; placement must keep the size but move the window inside the
  // primary screen's available area.
  void placementStaysOnScreen() {
    QWidget w;
    QVERIFY(!placeWindow(w, TwipsRect{0, 0, 0, 0}));
    QVERIFY(placeWindow(w, TwipsRect{15 * 5000, 15 * 5000, 15 * 200, 15 * 300}));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(area.contains(QRect(w.pos(), w.size())));
    QCOMPARE(w.size(), QSize(300, 200));
  }

  void messageBoxShowsTitleTextAndIcon() {
    QWidget parent;
    QtPrompter prompter(&parent);
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The box is inspected while it is open and then accepted to end its modal loop; the captured
    // values are checked only after showMessage returns.
    onNextDialog([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      QVERIFY(box);
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      box->accept();
    });
    prompter.showMessage("File does not read.\r\nabc.asc", "Error...", MessageIcon::Critical);
    QCOMPARE(title, QString("Error..."));
    QCOMPARE(text, QString("File does not read.\nabc.asc"));
    QCOMPARE(icon, QMessageBox::Critical);
  }

  // Only Yes counts as true for askYesNo, and Cancel counts as false for askOkCancel.
  void questionsReturnTheButton() {
    QtPrompter prompter(nullptr);
    onNextDialog([](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::No)->click(); });
    QVERIFY(!prompter.askYesNo("Sure?", "Check...", MessageIcon::Question));
    onNextDialog([](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); });
    QVERIFY(prompter.askYesNo("Sure?", "Check...", MessageIcon::Question));
    onNextDialog([](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::Cancel)->click(); });
    QVERIFY(!prompter.askOkCancel("Go?", "Check...", MessageIcon::Warning));
  }

  void inputBox() {
    QtPrompter prompter(nullptr);
    onNextDialog([](QWidget* w) {
      auto* d = qobject_cast<QInputDialog*>(w);
      QVERIFY(d);
      QCOMPARE(d->textValue(), QString("120"));
      d->setTextValue("240");
      d->accept();
    });
    // The default text must appear in the dialog and the edited text is returned on accept; a
    // rejected dialog yields an empty optional rather than an empty string.
    QCOMPARE(prompter.askText("channel?", "Manual", "120").value_or("cancelled"), std::string("240"));
    onNextDialog([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    QVERIFY(!prompter.askText("channel?", "Manual", "").has_value());
  }

  // "*.chn" must match names in any letter case, but not the bare file "chn" or the folder
  // "sub.chn". An empty pattern list shows every file and labels the list "*.*".
  void folderListsMatchPatternsWithoutLetterCase() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char* n : {"a.chn", "B.CHN", "c.Chn", "d.spe", "chn"}) touch(dir.filePath(n));
    QVERIFY(QDir(dir.path()).mkdir("sub.chn"));
    FolderFileLists lists;
    QVERIFY(lists.setFolder(dir.path()));
    lists.setNamePatterns({"*.chn"});
    QCOMPARE(lists.fileNames(), (QStringList{"a.chn", "B.CHN", "c.Chn"}));
    QCOMPARE(lists.patternLabel()->text(), QString("*.chn"));
    lists.setNamePatterns({});
    QCOMPARE(lists.fileNames(), (QStringList{"a.chn", "B.CHN", "c.Chn", "chn", "d.spe"}));
    QCOMPARE(lists.patternLabel()->text(), QString("*.*"));
  }

  // Names are requested in any order but reported in list order; a request naming an absent file
  // returns false yet still selects the names that exist.
  void folderListsKeepTheSelectionInListOrder() {
    QTemporaryDir dir;
    for (const char* n : {"a.chn", "b.chn", "c.chn"}) touch(dir.filePath(n));
    FolderFileLists lists;
    lists.setFileSelectionMode(QAbstractItemView::ExtendedSelection);
    QVERIFY(lists.setFolder(dir.path()));
    QSignalSpy changed(&lists, &FolderFileLists::fileSelectionChanged);
    QVERIFY(lists.selectFiles({"c.chn", "a.chn"}));
    QCOMPARE(lists.selectedFileNames(), (QStringList{"a.chn", "c.chn"}));
    QVERIFY(changed.count() >= 1);
    QVERIFY(!lists.selectFiles({"a.chn", "x.chn"}));
    QCOMPARE(lists.selectedFileNames(), QStringList{"a.chn"});

    // A file that comes is listed without a hand on it; the selection stays.
    touch(dir.filePath("0.chn"));
    // The new file must appear through the list's own folder watching, so the check polls for up
    // to five seconds instead of calling refresh.
    QTRY_COMPARE_WITH_TIMEOUT(lists.fileNames(), (QStringList{"0.chn", "a.chn", "b.chn", "c.chn"}), 5000);
    QCOMPARE(lists.selectedFileNames(), QStringList{"a.chn"});
    QVERIFY(QFile::remove(dir.filePath("a.chn")));
    lists.refresh();
    QCOMPARE(lists.selectedFileNames(), QStringList{});
  }

  // A missing path, a plain file and an empty path must each be refused with the folder unchanged
  // and no folderChanged signal; an accepted path is stored cleaned, so "one/two/.." becomes
  // ".../one".
  void folderListsGoOnlyToFolders() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("one/two"));
    touch(dir.filePath("file.chn"));
    FolderFileLists lists;
    QVERIFY(lists.setFolder(dir.path()));
    QSignalSpy moved(&lists, &FolderFileLists::folderChanged);
    QVERIFY(!lists.setFolder(dir.filePath("missing")));
    QVERIFY(!lists.setFolder(dir.filePath("file.chn")));
    QVERIFY(!lists.setFolder(""));
    QCOMPARE(lists.folder(), QDir::cleanPath(dir.path()));
    QCOMPARE(moved.count(), 0);

    QVERIFY(lists.setFolder(dir.filePath("one/two/..")));
    QCOMPARE(lists.folder(), QDir::cleanPath(dir.filePath("one")));
    QCOMPARE(moved.count(), 1);
    auto* model = static_cast<QFileSystemModel*>(lists.folderTree()->model());
    QCOMPARE(model->filePath(lists.folderTree()->currentIndex()), lists.folder());

    // Typed paths: a folder is gone to, anything else puts the shown folder back.
    QLineEdit* path = lists.pathEdit();
    path->setText(dir.filePath("one/two"));
    // editingFinished is emitted by hand to run the handling that follows pressing Enter or
    // leaving the field.
    emit path->editingFinished();
    QCOMPARE(lists.folder(), QDir::cleanPath(dir.filePath("one/two")));
    path->setText(dir.filePath("nowhere"));
    emit path->editingFinished();
    QCOMPARE(path->text(), lists.folder());

    // Picking a folder in the tree.
    lists.folderTree()->setCurrentIndex(model->index(dir.path()));
    QCOMPARE(lists.folder(), QDir::cleanPath(dir.path()));

    QCOMPARE(lists.placesBox()->itemText(0), QString("/"));
    QCOMPARE(lists.focusChain().size(), std::size_t{4});
  }

  void windowPictures() {
    QTemporaryDir dir;
    QWidget window;
    window.resize(320, 200);
    QString error;
    QVERIFY(saveWindowImage(window, dir.filePath("w.png"), &error));
    QCOMPARE(QImage(dir.filePath("w.png")).size(), QSize(320, 200));
    QVERIFY(!saveWindowImage(window, dir.filePath("no/such/folder/w.png"), &error));
    QVERIFY(error.contains("no/such/folder/w.png"));

    struct Case {
      QString file;
      bool callDone;
      int status;
    };
    // done() in time gives kSaved; no done() within 50 ms gives kTimedOut and still leaves a file;
    // a target in a missing folder gives kNotSaved and no file.
    for (const Case& c :
         {Case{"done.png", true, ScreenshotOnDone::kSaved}, Case{"late.png", false, ScreenshotOnDone::kTimedOut},
          Case{"no/folder.png", true, ScreenshotOnDone::kNotSaved}}) {
      ScreenshotOnDone shot(window, dir.filePath(c.file), std::chrono::milliseconds(c.callDone ? 10000 : 50));
      QSignalSpy finished(&shot, &ScreenshotOnDone::finished);
      if (c.callDone) shot.done();
      QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
      QCOMPARE(finished.front().front().toInt(), c.status);
      QCOMPARE(QFile::exists(dir.filePath(c.file)), c.status != ScreenshotOnDone::kNotSaved);
    }
  }
};

// QTEST_MAIN builds the QApplication the widget tests need; the moc include supplies the
// meta-object code for GuiTest, declared in this .cpp file.
QTEST_MAIN(GuiTest)
#include "gui_test.moc"
