/*
 * Builds the calculator window and carries values between its widgets and ComputeDrawdownText. The
 * constructor makes the unit lists of both modes at once, and the radio buttons only change which
 * of them are visible. A calculation reads the boxes and the lists of the active mode, selects the
 * defaults it was given back, and then fills the drawdown box or shows a message. Changing an
 * input, a unit or the mode empties the drawdown box, so a result does not outlive its inputs.
 * Messages go through showMessage, where a hook can take the place of the dialog.
 */
#include "theis_window.h"

#include "drawdown.h"

#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

namespace welltide {

namespace {

constexpr int TwipsPerInch = 1440;
constexpr double ControlPointSize = 9.75;

constexpr int InputBoxLeft = 2400;
constexpr int InputBoxWidth = 2055;
constexpr int BoxHeight = 450;
constexpr int UnitListLeft = 4440;
constexpr int UnitListWidth = 1095;
// The gap between this edge and ClientWidth, 5760 - 5535 = 225 twips, is the right margin that the
// constructor keeps when the lists grow wider.
constexpr int UnitListRight = UnitListLeft + UnitListWidth;
constexpr int UnitListShownLines = 2;

// The size of the area under the menu bar. It takes the window's stated outer
// size, because after subtracting a title bar, borders and the menu bar from it
// the two buttons at the bottom would be cut off.
constexpr int ClientWidth = 5760;
constexpr int ClientHeight = 4485;

// Asks for the selection and not for the current row, because Qt lets a row be current without
// being selected, and that must count as NoSelection.
int SelectedLine(const QListWidget* list) {
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? NoSelection : list->row(selected.first());
}

// A list that the calculation gave a default entry shows it selected; this is
// the program's own choice, not a click of the user, so it does not empty the
// drawdown box.
void ShowSelectedLine(QListWidget* list, int line) {
  if (line == NoSelection || SelectedLine(list) == line) return;
  // setCurrentRow would raise itemSelectionChanged, which is connected to emptyDrawdown; the
  // blocker holds until the function returns.
  const QSignalBlocker quiet(list);
  list->setCurrentRow(line);
}

// A well casing reaching into blue ground water with its cone of depression.
QIcon MakeWindowIcon() {
  QPixmap picture(32, 32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath water;
  // The water surface falls from y = 12 at both edges to y = 22 at the casing, as y grows
  // downwards.
  water.moveTo(0, 12);
  water.cubicTo(10, 12, 12, 22, 16, 22);
  water.cubicTo(20, 22, 22, 12, 32, 12);
  water.lineTo(32, 32);
  water.lineTo(0, 32);
  water.closeSubpath();
  painter.fillPath(water, QColor(40, 110, 200));
  painter.fillRect(QRectF(14, 2, 4, 28), QColor(90, 90, 90));
  // Ended by hand, since the painter would otherwise still be active on the pixmap when the icon
  // is made from it.
  painter.end();
  return QIcon(picture);
}

}  // namespace

frmTheis::frmTheis(QWidget* parent) : QMainWindow(parent) {
  setObjectName("frmTheis");
  setWindowTitle("Welltide");
  setWindowIcon(MakeWindowIcon());

  // Takes only the family of the system font; the size is set apart from it because the boxes have
  // fixed places. The add functions use controlFont and client, so both must be set before the
  // first of them is called.
  controlFont = QFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
  controlFont.setPointSizeF(ControlPointSize);

  client = new QWidget(this);
  setCentralWidget(client);
  buildMenu();

  addLabel("Tr", "Transmissivity ", twipsRect(720, 240, 1455, 255), "transmissivity or transmissibility");
  // Boxes and lists are made from top to bottom because Qt's Tab order follows the order of
  // creation.
  Transmiss = addInputBox("Transmiss", 120);
  // The lists of the two modes share one place, and exactly one of each pair is visible. The lines
  // must stand in the order of the converter tables in drawdown.cpp, since only the row number is
  // passed on.
  TransUnits = addUnitList("TransUnits", 120, {"ft2/day", "gpd/ft"}, true);
  TransUnits->setToolTip("Select units");
  mTransUnits = addUnitList("mTransUnits", 120, {"m2/day", "cm2/sec"}, false);

  addLabel("Label2", "Storage ", twipsRect(360, 720, 1815, 255), "storage coefficient or storativity");
  Storage = addInputBox("Storage", 600);

  addLabel("Label3", "Radius ", twipsRect(360, 1200, 1815, 255), "distance to observation well");
  Radius = addInputBox("Radius", 1080);
  RadiusUnits = addUnitList("RadiusUnits", 1080, {"ft", "miles"}, true);
  mRadiusUnits = addUnitList("mRadiusUnits", 1080, {"meters", "kilometers"}, false);

  addLabel("Label4", "Time ", twipsRect(360, 1680, 1815, 255), "time since start of pumping");
  Time = addInputBox("Time", 1560);
  // Time has a single list, used in both modes.
  TimeUnits = addUnitList("TimeUnits", 1560, {"sec", "min", "hr", "day", "yr"}, true);

  addLabel("Label5", "Discharge ", twipsRect(360, 2160, 1815, 255), "pumping rate");
  Disch = addInputBox("Disch", 2040);
  DischUnits = addUnitList("DischUnits", 2040, {"gal/min", "ft3/day", "ft3/sec"}, true);
  mDischUnits = addUnitList("mDischUnits", 2040, {"liters/min", "m3/day", "m3/sec"}, false);

  auto* Line1 = new QFrame(client);
  Line1->setObjectName("Line1");
  Line1->setFrameShape(QFrame::HLine);
  Line1->setFrameShadow(QFrame::Plain);
  Line1->setLineWidth(3);
  Line1->setGeometry(twipsX(2400), twipsY(2760) - 1, twipsX(5520 - 2400), 3);

  addLabel("Label6", "Drawdown = ", twipsRect(360, 3120, 1815, 255), "water-level decline");
  // Made like an input box but left out of the connections below: a change of its text is no
  // change of an input.
  Drawdn = addInputBox("Drawdn", 3000);
  DrawdnUnits = addUnitList("DrawdnUnits", 3000, {"feet"}, true);
  // Disabled, as it only names the unit of the result; no row of it is read by the calculation.
  DrawdnUnits->setEnabled(false);
  mDrawdnUnits = addUnitList("mDrawdnUnits", 3000, {"meters"}, false);
  mDrawdnUnits->setEnabled(false);

  buildUnitsFrame();

  cmdCalc = addButton("cmdCalc", "&Calculate", twipsRect(3240, 3720, 1815, 495));
  cmdCalc->setToolTip("Compute result");
  // Qt presses a default button on Enter by itself only in a dialog; in this main window
  // keyPressEvent does it.
  cmdCalc->setDefault(true);
  connect(cmdCalc, &QPushButton::clicked, this, &frmTheis::CalculateDrawdown);
  cmdExit = addButton("cmdExit", "E&xit", twipsRect(360, 3720, 975, 495));
  connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

  // Every change of an input means a shown result no longer belongs to the screen.
  for (QLineEdit* input : {Transmiss, Storage, Radius, Time, Disch}) {
    connect(input, &QLineEdit::textChanged, this, &frmTheis::emptyDrawdown);
  }
  for (QListWidget* list : {TransUnits, mTransUnits, RadiusUnits, mRadiusUnits, TimeUnits, DischUnits, mDischUnits}) {
    // Both signals are needed: a click on the line already selected changes no selection, and a
    // change made with the keys is no click.
    connect(list, &QListWidget::itemClicked, this, &frmTheis::emptyDrawdown);
    connect(list, &QListWidget::itemSelectionChanged, this, &frmTheis::emptyDrawdown);
  }

  // Needs all lists to exist with their lines, and must come before the client size is fixed,
  // which depends on the width found here.
  const int listsRight = fitUnitLists();
  client->setFixedSize(std::max(twipsX(ClientWidth), listsRight + twipsX(ClientWidth - UnitListRight)),
                       twipsY(ClientHeight));
  // Ties the window to the size of its fixed client and the menu bar, so the user cannot resize
  // it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  move(twipsX(60), twipsY(630));
}

void frmTheis::setMessageHook(MessageHook hook) { messageHook = std::move(hook); }

// At 96 dots per inch a pixel is 15 twips, so 2400 twips become 160 pixels. Dividing by a double
// keeps the fraction for qRound.
int frmTheis::twipsX(int twips) const { return qRound(twips * logicalDpiX() / double{TwipsPerInch}); }

int frmTheis::twipsY(int twips) const { return qRound(twips * logicalDpiY() / double{TwipsPerInch}); }

QRect frmTheis::twipsRect(int left, int top, int width, int height) const {
  return QRect(twipsX(left), twipsY(top), twipsX(width), twipsY(height));
}

QLabel* frmTheis::addLabel(const QString& name, const QString& caption, const QRect& place, const QString& tooltip) {
  auto* label = new QLabel(caption, client);
  label->setObjectName(name);
  label->setFont(controlFont);
  label->setAlignment(Qt::AlignRight | Qt::AlignTop);
  label->setToolTip(tooltip);
  label->setGeometry(place);
  return label;
}

QLineEdit* frmTheis::addInputBox(const QString& name, int top) {
  // The box starts with one blank, which ReadNumber takes as 0, so an untouched box counts as zero
  // in the calculation.
  auto* box = new QLineEdit(" ", client);
  box->setObjectName(name);
  box->setFont(controlFont);
  box->setAlignment(Qt::AlignRight);
  box->setGeometry(twipsRect(InputBoxLeft, top, InputBoxWidth, BoxHeight));
  return box;
}

QListWidget* frmTheis::addUnitList(const QString& name, int top, const QStringList& lines, bool visible) {
  auto* list = new QListWidget(client);
  list->setObjectName(name);
  list->addItems(lines);
  // No line is selected at the start; the first calculation that gets as far as this list's value
  // selects the default.
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setGeometry(twipsRect(UnitListLeft, top, UnitListWidth, BoxHeight));
  list->setVisible(visible);
  return list;
}

namespace {

// The width and height a list needs to show its lines whole, UnitListShownLines
// of them at a time, with the vertical scroll bar when it has more lines.
QSize NeededListSize(const QListWidget* list) {
  const int frames = 2 * list->frameWidth();
  // The first line stands for all of them in height, so the list must have at least one.
  const int lineHeight = list->sizeHintForRow(0);
  const int shownLines = std::min(list->count(), UnitListShownLines);
  // Grows the list but does not shrink it. With a current height of 30, lines of 17 and frames of
  // 2 in all, two lines need 36, which becomes the height.
  const int height = std::max(list->height(), shownLines * lineHeight + frames);
  // In that example five lines take 85 of the 34 available and need the scroll bar, while two
  // lines take exactly 34 and do not.
  const bool scrolls = list->count() * lineHeight > height - frames;
  const int scrollBar = scrolls ? list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) : 0;
  return {list->sizeHintForColumn(0) + frames + scrollBar, height};
}

}  // namespace

// At their stated width of 1095 twips, "liters/min" and "kilometers" do not fit
// in common fonts, and a horizontal scroll bar then hides the second line. All
// lists are made as wide as the widest one needs, so they stay one column.
// Returns the right edge of the lists.
int frmTheis::fitUnitLists() {
  // Hidden lists are measured as well, so the column keeps its width when the mode changes.
  const QList<QListWidget*> lists = {TransUnits, mTransUnits, RadiusUnits, mRadiusUnits, TimeUnits,
                                     DischUnits, mDischUnits, DrawdnUnits, mDrawdnUnits};
  int width = twipsX(UnitListWidth);
  for (const QListWidget* list : lists) width = std::max(width, NeededListSize(list).width());
  // A second pass, because the common width is known only after every list has been measured; the
  // height stays each list's own.
  for (QListWidget* list : lists) {
    list->setGeometry(list->x(), list->y(), width, NeededListSize(list).height());
  }
  return twipsX(UnitListLeft) + width;
}

QPushButton* frmTheis::addButton(const QString& name, const QString& caption, const QRect& place) {
  auto* button = new QPushButton(caption, client);
  button->setObjectName(name);
  button->setFont(controlFont);
  button->setGeometry(place);
  return button;
}

void frmTheis::buildMenu() {
  QMenu* mnuFile = menuBar()->addMenu("&File");
  mnuFile->setObjectName("mnuFile");
  QAction* mnuPrint = mnuFile->addAction("&Print");
  mnuPrint->setObjectName("mnuPrint");
  connect(mnuPrint, &QAction::triggered, this, &frmTheis::printOnDefaultPrinter);
  QAction* mnuExit = mnuFile->addAction("E&xit");
  mnuExit->setObjectName("mnuExit");
  connect(mnuExit, &QAction::triggered, this, &QWidget::close);

  // Help has no items of its own: it acts when chosen on the bar.
  QAction* mnuHelp = menuBar()->addAction("&Help");
  mnuHelp->setObjectName("mnuHelp");
  connect(mnuHelp, &QAction::triggered, this, &frmTheis::showHelp);
}

// Qt puts later siblings on top, so the frame, made after the labels, lies above them where they
// overlap: labels start at 360 twips and the frame ends at 1335. The labels' right alignment keeps
// their words clear of it.
void frmTheis::buildUnitsFrame() {
  unitsFrame = new QGroupBox("Units", client);
  unitsFrame->setObjectName("unitsFrame");
  unitsFrame->setGeometry(twipsRect(120, 720, 1215, 1335));

  btnMetric = new QRadioButton("Metric", unitsFrame);
  btnMetric->setObjectName("btnMetric");
  btnMetric->setGeometry(twipsRect(120, 240, 975, 375));
  btnEnglish = new QRadioButton("English", unitsFrame);
  btnEnglish->setObjectName("btnEnglish");
  btnEnglish->setGeometry(twipsRect(120, 720, 975, 375));
  // setChecked does not emit clicked, so this switches no lists; the visibility given to them in
  // the constructor must already be that of English.
  btnEnglish->setChecked(true);

  // A click on the button that is already checked is reported too and empties the drawdown box as
  // well.
  connect(btnEnglish, &QRadioButton::clicked, this, &frmTheis::showEnglishLists);
  connect(btnMetric, &QRadioButton::clicked, this, &frmTheis::showMetricLists);
}

void frmTheis::emptyDrawdown() { Drawdn->clear(); }

void frmTheis::showEnglishLists() {
  emptyDrawdown();
  setMetricListsVisible(false);
}

// Typed numbers are not converted: a radius of 100 stays 100 and is from then on read in the unit
// of the metric list.
void frmTheis::showMetricLists() {
  emptyDrawdown();
  setMetricListsVisible(true);
}

// Each mode keeps its own lists, so switching back finds the earlier selections.
void frmTheis::setMetricListsVisible(bool metric) {
  // TimeUnits is in neither group and stays visible in both modes.
  for (QListWidget* list : {DischUnits, RadiusUnits, TransUnits, DrawdnUnits}) {
    list->setVisible(!metric);
  }
  for (QListWidget* list : {mDischUnits, mRadiusUnits, mTransUnits, mDrawdnUnits}) {
    list->setVisible(metric);
  }
}

void frmTheis::CalculateDrawdown() {
  const bool metric = btnMetric->isChecked();
  QListWidget* transList = metric ? mTransUnits : TransUnits;
  QListWidget* radiusList = metric ? mRadiusUnits : RadiusUnits;
  QListWidget* dischList = metric ? mDischUnits : DischUnits;

  // The values fill the structure by position, and its order differs from that of UnitSelections
  // below, where time comes first.
  const DrawdownInputs inputs{Transmiss->text().toStdString(), Storage->text().toStdString(),
                              Radius->text().toStdString(), Time->text().toStdString(), Disch->text().toStdString()};
  const UnitSelections shown{SelectedLine(TimeUnits), SelectedLine(transList), SelectedLine(radiusList),
                             SelectedLine(dischList)};
  const DrawdownResult result = ComputeDrawdownText(inputs, metric ? UnitMode::Metric : UnitMode::English, shown);

  // Done before any message is shown, so the units assumed are already highlighted behind the
  // dialog.
  ShowSelectedLine(TimeUnits, result.selections.time);
  ShowSelectedLine(transList, result.selections.transmissivity);
  ShowSelectedLine(radiusList, result.selections.radius);
  ShowSelectedLine(dischList, result.selections.discharge);

  const QString title = QString::fromUtf8(CalculatorTitle.data(), static_cast<qsizetype>(CalculatorTitle.size()));
  switch (result.outcome) {
    case DrawdownOutcome::ShowText:
      Drawdn->setText(QString::fromStdString(result.text));
      break;
    case DrawdownOutcome::StorageMessage:
      showMessage(QMessageBox::Critical, title,
                  QString::fromUtf8(StorageMessageText.data(), static_cast<qsizetype>(StorageMessageText.size())));
      break;
    case DrawdownOutcome::BlankVariableMessage:
      showMessage(
          QMessageBox::Critical, title,
          QString::fromUtf8(BlankVariableMessageText.data(), static_cast<qsizetype>(BlankVariableMessageText.size())));
      break;
    // Leaves the drawdown box as it is, as the two message cases do.
    case DrawdownOutcome::NothingShown:
      break;
  }
}

bool frmTheis::printWindowImage(QPrinter& printer) {
  // Taken before painting starts, from the window as it stands, menu bar included.
  const QPixmap image = grab();
  QPainter painter;
  if (!painter.begin(&printer)) return false;

  // The image keeps its size on the screen unless the page is too small for it.
  const QSizeF onScreen = image.deviceIndependentSize();
  const QRect page = painter.viewport();
  const double toPrinter = static_cast<double>(printer.resolution()) / logicalDpiX();
  // The smallest of the three factors keeps the proportions and fits the page. A 600 dpi printer
  // and a 96 dpi screen give 6.25, so 384 units become 2400 dots; on a page 1920 dots wide the
  // factor drops to 5.
  const double scale = std::min({toPrinter, page.width() / onScreen.width(), page.height() / onScreen.height()});
  // The target is measured in device-independent units and the source in the pixmap's own pixels,
  // which differ on a scaled display.
  painter.drawPixmap(QRectF(QPointF(0, 0), onScreen * scale), image, QRectF(image.rect()));
  // Closing the painter finishes the print job, so its result is part of the answer.
  return painter.end();
}

void frmTheis::printOnDefaultPrinter() {
  const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
  // Checked first, as no dialog lets the user choose another printer.
  if (defaultPrinter.isNull()) {
    showMessage(QMessageBox::Warning, "Print", "No printer is set up on this system, so the window cannot be printed.");
    return;
  }
  QPrinter printer(defaultPrinter);
  printer.setDocName("Welltide");
  if (!printWindowImage(printer)) {
    showMessage(QMessageBox::Warning, "Print",
                "The window could not be printed on " + defaultPrinter.printerName() + ".");
  }
}

QString frmTheis::helpText() {
  return QStringLiteral(
      "The Welltide (Ver 1.1) calculates \n"
      "the drawdown due to pumping a well at a constant \n"
      "rate.  Enter values of transmissivity, storage, \n"
      "radius to the point of observation, and pumping \n"
      "rate in their respective boxes.  You can select from\n"
      "several sets of units, and the values you enter will be\n"
      "converted to consistent units. If you do not select, \n"
      "default units will be used and highlighted.  Tab moves \n"
      "between fields.  Click on 'Calculate' or key 'Enter' or 'Alt-C'\n"
      "to see the drawdown, in feet.  You can then change \n"
      "one or more of the variables and recalculate without \n"
      "having to reenter all the variables. \n"
      " \n"
      " \n"
      "Welltide is distributed free of charge as is, without any warranty.\n"
      " \n"
      "Questions and comments may be sent to the organisation that issued this program.\n");
}

void frmTheis::showHelp() { showMessage(QMessageBox::NoIcon, "Welltide Help", helpText()); }

void frmTheis::showMessage(QMessageBox::Icon icon, const QString& title, const QString& text) {
  // With a hook set no dialog opens and the caller goes on at once; without one, exec waits until
  // the box is closed.
  if (messageHook) {
    messageHook(icon, title, text);
    return;
  }
  QMessageBox box(icon, title, text, QMessageBox::Ok, this);
  // Stops Qt from guessing at rich text, so the line breaks in the messages stay as written.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

// Enter acts on a focused Exit button and otherwise presses Calculate, the
// default button; Escape presses Exit, the cancel button.
void frmTheis::keyPressEvent(QKeyEvent* event) {
  // Only keys that the focused widget did not accept arrive here. click() takes the same path as
  // the mouse, so the handlers connected to the buttons are the only ones needed.
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (focusWidget() == cmdExit) {
        cmdExit->click();
      } else {
        cmdCalc->click();
      }
      event->accept();
      return;
    case Qt::Key_Escape:
      cmdExit->click();
      event->accept();
      return;
    default:
      QMainWindow::keyPressEvent(event);
  }
}

}  // namespace welltide
