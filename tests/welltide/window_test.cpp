// The calculator window on the offscreen platform. Message boxes are taken by
// the window's message hook, so no test waits on a modal dialog.

#include "theis_window.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// One call of the message hook, kept as the window passed it. Tests check how many entries there
// are and in what order, so a message shown twice is noticed as well as a wrong one.
struct ShownMessage {
  QMessageBox::Icon icon;
  QString title;
  QString text;
};

}  // namespace

// QtTest runs each private slot as a test, except init and cleanup, which run around every test,
// and the _data slots, which supply rows to the test of the same name. init and cleanup also run
// for each data row, so no row sees the text or selections left by another. Helpers must stay in
// the plain private section, or they would be run as tests.
class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void startValues();
  void controlPlaces_data();
  void controlPlaces();
  void controlsInsideTheirArea();
  void unitListPlaces();
  void unitLinesShowWhole_data();
  void unitLinesShowWhole();
  void menus();
  void workedExampleThroughTheWindow();
  void drawdownEmptiedByEachChange_data();
  void drawdownEmptiedByEachChange();
  void eachModeKeepsItsOwnSelections();
  void calculateChoosesMetricDefaults();
  void calculatorMessages();
  void nothingShownLeavesTheBox();
  void keys_data();
  void keys();
  void helpMessage();
  void printIntoPdfFile();
  void printWithoutPrinterSaysSo();

 private:
  // Finds a child by object name and type, so a control of another class under the right name
  // counts as absent. qFatal ends the whole run in that case, which is why callers use the pointer
  // without a check.
  template <typename T>
  T* control(const char* name) {
    T* found = window->findChild<T*>(name);
    if (!found) qFatal("no control %s", name);
    return found;
  }
  QLineEdit* box(const char* name) { return control<QLineEdit>(name); }
  QListWidget* list(const char* name) { return control<QListWidget>(name); }
  // The text comes back untrimmed because the tests tell the single space of a new window from the
  // empty text left by a change of input.
  QString drawdown() { return box("Drawdn")->text(); }

  void fillWorkedExample();
  void clickLine(const char* listName, int row);
  static int selectedLine(QListWidget* unitList);
  static QStringList lines(QListWidget* unitList);

  std::unique_ptr<welltide::frmTheis> window;
  std::vector<ShownMessage> messages;
};

// The hook is set before the window is shown, so a message raised while showing would be recorded
// too. Waiting for activation matters to keys(): QApplication::focusWidget() is null while no
// window of the program is active.
void WindowTest::init() {
  messages.clear();
  window = std::make_unique<welltide::frmTheis>();
  window->setMessageHook([this](QMessageBox::Icon icon, const QString& title, const QString& text) {
    messages.push_back({icon, title, text});
  });
  window->show();
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

// The hook holds a pointer to this object, so the window is destroyed here, while the messages it
// writes to still exist.
void WindowTest::cleanup() { window.reset(); }

// Fills the five inputs and leaves the unit lists alone. A caller that needs a certain result must
// select units as well: Calculate assumes ft3/day for the discharge, which makes the drawdown
// about 0.006, while gal/min gives 1.182.
void WindowTest::fillWorkedExample() {
  box("Transmiss")->setText("10000");
  box("Storage")->setText("0.001");
  box("Radius")->setText("100");
  box("Time")->setText("1");
  box("Disch")->setText("100");
}

// Selects a line with a real mouse click, so the window reacts as it would to a user. The click
// goes to the viewport, the part of a list that receives mouse events and in whose coordinates
// visualItemRect answers.
void WindowTest::clickLine(const char* listName, int row) {
  QListWidget* unitList = list(listName);
  const QRect place = unitList->visualItemRect(unitList->item(row));
  // A line whose centre is out of sight would be missed by the click, as can happen in the
  // five-line time list.
  if (!unitList->viewport()->rect().contains(place.center())) {
    unitList->scrollToItem(unitList->item(row));
  }
  // The line's rectangle is asked for again, because scrolling may have moved it since place was
  // taken.
  QTest::mouseClick(unitList->viewport(), Qt::LeftButton, {}, unitList->visualItemRect(unitList->item(row)).center());
}

// Reads the selection and not the current row, since a Qt list can have a current item that is not
// selected. The result is -1 when nothing is selected.
int WindowTest::selectedLine(QListWidget* unitList) {
  const QList<QListWidgetItem*> selected = unitList->selectedItems();
  return selected.isEmpty() ? -1 : unitList->row(selected.first());
}

QStringList WindowTest::lines(QListWidget* unitList) {
  QStringList texts;
  for (int row = 0; row < unitList->count(); ++row) texts << unitList->item(row)->text();
  return texts;
}

void WindowTest::startValues() {
  QCOMPARE(window->windowTitle(), QString("Welltide"));
  QVERIFY(!window->windowIcon().isNull());
  // Equal minimum and maximum sizes mean that the window cannot be resized.
  QCOMPARE(window->minimumSize(), window->maximumSize());

  for (const char* name : {"Transmiss", "Storage", "Radius", "Time", "Disch", "Drawdn"}) {
    // A new box holds one space and is not empty; nothingShownLeavesTheBox relies on the same
    // start text.
    QCOMPARE(box(name)->text(), QString(" "));
    // alignment() is a set of flags, so only the right-aligned bit is tested and the vertical
    // alignment is left open.
    QVERIFY(box(name)->alignment() & Qt::AlignRight);
    QCOMPARE(box(name)->font().pointSizeF(), 9.75);
  }

  struct ExpectedLabel {
    const char* name;
    const char* caption;
    const char* tooltip;
  };
  const ExpectedLabel labels[] = {
      {"Tr", "Transmissivity ", "transmissivity or transmissibility"},
      {"Label2", "Storage ", "storage coefficient or storativity"},
      {"Label3", "Radius ", "distance to observation well"},
      {"Label4", "Time ", "time since start of pumping"},
      {"Label5", "Discharge ", "pumping rate"},
      {"Label6", "Drawdown = ", "water-level decline"},
  };
  for (const ExpectedLabel& expected : labels) {
    auto* label = control<QLabel>(expected.name);
    QCOMPARE(label->text(), QString(expected.caption));
    QCOMPARE(label->toolTip(), QString(expected.tooltip));
    QVERIFY(label->alignment() & Qt::AlignRight);
    QCOMPARE(label->font().pointSizeF(), 9.75);
  }

  // The visible flag is for English mode, the mode at start. TimeUnits has no metric twin because
  // both modes share it.
  struct ExpectedList {
    const char* name;
    QStringList lines;
    bool visible;
  };
  const ExpectedList lists[] = {
      {"TransUnits", {"ft2/day", "gpd/ft"}, true},
      {"mTransUnits", {"m2/day", "cm2/sec"}, false},
      {"RadiusUnits", {"ft", "miles"}, true},
      {"mRadiusUnits", {"meters", "kilometers"}, false},
      {"TimeUnits", {"sec", "min", "hr", "day", "yr"}, true},
      {"DischUnits", {"gal/min", "ft3/day", "ft3/sec"}, true},
      {"mDischUnits", {"liters/min", "m3/day", "m3/sec"}, false},
      {"DrawdnUnits", {"feet"}, true},
      {"mDrawdnUnits", {"meters"}, false},
  };
  for (const ExpectedList& expected : lists) {
    QListWidget* unitList = list(expected.name);
    QCOMPARE(lines(unitList), expected.lines);
    // isVisible() is true only when the parents are shown too, so this check depends on init
    // having shown the window.
    QCOMPARE(unitList->isVisible(), expected.visible);
    QCOMPARE(selectedLine(unitList), -1);
  }
  QCOMPARE(list("TransUnits")->toolTip(), QString("Select units"));
  QVERIFY(!list("DrawdnUnits")->isEnabled());
  QVERIFY(!list("mDrawdnUnits")->isEnabled());

  QCOMPARE(control<QGroupBox>("unitsFrame")->title(), QString("Units"));
  QCOMPARE(control<QRadioButton>("btnMetric")->text(), QString("Metric"));
  QCOMPARE(control<QRadioButton>("btnEnglish")->text(), QString("English"));
  QVERIFY(control<QRadioButton>("btnEnglish")->isChecked());

  auto* calc = control<QPushButton>("cmdCalc");
  QCOMPARE(calc->text(), QString("&Calculate"));
  QCOMPARE(calc->toolTip(), QString("Compute result"));
  QVERIFY(calc->isDefault());
  QCOMPARE(calc->font().pointSizeF(), 9.75);
  QCOMPARE(control<QPushButton>("cmdExit")->text(), QString("E&xit"));
}

// Rectangles are in twips, 1440 to the inch, and relative to the control's parent. That is why
// btnEnglish has a small offset of 120, 720: it is counted from the frame, not from the window.
void WindowTest::controlPlaces_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("twips");

  QTest::newRow("Tr") << "Tr" << QRect(720, 240, 1455, 255);
  QTest::newRow("Label6") << "Label6" << QRect(360, 3120, 1815, 255);
  QTest::newRow("Transmiss") << "Transmiss" << QRect(2400, 120, 2055, 450);
  QTest::newRow("Drawdn") << "Drawdn" << QRect(2400, 3000, 2055, 450);
  QTest::newRow("unitsFrame") << "unitsFrame" << QRect(120, 720, 1215, 1335);
  QTest::newRow("btnEnglish, in the frame") << "btnEnglish" << QRect(120, 720, 975, 375);
  QTest::newRow("cmdCalc") << "cmdCalc" << QRect(3240, 3720, 1815, 495);
  QTest::newRow("cmdExit") << "cmdExit" << QRect(360, 3720, 975, 495);
}

void WindowTest::controlPlaces() {
  QFETCH(QString, name);
  QFETCH(QRect, twips);
  // At 96 dpi a twip is 1/15 pixel, so the label Tr at 720, 240 with size 1455 by 255 is expected
  // at 48, 16 with size 97 by 17. The two directions are scaled apart because their resolutions
  // can differ.
  const double perTwipX = window->logicalDpiX() / 1440.0;
  const double perTwipY = window->logicalDpiY() / 1440.0;
  const QRect expected(qRound(twips.x() * perTwipX), qRound(twips.y() * perTwipY), qRound(twips.width() * perTwipX),
                       qRound(twips.height() * perTwipY));
  // The lookup takes any widget class, as the rows mix labels, boxes, buttons and a frame. A
  // missing name fails just its row here, while control() would stop the run.
  auto* widget = window->findChild<QWidget*>(name);
  QVERIFY(widget);
  QCOMPARE(widget->geometry(), expected);
}

// Whatever the font and the lists' widths, every control lies whole inside the
// area that holds it: the client area, or the frame of the option buttons.
void WindowTest::controlsInsideTheirArea() {
  QWidget* client = window->centralWidget();
  QVERIFY(client);
  int checked = 0;
  // findChildren goes down through all levels, so the option buttons inside the frame are visited
  // too, and so are the hidden metric lists.
  for (QWidget* control : client->findChildren<QWidget*>()) {
    // A control of the window has a name of its own; the parts Qt builds inside
    // a control (scroll bars, viewports) are named qt_... or not at all.
    if (control->objectName().isEmpty() || control->objectName().startsWith("qt_")) continue;
    // geometry() is given in the parent's coordinates, so it has to be compared with the rectangle
    // of the direct parent.
    QWidget* area = control->parentWidget();
    QVERIFY2(area->rect().contains(control->geometry()),
             qPrintable(control->objectName() + " leaves " + area->objectName()));
    ++checked;
  }
  // Guards against a loop that passes by checking nothing, as it would if the controls lost their
  // object names.
  QVERIFY(checked > 10);  // the labels, boxes, lists, buttons, the line and the frame's options
}

// The lists start at their stated place and are at least their stated size;
// they grow to show their lines whole (unitLinesShowWhole).
void WindowTest::unitListPlaces() {
  const double perTwipX = window->logicalDpiX() / 1440.0;
  const double perTwipY = window->logicalDpiY() / 1440.0;
  const int left = qRound(4440 * perTwipX);
  int width = -1;
  // One shared, one metric and one English list. Only the first entry spells out std::pair; the
  // bare braces after it take their type from it.
  for (auto [name, top] : {std::pair{"TimeUnits", 1560}, {"mDischUnits", 2040}, {"TransUnits", 120}}) {
    const QRect place = list(name)->geometry();
    QCOMPARE(place.topLeft(), QPoint(left, qRound(top * perTwipY)));
    QVERIFY(place.width() >= qRound(1095 * perTwipX));
    QVERIFY(place.height() >= qRound(450 * perTwipY));
    // QRect::right() is left + width - 1, the last pixel inside, so being less than the parent's
    // width means that the list fits.
    QVERIFY(place.right() < list(name)->parentWidget()->width());
    // The first list sets the width that the others must match; -1 marks that none has been
    // measured yet.
    if (width < 0) width = place.width();
    QCOMPARE(place.width(), width);  // one column
  }
}

// A point size of 0 stands for leaving the application font as it is.
void WindowTest::unitLinesShowWhole_data() {
  QTest::addColumn<double>("pointSize");
  QTest::newRow("default font") << 0.0;
  QTest::newRow("large font") << 14.0;
}

void WindowTest::unitLinesShowWhole() {
  QFETCH(double, pointSize);
  const QFont before = QApplication::font();
  if (pointSize > 0) {
    QFont large = before;
    large.setPointSizeF(pointSize);
    QApplication::setFont(large);
    // The window from init was built with the old font, so a new one is made after setFont. It has
    // no message hook, so this test must not do anything that brings up a message.
    window = std::make_unique<welltide::frmTheis>();
    window->show();
  }
  // The window starts in English mode, so taking metric first makes both clicks real switches.
  for (const char* mode : {"btnMetric", "btnEnglish"}) {
    QTest::mouseClick(control<QRadioButton>(mode), Qt::LeftButton);
    for (QListWidget* unitList : window->findChildren<QListWidget*>()) {
      // Lists of the other mode are skipped here and get their turn after the next switch; the
      // time list is measured in both modes.
      if (!unitList->isVisible()) continue;
      const QString where = QString("%1 in %2").arg(unitList->objectName(), mode);
      QVERIFY2(!unitList->horizontalScrollBar()->isVisible(), qPrintable(where));
      const int viewportWidth = unitList->viewport()->width();
      for (int row = 0; row < unitList->count(); ++row) {
        const QString text = unitList->item(row)->text();
        // The strict comparison leaves at least one pixel beside the bare text. The column's size
        // hint below also counts the margins of the item.
        QVERIFY2(unitList->fontMetrics().horizontalAdvance(text) < viewportWidth, qPrintable(where + ": " + text));
      }
      QVERIFY2(unitList->sizeHintForColumn(0) <= viewportWidth, qPrintable(where));
      // Two lines at most have to be in sight at once: the five-line time list may scroll up and
      // down, and a drawdown list has just one line.
      const int shown = std::min(unitList->count(), 2);
      QVERIFY2(unitList->viewport()->height() >= shown * unitList->sizeHintForRow(0), qPrintable(where));
    }
  }
  QApplication::setFont(before);
}

void WindowTest::menus() {
  auto* file = window->findChild<QMenu*>("mnuFile");
  QVERIFY(file);
  QCOMPARE(file->title(), QString("&File"));
  QStringList items;
  // The texts are compared with their ampersands, so a lost or moved mnemonic fails the test as
  // well.
  for (QAction* item : file->actions()) items << item->text();
  QCOMPARE(items, QStringList({"&Print", "E&xit"}));

  QAction* help = window->findChild<QAction*>("mnuHelp");
  QVERIFY(help);
  QCOMPARE(help->text(), QString("&Help"));
  // Help sits on the menu bar as a plain action with no menu below it, so one trigger brings up
  // the message, as helpMessage does.
  QVERIFY(help->menu() == nullptr);
  QVERIFY(window->menuBar()->actions().contains(help));

  // This comes last because Exit closes the window that the checks above look at.
  window->findChild<QAction*>("mnuExit")->trigger();
  QVERIFY(!window->isVisible());
}

// The lines chosen are ft2/day, ft, day and gal/min. Then u = 100 * 100 * 0.001 / (4 * 10000 * 1)
// = 0.00025 and W(u) is about 7.717. 100 gal/min is about 19250 ft3/day, so the drawdown is 19250
// / (4 * pi * 10000) * 7.717 = 1.182 ft.
void WindowTest::workedExampleThroughTheWindow() {
  fillWorkedExample();
  clickLine("TransUnits", 0);
  clickLine("RadiusUnits", 0);
  clickLine("TimeUnits", 3);
  clickLine("DischUnits", 0);
  QTest::mouseClick(control<QPushButton>("cmdCalc"), Qt::LeftButton);
  QCOMPARE(drawdown(), QString("1.182"));
  QVERIFY(messages.empty());

  // No discharge is a valid input: the result is a formatted zero with three decimals, not an
  // empty box and not a message.
  box("Disch")->setText("0");
  QTest::mouseClick(control<QPushButton>("cmdCalc"), Qt::LeftButton);
  QCOMPARE(drawdown(), QString("0.000"));
}

// metric is the mode set before the calculation, kind says how the change is made, and target
// names the control changed. row counts only for the kind "click".
void WindowTest::drawdownEmptiedByEachChange_data() {
  QTest::addColumn<bool>("metric");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("target");
  QTest::addColumn<int>("row");

  for (const char* input : {"Transmiss", "Storage", "Radius", "Time", "Disch"}) {
    QTest::addRow("typing in %s", input) << false << "type" << input << 0;
  }
  QTest::newRow("TransUnits") << false << "click"
                              << "TransUnits" << 1;
  QTest::newRow("RadiusUnits") << false << "click"
                               << "RadiusUnits" << 1;
  QTest::newRow("TimeUnits") << false << "click"
                             << "TimeUnits" << 0;
  QTest::newRow("DischUnits") << false << "click"
                              << "DischUnits" << 1;
  QTest::newRow("mTransUnits") << true << "click"
                               << "mTransUnits" << 1;
  QTest::newRow("mRadiusUnits") << true << "click"
                                << "mRadiusUnits" << 0;
  QTest::newRow("mDischUnits") << true << "click"
                               << "mDischUnits" << 1;
  QTest::newRow("the line already selected") << false << "click"
                                             << "TimeUnits" << 3;
  QTest::newRow("to metric") << false << "option"
                             << "btnMetric" << 0;
  // This row starts in metric mode, because English is already checked in a new window and
  // clicking it there would change nothing.
  QTest::newRow("to English") << true << "option"
                              << "btnEnglish" << 0;
}

void WindowTest::drawdownEmptiedByEachChange() {
  QFETCH(bool, metric);
  QFETCH(QString, kind);
  QFETCH(QString, target);
  QFETCH(int, row);

  if (metric) QTest::mouseClick(control<QRadioButton>("btnMetric"), Qt::LeftButton);
  fillWorkedExample();
  QTest::mouseClick(control<QPushButton>("cmdCalc"), Qt::LeftButton);
  // Makes sure there was a result to remove; without it the last check could pass though nothing
  // was ever calculated. The trim is needed because the start text is a space.
  QVERIFY(!drawdown().trimmed().isEmpty());

  // The byte array is kept in a variable so that the pointers from constData() stay valid for the
  // calls below.
  const QByteArray name = target.toLatin1();
  if (kind == "type") {
    // Key events reach the box as typing does, in contrast to the setText calls of
    // fillWorkedExample.
    QTest::keyClicks(box(name.constData()), "5");
  } else if (kind == "click") {
    clickLine(name.constData(), row);
  } else {
    QTest::mouseClick(control<QRadioButton>(name.constData()), Qt::LeftButton);
  }
  // The text must be empty, not the single space of a new window; QString() compares equal to any
  // empty string.
  QCOMPARE(drawdown(), QString());
}

void WindowTest::eachModeKeepsItsOwnSelections() {
  fillWorkedExample();
  clickLine("TransUnits", 1);
  clickLine("TimeUnits", 2);

  QTest::mouseClick(control<QRadioButton>("btnMetric"), Qt::LeftButton);
  for (const char* shown : {"mTransUnits", "mRadiusUnits", "mDischUnits", "mDrawdnUnits"}) {
    QVERIFY(list(shown)->isVisible());
  }
  for (const char* hidden : {"TransUnits", "RadiusUnits", "DischUnits", "DrawdnUnits"}) {
    QVERIFY(!list(hidden)->isVisible());
  }
  QCOMPARE(selectedLine(list("mTransUnits")), -1);
  QCOMPARE(selectedLine(list("TimeUnits")), 2);  // shared by both modes
  clickLine("mTransUnits", 0);

  QTest::mouseClick(control<QRadioButton>("btnEnglish"), Qt::LeftButton);
  QVERIFY(list("TransUnits")->isVisible());
  QVERIFY(!list("mTransUnits")->isVisible());
  // Both selections outlast the time their list is hidden, the English one during metric mode and
  // the metric one after the switch back.
  QCOMPARE(selectedLine(list("TransUnits")), 1);
  QCOMPARE(selectedLine(list("mTransUnits")), 0);
  // Switching modes neither converts nor clears the inputs, so 10000 stays 10000 and is then read
  // in the other unit.
  QCOMPARE(box("Transmiss")->text(), QString("10000"));
  QCOMPARE(box("Disch")->text(), QString("100"));
}

void WindowTest::calculateChoosesMetricDefaults() {
  QTest::mouseClick(control<QRadioButton>("btnMetric"), Qt::LeftButton);
  box("Transmiss")->setText("1000");
  box("Storage")->setText("0.0002");
  box("Radius")->setText("50");
  box("Time")->setText("1");
  box("Disch")->setText("1000");
  QTest::mouseClick(control<QPushButton>("cmdCalc"), Qt::LeftButton);

  // With the assumed units u = 50 * 50 * 0.0002 / (4 * 1000 * 1) = 0.000125 and W(u) is about
  // 8.410. The drawdown is 1000 / (4 * pi * 1000) * 8.410 = 0.669 m.
  QCOMPARE(drawdown(), QString("0.669"));
  QCOMPARE(list("mTransUnits")->selectedItems().value(0)->text(), QString("m2/day"));
  QCOMPARE(list("mRadiusUnits")->selectedItems().value(0)->text(), QString("meters"));
  QCOMPARE(list("TimeUnits")->selectedItems().value(0)->text(), QString("day"));
  QCOMPARE(list("mDischUnits")->selectedItems().value(0)->text(), QString("m3/day"));
  QVERIFY(list("mDrawdnUnits")->isVisible());
  QCOMPARE(list("mDrawdnUnits")->item(0)->text(), QString("meters"));
  // The assumed unit is scrolled into sight in the five-line time list.
  QListWidget* time = list("TimeUnits");
  // A line partly in sight is enough here, hence intersects and not contains.
  QVERIFY(time->viewport()->rect().intersects(time->visualItemRect(time->item(3))));
  // The English lists were not touched.
  for (const char* english : {"TransUnits", "RadiusUnits", "DischUnits"}) {
    QCOMPARE(selectedLine(list(english)), -1);
  }
}

void WindowTest::calculatorMessages() {
  fillWorkedExample();
  // Exactly 1 is the edge case: the coefficient has to be below 1, so 1 itself is refused.
  box("Storage")->setText("1");
  QTest::mouseClick(control<QPushButton>("cmdCalc"), Qt::LeftButton);
  QCOMPARE(messages.size(), std::size_t{1});
  QCOMPARE(messages[0].icon, QMessageBox::Critical);
  QCOMPARE(messages[0].title, QString("Calculator"));
  QCOMPARE(messages[0].text, QString("Storage coefficient\n must be less than 1.0\n"));
  QCOMPARE(selectedLine(list("TimeUnits")), -1);  // no default chosen before the storage test

  box("Storage")->setText("0.001");
  // One blank box among filled ones brings this message, whereas nothingShownLeavesTheBox finds no
  // message when all of them are blank.
  box("Radius")->setText(" ");
  QTest::mouseClick(control<QPushButton>("cmdCalc"), Qt::LeftButton);
  // The count goes from one to two, so the second click brought exactly one message and the
  // corrected storage value was accepted.
  QCOMPARE(messages.size(), std::size_t{2});
  QCOMPARE(messages[1].icon, QMessageBox::Critical);
  QCOMPARE(messages[1].title, QString("Calculator"));
  QCOMPARE(messages[1].text, QString("You must fill in all the blank variables."));
  QCOMPARE(drawdown(), QString());
}

// With every box as at start u is 0/0: no message and the box keeps its space,
// but the assumed units are still shown.
void WindowTest::nothingShownLeavesTheBox() {
  QTest::mouseClick(control<QPushButton>("cmdCalc"), Qt::LeftButton);
  QVERIFY(messages.empty());
  QCOMPARE(drawdown(), QString(" "));
  QCOMPARE(selectedLine(list("TimeUnits")), 3);
  QCOMPARE(selectedLine(list("DischUnits")), 1);
}

// Enter calculates from wherever the focus is, except on Exit, which it presses. Escape closes the
// window from any of the controls tried. The casts to int are needed because the type of a value
// must match that of its column.
void WindowTest::keys_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<bool>("closes");

  const int none = Qt::NoModifier;
  const int alt = Qt::AltModifier;
  QTest::newRow("Enter in a text box") << "Disch" << int(Qt::Key_Return) << none << false;
  QTest::newRow("keypad Enter in a text box") << "Storage" << int(Qt::Key_Enter) << none << false;
  QTest::newRow("Enter on a unit list") << "TimeUnits" << int(Qt::Key_Return) << none << false;
  QTest::newRow("Enter on an option button") << "btnEnglish" << int(Qt::Key_Return) << none << false;
  QTest::newRow("Enter on Calculate") << "cmdCalc" << int(Qt::Key_Return) << none << false;
  QTest::newRow("Enter on Exit") << "cmdExit" << int(Qt::Key_Return) << none << true;
  QTest::newRow("Escape in a text box") << "Radius" << int(Qt::Key_Escape) << none << true;
  QTest::newRow("Escape on Calculate") << "cmdCalc" << int(Qt::Key_Escape) << none << true;
  QTest::newRow("Alt+C") << "Time" << int(Qt::Key_C) << alt << false;
  QTest::newRow("Alt+X") << "Transmiss" << int(Qt::Key_X) << alt << true;
}

void WindowTest::keys() {
  QFETCH(QString, focus);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(bool, closes);

  fillWorkedExample();
  // gal/min has to be chosen, since the assumed ft3/day would not give the 1.182 expected below.
  // The click also empties the result box, which the closing rows count on.
  clickLine("DischUnits", 0);
  auto* target = window->findChild<QWidget*>(focus);
  QVERIFY(target);
  // The focus is set directly because a mouse click on some of these targets would already act: on
  // Exit it would close the window.
  target->setFocus();
  QCOMPARE(QApplication::focusWidget(), target);

  QTest::keyClick(target, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
  // A mnemonic presses its button with an animated click, a moment later.
  QTRY_COMPARE(!window->isVisible(), closes);
  // QTRY_COMPARE keeps trying for a while, which gives the animated click of Alt+C time to
  // calculate. For a key that closes the window, the empty text shows that no calculation ran on
  // the way.
  QTRY_COMPARE(drawdown(), closes ? QString() : QString("1.182"));
}

void WindowTest::helpMessage() {
  window->findChild<QAction*>("mnuHelp")->trigger();
  QCOMPARE(messages.size(), std::size_t{1});
  QCOMPARE(messages[0].icon, QMessageBox::NoIcon);
  QCOMPARE(messages[0].title, QString("Welltide Help"));

  const QStringList expectedLines = {
      "The Welltide (Ver 1.1) calculates ",
      "the drawdown due to pumping a well at a constant ",
      "rate.  Enter values of transmissivity, storage, ",
      "radius to the point of observation, and pumping ",
      "rate in their respective boxes.  You can select from",
      "several sets of units, and the values you enter will be",
      "converted to consistent units. If you do not select, ",
      "default units will be used and highlighted.  Tab moves ",
      "between fields.  Click on 'Calculate' or key 'Enter' or 'Alt-C'",
      "to see the drawdown, in feet.  You can then change ",
      "one or more of the variables and recalculate without ",
      "having to reenter all the variables. ",
      " ",
  };
  // split keeps empty parts and trailing spaces, so the comparison below covers the exact line
  // breaks and the spaces at line ends.
  const QStringList shown = messages[0].text.split('\n');
  QVERIFY(shown.size() > expectedLines.size());
  QCOMPARE(shown.mid(0, expectedLines.size()), expectedLines);

  // Then two paragraphs, each after a line holding one space.
  const QStringList note = shown.mid(expectedLines.size());
  // value() returns an empty string past the end of the list, so a text that is too short fails a
  // check and does not read out of range.
  QCOMPARE(note.value(0), QString(" "));
  QVERIFY(note.value(1).contains("warranty"));
  QCOMPARE(note.value(2), QString(" "));
  QVERIFY(!note.value(3).trimmed().isEmpty());
}

// The printer is handed to printWindowImage by the test, so this works on a system without any
// printer. The folder is declared before the printer and the file and is therefore removed, with
// the PDF, after both are gone.
void WindowTest::printIntoPdfFile() {
  fillWorkedExample();
  QTest::mouseClick(control<QPushButton>("cmdCalc"), Qt::LeftButton);

  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString path = folder.filePath("window.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  QVERIFY(window->printWindowImage(printer));

  QFile printed(path);
  QVERIFY(printed.open(QIODevice::ReadOnly));
  const QByteArray content = printed.readAll();
  QVERIFY(content.startsWith("%PDF"));
  QVERIFY(content.contains("/Subtype /Image"));  // the page carries the window's image
}

void WindowTest::printWithoutPrinterSaysSo() {
  // With a default printer present, the trigger below could send a real page to it.
  if (!QPrinterInfo::defaultPrinter().isNull()) {
    QSKIP("this system has a default printer; printing on it is not a test");
  }
  window->findChild<QAction*>("mnuPrint")->trigger();
  QCOMPARE(messages.size(), std::size_t{1});
  QCOMPARE(messages[0].title, QString("Print"));
  QVERIFY(messages[0].text.contains("printer"));
  // A missing printer is reported and the window stays open.
  QVERIFY(window->isVisible());
}

// QTEST_MAIN supplies main with the QApplication that widgets need. The .moc file is included
// after it because the Q_OBJECT class is defined in this .cpp file and not in a header.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
