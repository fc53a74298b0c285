// The welltide command seen from outside: the answers it gives without any
// display, and how it ends where no display can be reached.

#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

namespace {

struct Ended {
  int status = -1;
  bool crashed = false;
  QByteArray output;
  QByteArray errors;
};

// Runs welltide with no display at all reachable: no X or Wayland display named
// and no platform chosen.
Ended RunWithoutDisplay(const QStringList& arguments, const QString& display = QString()) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("QT_QPA_PLATFORM");
  environment.remove("WAYLAND_DISPLAY");
  environment.remove("DISPLAY");
  if (!display.isEmpty()) environment.insert("DISPLAY", display);
  process.setProcessEnvironment(environment);
  process.start(WELLTIDE_BINARY, arguments);
  process.closeWriteChannel();
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished();
    return {};
  }
  return {process.exitCode(), process.exitStatus() == QProcess::CrashExit, process.readAllStandardOutput(),
          process.readAllStandardError()};
}

}  // namespace

class CommandTest : public QObject {
  Q_OBJECT

 private slots:
  void helpAndVersionAnswerWithoutADisplay_data();
  void helpAndVersionAnswerWithoutADisplay();
  void noDisplayIsOneLineAndStatusTwo_data();
  void noDisplayIsOneLineAndStatusTwo();
};

void CommandTest::helpAndVersionAnswerWithoutADisplay_data() {
  QTest::addColumn<QString>("option");
  QTest::addColumn<QByteArray>("answerStart");
  QTest::newRow("help") << "--help" << QByteArray("Usage: welltide [OPTION]...\n");
  QTest::newRow("version") << "--version" << QByteArray("welltide " WELLTIDE_VERSION "\n");
}

void CommandTest::helpAndVersionAnswerWithoutADisplay() {
  QFETCH(QString, option);
  QFETCH(QByteArray, answerStart);
  const Ended ended = RunWithoutDisplay({option});
  QVERIFY(!ended.crashed);
  QCOMPARE(ended.status, 0);
  QVERIFY2(ended.output.startsWith(answerStart), ended.output.constData());
  QCOMPARE(ended.errors, QByteArray());
}

void CommandTest::noDisplayIsOneLineAndStatusTwo_data() {
  QTest::addColumn<QString>("display");
  QTest::newRow("none named") << QString();
  // A display number that no server on this machine holds.
  QTest::newRow("named but unreachable") << ":65432";
}

void CommandTest::noDisplayIsOneLineAndStatusTwo() {
  QFETCH(QString, display);
  const Ended ended = RunWithoutDisplay({}, display);
  QVERIFY2(!ended.crashed, "no abort");
  QCOMPARE(ended.status, 2);
  QCOMPARE(ended.output, QByteArray());
  QCOMPARE(ended.errors, QByteArray("welltide: cannot open a window: no graphical display can be reached "
                                    "(check DISPLAY or WAYLAND_DISPLAY, or give -platform)\n"));
}

QTEST_GUILESS_MAIN(CommandTest)
#include "command_test.moc"
