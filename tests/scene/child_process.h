// Runs tests of this program in a child process, for tests that need a fresh application (a display
// scale set before the application exists, or a key that quits the application).
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace lumtest {
struct ChildRun {
  bool finished = false;
  int exitCode = -1;
  QString output; // standard output and error together
};

// This program run with --gtest_filter=`filter` and the variable `name` set to `value`.
inline ChildRun runChildTests(const QString &filter, const QString &name, const QString &value) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(name, value);
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
  ChildRun run;
  run.finished = child.waitForFinished(60000);
  run.exitCode = child.exitCode();
  run.output = QString::fromLocal8Bit(child.readAll());
  return run;
}
} // namespace lumtest
