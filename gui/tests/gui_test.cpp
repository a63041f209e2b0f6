#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <functional>

#include "gui/qt_prompter.h"
#include "gui/window_placement.h"

using namespace orvane;
using namespace orvane::gui;

namespace {

// Runs `act` on the next modal dialog that opens.
void onNextDialog(std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, [act] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) {
      onNextDialog(act);
      return;
    }
    act(w);
  });
}

}  // namespace

class GuiTest : public QObject {
  Q_OBJECT

 private slots:
  void nameFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("pairs") << "Win Oxford (asc)|*.asc|All File|*.*"
                           << QStringList{"Win Oxford (asc) (*.asc)", "All File (*.*)"};
    QTest::newRow("caption with its pattern") << "option parm file(*.opa)|*.opa"
                                              << QStringList{"option parm file(*.opa)"};
    QTest::newRow("empty") << "" << QStringList{"All files (*)"};
  }
  void nameFilters() {
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(qtNameFilters(filter.toStdString()), expected);
  }

  void lineBreaks() { QCOMPARE(displayText("File does not read.\r\nnext\rthird"), QString("File does not read.\nnext\nthird")); }

  void twips() {
    const TwipsRect t = toTwips(QRect(10, 20, 300, 200));
    QCOMPARE(t.left, 150);
    QCOMPARE(t.top, 300);
    QCOMPARE(t.width, 4500);
    QCOMPARE(t.height, 3000);
    QCOMPARE(toPixels(t), QRect(10, 20, 300, 200));
  }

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
    QCOMPARE(prompter.askText("channel?", "Manual", "120").value_or("cancelled"), std::string("240"));
    onNextDialog([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    QVERIFY(!prompter.askText("channel?", "Manual", "").has_value());
  }
};

QTEST_MAIN(GuiTest)
#include "gui_test.moc"
