#pragma once

// The calculator window: five input boxes with their unit lists, an English /
// metric switch, the drawdown box, the Calculate and Exit buttons and a menu.

#include <QFont>
#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPrinter;
class QPushButton;
class QRadioButton;
class QRect;

namespace welltide {

// The window and its controls keep the object names they have always had
// (frmTheis, Line1, mnuFile, btnMetric, ...), so that anything that finds a control
// by its name, the tests among them, goes on finding it.
class frmTheis : public QMainWindow {
  Q_OBJECT

 public:
  // Every message box of the window goes through this hook, so that a caller
  // (a test) can take the message instead of a modal dialog.
  using MessageHook = std::function<void(QMessageBox::Icon icon, const QString& title, const QString& text)>;

  explicit frmTheis(QWidget* parent = nullptr);

  void setMessageHook(MessageHook hook);

  // Paints an image of the window, with the values it shows, as one job.
  // Returns false when the printer could not be opened or finished.
  bool printWindowImage(QPrinter& printer);

  static QString helpText();

 public slots:
  void CalculateDrawdown();
  void printOnDefaultPrinter();
  void showHelp();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int twipsX(int twips) const;
  int twipsY(int twips) const;
  QRect twipsRect(int left, int top, int width, int height) const;

  QLabel* addLabel(const QString& name, const QString& caption, const QRect& place, const QString& tooltip);
  QLineEdit* addInputBox(const QString& name, int top);
  QListWidget* addUnitList(const QString& name, int top, const QStringList& lines, bool visible);
  int fitUnitLists();
  QPushButton* addButton(const QString& name, const QString& caption, const QRect& place);
  void buildMenu();
  void buildUnitsFrame();

  void emptyDrawdown();
  void showEnglishLists();
  void showMetricLists();
  void setMetricListsVisible(bool metric);
  void showMessage(QMessageBox::Icon icon, const QString& title, const QString& text);

  QWidget* client = nullptr;
  QFont controlFont;
  MessageHook messageHook;

  QLineEdit* Transmiss = nullptr;
  QLineEdit* Storage = nullptr;
  QLineEdit* Radius = nullptr;
  QLineEdit* Time = nullptr;
  QLineEdit* Disch = nullptr;
  QLineEdit* Drawdn = nullptr;

  QListWidget* TransUnits = nullptr;
  QListWidget* mTransUnits = nullptr;
  QListWidget* RadiusUnits = nullptr;
  QListWidget* mRadiusUnits = nullptr;
  QListWidget* TimeUnits = nullptr;
  QListWidget* DischUnits = nullptr;
  QListWidget* mDischUnits = nullptr;
  QListWidget* DrawdnUnits = nullptr;
  QListWidget* mDrawdnUnits = nullptr;

  QGroupBox* unitsFrame = nullptr;
  QRadioButton* btnMetric = nullptr;
  QRadioButton* btnEnglish = nullptr;
  QPushButton* cmdCalc = nullptr;
  QPushButton* cmdExit = nullptr;
};

}  // namespace welltide
